#include "Features/Shell/SettingsWindow.h"

#include "Features/Editing/AppServices.h"
#include "Features/Shell/UpdatePreferences.h"
#include "Features/Shell/WindowMenus.h"
#include "Platform/Localization.h"
#include "Platform/UserDefaults.h"

#include <QVBoxLayout>

namespace vantle {

SettingsWindow::SettingsWindow(AppActions actions, AppServices& services, AppUpdater& updater,
                               SettingsView::Outside outside, QWidget* parent)
    : QMainWindow(parent), m_actions(std::move(actions)) {
    setWindowTitle(localized("Settings"));
    auto* frame = new QWidget(this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_view = new SettingsView(platform::UserDefaults::standard(), services.templates(), updater,
                              new UpdatePreferences(updater), std::move(outside), frame);
    layout->addWidget(m_view);
    setCentralWidget(frame);
    m_menus = new WindowMenus(
        *menuBar(),
        [this] {
            MenuContext context;
            context.window = MenuContext::Window::settings;
            applyUpdateState(context, m_actions);
            return context;
        },
        [this](MenuCommand command) {
            if (!performAppCommand(command, m_actions) && command == MenuCommand::closeWindow)
                close();
        },
        this);
    // The view keeps its size; the window is as large as the view, its padding and the menu bar.
    setFixedSize(sizeHint());
}

} // namespace vantle
