#pragma once

#include "Features/Shell/AppActions.h"

#include <QMainWindow>

namespace vantle {

class AppServices;
class AppUpdater;
class WindowMenus;

// The Settings window's frame: its tabs hold the settings pages as they are built; the General
// tab holds the update component's switches. Like every window it gets the application's
// services and updater. It publishes
// no workspace and no editor, so its menus act only on the application (Quick Create and Help
// show the start window).
class SettingsWindow : public QMainWindow {
    Q_OBJECT

public:
    SettingsWindow(AppActions actions, AppServices& services, AppUpdater& updater, QWidget* parent = nullptr);
    WindowMenus& menus() const { return *m_menus; }

private:
    AppActions m_actions;
    // The libraries the settings pages show and reset.
    AppServices& m_services;
    WindowMenus* m_menus = nullptr;
};

} // namespace vantle
