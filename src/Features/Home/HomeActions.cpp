#include "Features/Home/HomeActions.h"

#include "Features/Editing/WorkspaceState.h"
#include "Platform/UserDefaults.h"

namespace vantle::HomeActions {

QList<ProjectSummary> cards(const QList<ProjectSummary>& summaries) {
    return summaries.mid(0, kMaxCards);
}

void handOverApp(WorkspaceState& workspace, const QString& bundlePath) {
    workspace.setPendingQuickCreateApp(bundlePath);
    workspace.setSelection(SidebarItem::quickCreate);
}

void noteLaunched(platform::UserDefaults& defaults) {
    defaults.setValue(QString::fromLatin1(platform::UserDefaultKeys::hasLaunchedBefore), true);
}

void startQuickCreate(WorkspaceState& workspace, platform::UserDefaults& defaults) {
    noteLaunched(defaults);
    workspace.setSelection(SidebarItem::quickCreate);
}

void showAllRecents(WorkspaceState& workspace) {
    workspace.setSelection(SidebarItem::recent);
}

} // namespace vantle::HomeActions
