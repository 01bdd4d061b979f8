#pragma once

#include "Features/Exporting/ExportSession.h"
#include "Features/Settings/SettingsView.h"
#include "Features/Shell/DocumentController.h"
#include "Persistence/SetAsideFile.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace vantle {

class AppServices;
class AppUpdater;
class UpdatePrompts;
class MainWindow;
class SettingsWindow;

// The application: its process-wide objects (the services and the document windows) and its
// three kinds of window: the start window ("home", shown at launch; no empty project window
// opens), one window per project document, and the Settings window. Each window has its own
// menu bar bound to it. On Linux the application quits when its last window closes, so the
// menus never act with no window at all; the Settings window, which publishes no workspace, is
// the case that remains.
//
// This is the one place where windows are made: the start window, every document window (through
// the document controller) and the Settings window get the same services and updater here. Tests
// make their windows through it too, with the outside world (dialogs, the browser, the Finder
// preview) replaced, so a window in a test is the window a person sees.
class VantleApp {
public:
    // What the application reaches outside itself.
    struct Environment {
        DocumentController::Dialogs documentDialogs;
        // Opens an address in the web browser.
        std::function<void(const QString& url)> openLink;
        // Attaches a finished image and shows its volume; `couldNotOpen` when nothing opened it.
        std::function<void(const QString& image, std::function<void()> couldNotOpen)> openFinderPreview;
        // Builds every DMG a window starts (the Export page, Quick Create, the Finder preview);
        // empty: the disk-image engine. Either way the previews of the file it writes are
        // detached first.
        ExportSession::BuildFunction buildDMG;
        // Shows a file selected in the desktop's file manager.
        std::function<void(const QString& path)> revealFile;
        // The Settings window's keychain tool, folder chooser and file manager.
        SettingsView::Outside settings;
        // Tells the user which settings or library files could not be read and where they are
        // kept now (SetAsideFile::notice), in one alert.
        std::function<void(const QString& message)> tellSetAsideFiles;
        // Tells the user a settings change could not be saved, and why.
        std::function<void(const QString& message)> tellSettingNotSaved;

        // The desktop's: file choosers and alerts, the default browser, preview windows.
        static Environment standard();
    };

    explicit VantleApp(Environment environment = Environment::standard());
    ~VantleApp();

    MainWindow& startWindow();
    // Also tells, once, of the damaged files found while the application started.
    void showStartWindow();
    SettingsWindow& settingsWindow();
    void showSettings();
    DocumentController& documents() { return *m_documents; }
    AppServices& services() { return *m_services; }
    AppUpdater& updater() { return *m_updater; }

    // Offers the unsaved changes an earlier run kept when it was ended, one question each; call
    // once at start, before opening packages.
    void offerRecoveredWork();
    bool hasUnsavedWork() const;
    // Keeps every document's unsaved changes for the next start: the application is being ended
    // and nobody can be asked.
    void keepUnsavedWork();
    // The desktop's session manager asks before a logout: when it lets us ask, each window asks
    // about its unsaved changes and a cancelled question cancels the logout (false); otherwise
    // the changes are kept for the next start.
    bool agreeToEndSession(bool mayAsk);

    // Opens the project packages given on the command line, as a file manager passes them; the
    // last one opened comes up in front of the start window.
    void openPaths(const QStringList& paths);
    // Closes every window, asking about unsaved changes first; nothing closes when one is kept.
    void quit();

private:
    SettingsView::Outside m_settingsOutside;
    // Tells of the files found damaged and not yet told of, after the window in front is shown.
    void tellSetAsideFilesLater();

    std::function<void(const QString& message)> m_tellSetAsideFiles;
    QList<SetAsideFile> m_untoldSetAsideFiles;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<AppUpdater> m_updater;
    std::unique_ptr<UpdatePrompts> m_updatePrompts;
    std::unique_ptr<DocumentController> m_documents;
    std::unique_ptr<MainWindow> m_startWindow;
    std::unique_ptr<SettingsWindow> m_settingsWindow;
};

} // namespace vantle
