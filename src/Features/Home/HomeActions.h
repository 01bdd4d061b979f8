#pragma once

#include "Persistence/ProjectSummary.h"

#include <QList>
#include <QString>

namespace vantle {

class WorkspaceState;

namespace platform {
class UserDefaults;
}

// What the Home page's drop zone, tiles and "Show All" do to the window and the settings.
namespace HomeActions {

// The Home page shows at most this many recent projects; "Show All" leads to the rest.
inline constexpr qsizetype kMaxCards = 8;

// The first kMaxCards summaries, in list order.
QList<ProjectSummary> cards(const QList<ProjectSummary>& summaries);

// An app dropped on or chosen in the drop zone goes to Quick Create: the pending app is set first,
// so Quick Create finds it when it is shown. "hasLaunchedBefore" is not touched.
void handOverApp(WorkspaceState& workspace, const QString& bundlePath);

// The three start tiles note that the user has begun ("hasLaunchedBefore") before they act.
void noteLaunched(platform::UserDefaults& defaults);

// The "Quick Create" tile: noted as launched, then Quick Create is shown with nothing handed over.
void startQuickCreate(WorkspaceState& workspace, platform::UserDefaults& defaults);

// "Show All": the Recent Projects page.
void showAllRecents(WorkspaceState& workspace);

} // namespace HomeActions
} // namespace vantle
