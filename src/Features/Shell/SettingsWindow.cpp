#include "Features/Shell/SettingsWindow.h"

#include "DesignSystem/DSLabel.h"
#include "Features/Shell/UpdatePreferences.h"
#include "Features/Shell/WindowMenus.h"
#include "Platform/Localization.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <string_view>

namespace vantle {

SettingsWindow::SettingsWindow(AppActions actions, AppServices& services, AppUpdater& updater,
                               QWidget* parent)
    : QMainWindow(parent), m_actions(std::move(actions)), m_services(services) {
    setWindowTitle(localized("Settings"));
    auto* tabs = new QTabWidget(this);
    tabs->setDocumentMode(true);
    for (const char* tab : {"General", "Export", "Signing", "Templates"}) {
        auto* page = new QWidget(tabs);
        auto* layout = new QVBoxLayout(page);
        if (tab == std::string_view("General")) {
            layout->setContentsMargins(20, 20, 20, 20);
            layout->addWidget(new DSLabel(localized("Updates"), DS::FontToken::headline,
                                          DS::ColorToken::primaryText, page));
            layout->addWidget(new UpdatePreferences(updater, page));
            layout->addStretch(1);
        } else {
            layout->addStretch(1);
            layout->addWidget(
                new DSLabel(localized(tab), DS::FontToken::title, DS::ColorToken::secondaryText, page), 0,
                Qt::AlignHCenter);
            layout->addStretch(1);
        }
        tabs->addTab(page, localized(tab));
    }
    setCentralWidget(tabs);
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
    resize(620, 460);
}

} // namespace vantle
