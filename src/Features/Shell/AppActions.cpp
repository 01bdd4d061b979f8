#include "Features/Shell/AppActions.h"

#include "Platform/UserDefaults.h"

namespace vantle {

bool performAppCommand(MenuCommand command, const AppActions& actions) {
    const auto call = [](const std::function<void()>& function) {
        if (function)
            function();
    };
    switch (command) {
    case MenuCommand::newProject:
        call(actions.newDocument);
        return true;
    case MenuCommand::openProject:
        call(actions.openDocument);
        return true;
    case MenuCommand::quickCreate:
    case MenuCommand::help:
    case MenuCommand::showStartWindow:
        call(actions.showStartWindow);
        return true;
    case MenuCommand::settings:
        call(actions.openSettings);
        return true;
    case MenuCommand::quit:
        call(actions.quit);
        return true;
    case MenuCommand::checkForUpdates:
        call(actions.checkForUpdates);
        return true;
    case MenuCommand::setupAssistant:
        // Stored first, so that a start window already open hears of it and shows the wizard.
        platform::UserDefaults::standard().setValue(
            QString::fromLatin1(platform::UserDefaultKeys::setupAssistantCompleted), false);
        call(actions.showStartWindow);
        return true;
    case MenuCommand::notarizationGuide:
        if (actions.openLink)
            actions.openLink(QString::fromLatin1(kNotarizationGuideURL));
        return true;
    default:
        return false;
    }
}

void applyUpdateState(MenuContext& context, const AppActions& actions) {
    context.updateCheckPossible = actions.canCheckForUpdates && actions.canCheckForUpdates();
    if (actions.updateUnavailableReason)
        context.updateUnavailableReason = actions.updateUnavailableReason();
}

} // namespace vantle
