#pragma once

#include "Features/Shell/CaseTable.h"
#include "Models/Enumeration.h"

#include <QList>
#include <QString>

namespace vantle {

enum class SidebarItem;

// The groups of the sidebar, top to bottom. The raw value is the case name.
enum class SidebarSection { workspace, create, distribution, library, system };

template <> struct EnumTraits<SidebarSection> {
    static constexpr const char* name = "SidebarSection";
    static constexpr auto allCases = casesThrough<SidebarSection, SidebarSection::system>();
};

QString rawValue(SidebarSection section);
// The localized heading: "Workspace", "Create" …
QString title(SidebarSection section);
// The section's pages in sidebar order.
QList<SidebarItem> items(SidebarSection section);

} // namespace vantle
