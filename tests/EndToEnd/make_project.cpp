// Makes the end-to-end suite's fixture: a small app bundle "Demo.app" and a project package
// "Demo.vantle" that uses it, holds three decoration layers and exports into the folder "Exports"
// beside them, written by the application's own package writer so the package is exactly what a
// save would leave. Beside them "Demo.dmg", made by our own hdiutil from the app and a link to
// /Applications, is the project's last export, not yet verified.
//
//   make_project <folder>

#include "AppBundle/AppBundleFixture.h"
#include "DMGEngine/ProcessRunner.h"
#include "DMGEngine/ToolPaths.h"
#include "Models/DMGProject.h"
#include "Models/DesignLayer.h"
#include "Persistence/ProjectDocument.h"
#include "Platform/Error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>

namespace {

using namespace vantle;

DesignLayer named(DesignLayer layer, const char* name) {
    layer.name = QString::fromLatin1(name);
    return layer;
}

DMGProject demoProject(const QString& appPath, const QString& exports) {
    DMGProject project;
    AppReference app;
    app.path = appPath;
    app.name = QStringLiteral("Demo");
    app.bundleIdentifier = QStringLiteral("com.example.demo");
    app.version = QStringLiteral("1.0");
    project.setApp(AppInfo{app, std::nullopt});
    project.export_.destinationPath = exports;

    TextStyle text;
    text.text = QStringLiteral("Drag Demo to Applications");
    DesignLayer caption;
    caption.content = LayerContent::text(text);
    caption.frame = {170, 300, 300, 40};
    DesignLayer arrow;
    arrow.content = LayerContent::arrow(ArrowStyle{});
    arrow.frame = {250, 180, 140, 20};
    // Drawing order, first lowest: the list shows them top-most first.
    project.layers = {named(DesignLayer::shape(ShapeKind::rectangle, {40, 40, 560, 320}), "Panel"),
                      named(arrow, "Install Arrow"), named(caption, "Caption")};
    return project;
}

// A compressed installer image holding the app and the link, as an export without a design
// leaves it; its path goes into the project's last export.
ExportRecord makeInstallerImage(const QDir& folder) {
    const QString staging = folder.absoluteFilePath(QStringLiteral("dmg-staging"));
    const QString readWrite = folder.absoluteFilePath(QStringLiteral("dmg-staging.dmg"));
    const QString image = folder.absoluteFilePath(QStringLiteral("Demo.dmg"));
    QDir().mkpath(staging);
    if (!QFile::link(QStringLiteral("/Applications"), staging + QStringLiteral("/Applications")) ||
        !test::makeAppBundle(staging + QStringLiteral("/Demo.app"),
                             {{"CFBundleIdentifier", "com.example.demo"}, {"CFBundleName", "Demo"}}))
        throw Error(QStringLiteral("cannot write %1").arg(staging));
    ProcessRunner::runChecked(ToolPaths::kHdiutil,
                              {"create", "-srcfolder", staging, "-volname", "Demo", "-fs", "HFS+", "-format",
                               "UDRW", "-size", "8m", "-ov", readWrite},
                              {}, {});
    ProcessRunner::runChecked(ToolPaths::kHdiutil, {"convert", readWrite, "-format", "UDZO", "-o", image}, {},
                              {});
    QDir(staging).removeRecursively();
    QFile::remove(readWrite);
    return ExportRecord{image, QDateTime::currentDateTimeUtc(), QFileInfo(image).size(), false, false, false};
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_project <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString app = folder.absoluteFilePath(QStringLiteral("Demo.app"));
    const QString exports = folder.absoluteFilePath(QStringLiteral("Exports"));
    const QString executable = app + QStringLiteral("/Contents/MacOS/Demo");
    if (!vantle::test::makeAppBundle(app, {{"CFBundleIdentifier", "com.example.demo"},
                                           {"CFBundleName", "Demo"},
                                           {"CFBundleExecutable", "Demo"},
                                           {"CFBundleShortVersionString", "1.0"}}) ||
        !QDir().mkpath(exports) || !vantle::test::writeFile(executable, QByteArray(4096, '\x7f')) ||
        !QFile::setPermissions(executable, QFile::permissions(executable) | QFile::ExeOwner |
                                               QFile::ExeGroup | QFile::ExeOther)) {
        std::fprintf(stderr, "make_project: cannot write %s\n", qPrintable(app));
        return 1;
    }
    try {
        // No preview picture: drawing one needs fonts and a GUI application, and opening ignores it.
        vantle::DMGProject project = demoProject(app, exports);
        project.lastExport = makeInstallerImage(folder);
        vantle::ProjectDocument::save(project, folder.absoluteFilePath(QStringLiteral("Demo.vantle")),
                                      [](const vantle::DMGProject&) { return QImage(); });
    } catch (const vantle::Error& error) {
        std::fprintf(stderr, "make_project: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
