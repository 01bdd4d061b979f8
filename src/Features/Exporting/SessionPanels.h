#pragma once

#include "Components/BuildProgressPanel.h"
#include "Components/BuildResultPanel.h"
#include "Features/Exporting/BuildOutside.h"

#include <memory>

namespace vantle {

class ExportSession;

// The panels a building page shows for an export session, each watching the session through an
// adapter it owns: the progress panel while the build runs, the result panel once it ends, its
// "Show in Folder" and "Open DMG" going through the page's outside. The page connects the rest
// of the result panel's requests ("Validate", "Done", "Create Another") itself.
namespace SessionPanels {

BuildProgressPanel* progress(const std::shared_ptr<ExportSession>& session);
BuildResultPanel* result(const std::shared_ptr<ExportSession>& session, BuildResultPanel::Actions actions,
                         const BuildOutside& outside);

} // namespace SessionPanels
} // namespace vantle
