#pragma once

#include <QString>

namespace vantle {

class WorkspaceState;

// How another page (the Export page's result panel, Quick Create) hands a DMG to the Validation
// page: the file waits in the window's workspace and the page is selected; the page takes it
// when it is shown and validates it at once.
namespace ValidationHandOver {

void open(WorkspaceState& workspace, const QString& dmgPath);

} // namespace ValidationHandOver
} // namespace vantle
