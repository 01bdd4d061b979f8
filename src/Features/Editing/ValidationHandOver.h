#pragma once

#include <QString>

namespace vantle {

class WorkspaceState;

// How another page (the Export page's result panel, Quick Create) hands a DMG to the Validation
// page: the file waits in the window's workspace and the page is selected; the page takes it
// when it is shown and validates it at once.
namespace ValidationHandOver {

void open(WorkspaceState& workspace, const QString& dmgPath);
// The same, with the page selected on the next turn of the event loop: choosing another page
// deletes the one asking, so a button of that page hands over this way, never from inside its
// own click.
void openLater(WorkspaceState& workspace, const QString& dmgPath);

} // namespace ValidationHandOver
} // namespace vantle
