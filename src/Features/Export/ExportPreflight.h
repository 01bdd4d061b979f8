#pragma once

#include "Features/Exporting/ExportPlanner.h"
#include "Models/DMGProject.h"
#include "Services/CheckItem.h"
#include "Services/SignatureReport.h"

#include <QList>
#include <optional>

// The checks the Export page lists under "Pre-flight" before a project is exported: is the app
// there, is it signed for distribution, are the two Finder items named apart and clear of the
// window's edges, will a file be replaced, and "Ready" when nothing needs attention. Informational
// only: no row stops an export. Each row is new (a new id) at every call.
namespace vantle::ExportPreflight {

// The rows for the project as it is now, in the list's order. `signature` is the report of the
// project's app, none while it is inspected or when the app was not found; the file system is
// read for the app (as ExportPlanner::appURL finds it) and for a file at the planned output.
QList<CheckItem>
rows(const DMGProject& project, const std::optional<SignatureReport>& signature,
     const ExportPlanner::BookmarkResolver& resolveBookmark = ExportPlanner::resolveNoBookmark);

// Whether the app's signature is ready for notarization: signed, verifying, a Developer ID
// Application certificate first in its chain, and the hardened runtime.
bool readyForNotarization(const SignatureReport& signature);

} // namespace vantle::ExportPreflight
