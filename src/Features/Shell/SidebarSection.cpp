#include "Features/Shell/SidebarSection.h"

#include "Features/Shell/SidebarItem.h"

namespace vantle {

namespace {

constexpr CaseTable<CaseText, 5> kSections{{{
    {"workspace", "Workspace"},
    {"create", "Create"},
    {"distribution", "Distribution"},
    {"library", "Library"},
    {"system", "System"},
}}};

} // namespace

QString rawValue(SidebarSection section) {
    return kSections.rawValue(section);
}
QString title(SidebarSection section) {
    return kSections.title(section);
}

QList<SidebarItem> items(SidebarSection section) {
    QList<SidebarItem> result;
    for (const SidebarItem item : EnumTraits<SidebarItem>::allCases) {
        if (vantle::section(item) == section)
            result.append(item);
    }
    return result;
}

} // namespace vantle
