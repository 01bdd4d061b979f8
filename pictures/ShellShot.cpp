// Saves the start window, a document window and the setup sheet as PNGs for a person to look at,
// in one appearance: shell_shot <folder> <light|dark>. Run under a real X server (xvfb-run).
// The windows are the application's own, made by its composition root; the settings they read
// are a throwaway folder's, so the shots do not depend on the user's.
#include "Application/VantleApp.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "DesignSystem/Appearance.h"
#include "Features/Editing/AppServices.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Shell/MainWindow.h"
#include "Features/Shell/MenuCommand.h"
#include "Features/Shell/SettingsWindow.h"
#include "Models/DesignTemplate.h"
#include "PictureProgram.h"
#include "Platform/UserDefaults.h"
#include "Services/Updates/AppUpdater.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv) {
    PictureProgram program(argc, argv);
    if (!program.hasArguments())
        return 2;
    const QString& folder = program.folder;
    const QString& mode = program.mode;
    const auto save = [&program](QWidget& window, const char* name) {
        program.save(window, QLatin1String(name));
    };

    vantle::VantleApp app;
    vantle::MainWindow& start = app.startWindow();
    start.show();
    // A full design: the last built-in template (with its decorations) under a long name.
    vantle::DMGProject project = vantle::AppServices::newProjectTemplate();
    vantle::DesignTemplate::builtIn().last().apply(project);
    project.name = QStringLiteral("A Very Long Installer Name For The Sidebar Line & More");
    project.app = vantle::AppReference{};
    project.app->name = QStringLiteral("Notes");
    project.app->path = QStringLiteral("/Applications/Notes.app");
    project.app->version = QStringLiteral("2.1");
    vantle::MainWindow& document = *app.documents().newDocument(project);
    vantle::SettingsWindow& settings = app.settingsWindow();
    settings.show();

    QTimer::singleShot(400, [&] {
        save(start, "start-home");
        start.workspace().setSelection(vantle::SidebarItem::atelier);
        save(start, "start-noproject");
        save(document, "document-design");
        document.workspace().setSelection(vantle::SidebarItem::signing);
        document.workspace().setStatusMessage(QStringLiteral("Copied to the clipboard"));
        save(document, "document-signing");
        // The smallest screen a document window must fit, both side columns shown.
        document.workspace().setSelection(vantle::SidebarItem::atelier);
        document.resize(1024, 700);
        QTimer::singleShot(200, [&] {
            save(document, "document-1024x700");
            document.workspace().setSelection(vantle::SidebarItem::signing);
            document.resize(700, 480);
            QTimer::singleShot(200, [&] {
                save(document, "document-narrow");
                // Each tab on a fresh installation.
                QTabWidget& tabs = *settings.view().tabs();
                const char* tabNames[] = {"settings-general", "settings-canvas", "settings-signing",
                                          "settings-advanced"};
                for (int tab = 0; tab < tabs.count(); ++tab) {
                    tabs.setCurrentIndex(tab);
                    save(settings, tabNames[tab]);
                }
                tabs.setCurrentIndex(0);
                // Automatic checks turned off (the download switch dims), a deep export folder, a
                // user template with a long name and a last update check.
                for (vantle::ToggleSwitch* toggle : settings.findChildren<vantle::ToggleSwitch*>())
                    if (toggle->accessibleName() == QStringLiteral("Check for updates automatically"))
                        toggle->click();
                vantle::platform::UserDefaults& defaults = vantle::platform::UserDefaults::standard();
                defaults.setValue(QStringLiteral("defaultDestination"),
                                  QString(QDir::homePath() +
                                          QStringLiteral("/Projects/Installers/A Very Long Folder Name For "
                                                         "Releases/2026/December/Final")));
                const vantle::DesignTemplate mine = vantle::DesignTemplate::fromProject(
                    vantle::DMGProject(),
                    QStringLiteral("A Very Long Template Name For The Quarterly Release Installers"),
                    QString());
                PictureProgram::require(app.services().templates().save(mine));
                defaults.setValue(QStringLiteral("defaultTemplate"), mine.id);
                // A check the update component reports, for the "Last checked" row.
                Q_EMIT app.updater().controller().lastUpdateCheckDateChanged(
                    QDateTime(QDate(2026, 12, 17), QTime(5, 40)));
                // The sidebar caught halfway through sliding out.
                document.perform(vantle::MenuCommand::toggleSidebar);
                QTimer::singleShot(120, [&] {
                    document.grab().save(folder + QStringLiteral("/document-sliding-%1.png").arg(mode));
                    save(settings, "settings-general-changed");
                    start.workspace().setSelection(vantle::SidebarItem::home);
                    start.presentSetupIfNeeded();
                    QTimer::singleShot(300, [&] {
                        if (start.setupSheet())
                            save(*start.setupSheet(), "setup");
                        QApplication::exit(0);
                    });
                });
            });
        });
    });
    return QApplication::exec();
}
