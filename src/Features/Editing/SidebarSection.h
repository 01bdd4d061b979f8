#pragma once

#include "Models/Enumeration.h"

#include <QList>

namespace vantle {

enum class SidebarItem;

// The groups of the sidebar, top to bottom. The raw value is the case name; the titles are the
// localized headings "Workspace", "Create" …
enum class SidebarSection { workspace, create, distribution, library, system };

EnumTable enumTable(SidebarSection);

// The section's pages in sidebar order.
QList<SidebarItem> items(SidebarSection section);

} // namespace vantle
