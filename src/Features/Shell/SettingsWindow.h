#pragma once

#include "Features/Settings/SettingsView.h"
#include "Features/Shell/AppActions.h"

#include <QMainWindow>

namespace vantle {

class AppServices;
class AppUpdater;
class WindowMenus;

// The Settings window: the settings view (General, Canvas, Signing, Advanced) over the user's
// settings, in a frame of fixed size, with the update component's switches in its General tab.
// Like every window it gets the application's services and updater. It publishes no workspace
// and no editor, so its menus act only on the application (Quick Create and Help show the start
// window).
class SettingsWindow : public QMainWindow {
    Q_OBJECT

public:
    SettingsWindow(AppActions actions, AppServices& services, AppUpdater& updater,
                   SettingsView::Outside outside, QWidget* parent = nullptr);
    WindowMenus& menus() const { return *m_menus; }
    SettingsView& view() const { return *m_view; }

    // The padding around the view, as the Mac's Settings scenes have.
    static constexpr int kPadding = 20;

private:
    AppActions m_actions;
    SettingsView* m_view = nullptr;
    WindowMenus* m_menus = nullptr;
};

} // namespace vantle
