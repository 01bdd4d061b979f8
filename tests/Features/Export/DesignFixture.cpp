/*
 * Builds the inputs for export tests: an app bundle on disk, a build request with a fixed design,
 * and a project ready to export. The project function makes the bundle first, then takes its
 * design from the request function, so both describe the same Foo app.
 */
#include "Features/Export/DesignFixture.h"

#include "AppBundle/AppBundleFixture.h"
#include "Platform/Images/ICNSWriter.h"

#include <QDir>
#include <QImage>

namespace vantle::test {

QString makeSmallApp(const QString& folder, const QColor& iconColour) {
    const QString app = folder + QStringLiteral("/Foo.app");
    if (!makeAppBundle(app, {{"CFBundleIdentifier", "com.example.foo"},
                             {"CFBundleName", "Foo"},
                             {"CFBundleExecutable", "Foo"},
                             {"CFBundleIconFile", "AppIcon"}}))
        return {};
    QDir().mkpath(app + QStringLiteral("/Contents/Resources"));
    QImage icon(128, 128, QImage::Format_ARGB32);
    icon.fill(iconColour);
    // The writer's returned text is empty on success, so any text here means failure.
    if (!platform::images::ICNSWriter::writeFile(app + QStringLiteral("/Contents/Resources/AppIcon.icns"),
                                                 {{icon, 72}})
             .isEmpty())
        return {};
    // 64 * 1024 = 65536 bytes of filler under the name CFBundleExecutable gives; it is not a
    // runnable program.
    if (!writeFile(app + QStringLiteral("/Contents/MacOS/Foo"), QByteArray(64 * 1024, 'x')))
        return {};
    return app;
}

BuildRequest designedRequest(const QString& app, const QString& output) {
    BuildRequest request;
    AppReference reference;
    reference.path = app;
    // Written out rather than read from the bundle, so name and identifier must stay equal to
    // those in makeSmallApp.
    reference.name = QStringLiteral("Foo");
    reference.bundleIdentifier = QStringLiteral("com.example.foo");
    request.project.app = reference;
    request.project.window.width = 560;
    request.project.window.height = 340;
    request.project.window.iconSize = 96;
    request.project.window.textSize = 13;
    // The two items mirror each other in the 560 by 340 window: x is 150 and 560 - 150 = 410, y is
    // 340 / 2 = 170.
    request.project.appItem = {{150, 170}, QStringLiteral("Foo.app")};
    request.project.applicationsItem = {{410, 170}, QStringLiteral("Applications")};
    request.project.background.fill = BackgroundFill::linear({0.95, 0.9, 0.8, 1}, {0.75, 0.85, 0.95, 1}, 90);
    request.project.export_.fileName = QStringLiteral("Foo");
    request.appURL = app;
    request.outputURL = output;
    return request;
}

std::optional<DMGProject> projectExportingFoo(const QString& folder) {
    const QString app = makeSmallApp(folder);
    const QString exports = QDir(folder).filePath(QStringLiteral("Exports"));
    if (app.isEmpty() || !QDir().mkpath(exports))
        return std::nullopt;
    // Only the project is kept, so the request's output path can be empty.
    DMGProject project = designedRequest(app, QString()).project;
    project.name = QStringLiteral("Foo");
    project.export_.destinationPath = exports;
    return project;
}

} // namespace vantle::test
