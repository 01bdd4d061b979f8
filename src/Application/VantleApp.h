#pragma once

#include <QStringList>
#include <memory>

namespace vantle {

class AppServices;
class AppUpdater;
class UpdatePrompts;
class DocumentController;
class MainWindow;
class SettingsWindow;

// The application: its process-wide objects (the services and the document windows) and its
// three kinds of window: the start window ("home", shown at launch; no empty project window
// opens), one window per project document, and the Settings window. Each window has its own
// menu bar bound to it. On Linux the application quits when its last window closes, so the
// menus never act with no window at all; the Settings window, which publishes no workspace, is
// the case that remains.
class VantleApp {
public:
    static constexpr int kStartWindowWidth = 1180;
    static constexpr int kStartWindowHeight = 760;

    VantleApp();
    ~VantleApp();

    MainWindow& startWindow();
    void showStartWindow();
    SettingsWindow& settingsWindow();
    void showSettings();
    DocumentController& documents() { return *m_documents; }
    AppServices& services() { return *m_services; }
    AppUpdater& updater() { return *m_updater; }

    // Opens the project packages given on the command line, as a file manager passes them.
    void openPaths(const QStringList& paths);
    // Closes every window, asking about unsaved changes first; nothing closes when one is kept.
    void quit();

private:
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<AppUpdater> m_updater;
    std::unique_ptr<UpdatePrompts> m_updatePrompts;
    std::unique_ptr<DocumentController> m_documents;
    std::unique_ptr<MainWindow> m_startWindow;
    std::unique_ptr<SettingsWindow> m_settingsWindow;
};

} // namespace vantle
