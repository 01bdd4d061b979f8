// Renders the export options form beside the pre-flight group as the Export page lays them out
// (the form 460 points wide), light and dark, in a few states, into PNG files for a person to
// look at: <output>/light-<scene>.png, <output>/dark-<scene>.png.
//   vantle_exportform_preview [output folder]   (default shots/exportform, in the current folder)

#include "Components/FormSection.h"
#include "DesignSystem/Appearance.h"
#include "DesignSystem/DSContainer.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Export/ExportPreflightView.h"
#include "Features/ExportOptions/ExportOptionsForm.h"
#include "Platform/UserFolders.h"
#include "Services/SignatureInspection.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <functional>

using namespace vantle;

namespace {

// Together with the 24 pixel margins and gap, these two widths make the page width further down,
// so a change here carries through to the pictures.
constexpr int kFormWidth = 460;
constexpr int kSummaryWidth = 300;

// Keeps the event loop running for at least the given time, so that layouts, paints and timers can
// finish before a picture. processEvents returns as soon as nothing is pending, so the short sleep
// keeps the wait from spinning. The clock is read between rounds only, so a wait can run a little
// over.
void settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// A stand-in for the page's own Names section, so the form is seen with a section ahead of it.
QWidget* namesSection(const DMGProject& project) {
    auto* section = new FormSection(QStringLiteral("Names"));
    // Both fields are filled once and nothing here writes edits back to the project. A pattern
    // such as "{appName} {version}" therefore shows as it is stored.
    auto* fileName = new QLineEdit(project.export_.fileName);
    fileName->setFixedWidth(220);
    section->addRow(QStringLiteral("Output file name"), fileName);
    auto* volumeName = new QLineEdit(project.export_.volumeName);
    volumeName->setPlaceholderText(QStringLiteral("Foo"));
    volumeName->setFixedWidth(220);
    section->addRow(QStringLiteral("Volume name"), volumeName);
    return section;
}

// One state to picture: setup changes a project that already has the common Foo values, and
// signature is the answer the pre-flight group gets when it inspects the app.
struct Scene {
    const char* name;
    std::function<void(DMGProject&, const QString& root)> setup;
    SignatureReport signature;
};

SignatureReport developerID(bool hardened) {
    SignatureReport report;
    report.isSigned = true;
    report.verifies = true;
    report.hardenedRuntime = hardened;
    report.authorities = {QStringLiteral("Developer ID Application: Ana Lima (TEAM123456)")};
    return report;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots/exportform");
    QDir().mkpath(output);
    // Removed with its contents when main returns. It holds the empty Foo.app folder and, after
    // the third scene, a disk image file.
    QTemporaryDir root;
    QDir().mkpath(root.filePath(QStringLiteral("Foo.app")));
    // Declared outside the loops, so it outlives every inspection that is given it.
    QThreadPool pool;

    const std::vector<Scene> scenes{
        {"compressed-asking", [](DMGProject&, const QString&) {}, developerID(true)},
        {"readwrite-long-destination",
         [](DMGProject& project, const QString&) {
             project.export_.imageFormat = ImageFormatOption::readWrite;
             project.export_.destinationPath =
                 platform::UserFolders::home() +
                 QStringLiteral("/Projects/Client Work/2026/Installers for the spring release/Signed builds");
             project.export_.fileName =
                 QStringLiteral("{appName} {version} for macOS Sonoma and later (Universal)");
             // The common values label the app item "Foo.app"; this scene overrides that, gives
             // the label to the Applications item instead and moves the app item to x = 40.
             project.appItem.label = QStringLiteral("Foo");
             project.applicationsItem.label = QStringLiteral("Foo.app");
             project.appItem.center.x = 40;
         },
         developerID(false)},
        {"readonly-file-exists",
         [](DMGProject& project, const QString& root) {
             project.export_.imageFormat = ImageFormatOption::readOnly;
             project.export_.destinationPath = root;
             // Opening for writing creates an empty file, and the temporary QFile closes it at
             // once. The name matches the app name Foo and version 1.2 set before setup runs. The
             // dark round finds the file already there and only truncates it.
             QFile(root + QStringLiteral("/Foo-1.2.dmg")).open(QIODevice::WriteOnly);
         },
         developerID(true)},
    };

    for (const bool dark : {false, true}) {
        // Set before the widgets are built, so each page is made in the appearance it is pictured
        // in.
        Appearance::instance().setMode(dark ? Appearance::Mode::dark : Appearance::Mode::light);
        for (const Scene& scene : scenes) {
            // A fresh project for each picture keeps one scene's changes out of the next.
            DMGProject project;
            project.app = AppReference{};
            project.app->path = root.filePath(QStringLiteral("Foo.app"));
            project.app->name = QStringLiteral("Foo");
            project.app->version = QStringLiteral("1.2");
            project.app->build = QStringLiteral("34");
            project.appItem.label = QStringLiteral("Foo.app");
            scene.setup(project, root.path());
            // The binding refers to the local project, so the project must outlive the editor. The
            // spelled-out return type makes the getter hand out the project itself; without it the
            // lambda would return a copy.
            ProjectEditor editor{ProjectBinding{[&]() -> const DMGProject& { return project; },
                                                [&](const DMGProject& written) { project = written; }}};

            QWidget* page = dsPage(nullptr);
            auto* row = new QHBoxLayout;
            row->setSpacing(24);
            static_cast<DSContainer*>(page)->contentLayout()->setContentsMargins(24, 24, 24, 24);
            static_cast<DSContainer*>(page)->contentLayout()->addLayout(row);
            ExportOptionsForm* form = ExportOptionsForm::forProject(editor, namesSection(project));
            form->setFixedWidth(kFormWidth);
            row->addWidget(form, 0, Qt::AlignTop);
            // The inspection's function captures this copy by value, so it doesn't depend on the
            // scene or the loop if it runs on a pool thread.
            const SignatureReport signature = scene.signature;
            auto* preflight = new ExportPreflightView(
                editor,
                new SignatureInspection(pool, [signature](const QString&, SignatureReport::Target,
                                                          const CancellationToken&) { return signature; }));
            preflight->setFixedWidth(kSummaryWidth);
            row->addWidget(preflight, 0, Qt::AlignTop);
            row->addStretch(1);
            // 460 + 300 + 72 + 40 = 872 wide: two margins and the gap of 24 each, and 40 spare for
            // the stretch. The height of 10 is only a start.
            page->resize(kFormWidth + kSummaryWidth + 3 * 24 + 40, 10);
            page->show();
            settle(300);
            page->adjustSize();
            // adjustSize may change the width too, so the fixed width is set again and only the
            // height follows the content.
            page->resize(kFormWidth + kSummaryWidth + 3 * 24 + 40, page->sizeHint().height());
            settle(100);
            page->grab().save(output + QLatin1Char('/') +
                              (dark ? QStringLiteral("dark-") : QStringLiteral("light-")) +
                              QString::fromLatin1(scene.name) + QStringLiteral(".png"));
            // Deleted before the iteration ends, because its widgets work with the editor and
            // project, which are locals of this loop body.
            delete page;
        }
    }
    return 0;
}
