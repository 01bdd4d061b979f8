/*
 * Names the sidebar's groups and finds a group's pages by filtering the page list, so that
 * membership is stored only in the page table.
 */
#include "Features/Editing/SidebarSection.h"

#include "Features/Editing/SidebarItem.h"

namespace vantle {

EnumTable enumTable(SidebarSection) {
    return {"SidebarSection",
            {{"workspace", "Workspace"},
             {"create", "Create"},
             {"distribution", "Distribution"},
             {"library", "Library"},
             {"system", "System"}}};
}

QList<SidebarItem> items(SidebarSection section) {
    QList<SidebarItem> result;
    for (const SidebarItem item : allCases<SidebarItem>()) {
        // Qualified, because the parameter hides the function of that name.
        if (vantle::section(item) == section)
            result.append(item);
    }
    return result;
}

} // namespace vantle
