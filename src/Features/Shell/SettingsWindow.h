#pragma once

#include "Features/Shell/AppActions.h"

#include <QMainWindow>

namespace vantle {

class AppUpdater;
class WindowMenus;

// The Settings window's frame: its tabs hold the settings pages as they are built; the General
// tab holds the update component's switches when an updater is given. It publishes
// no workspace and no editor, so its menus act only on the application (Quick Create and Help
// show the start window).
class SettingsWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit SettingsWindow(AppActions actions = {}, AppUpdater* updater = nullptr, QWidget* parent = nullptr);
    WindowMenus& menus() const { return *m_menus; }

private:
    AppActions m_actions;
    WindowMenus* m_menus = nullptr;
};

} // namespace vantle
