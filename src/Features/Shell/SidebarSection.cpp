#include "Features/Shell/SidebarSection.h"

#include "Features/Shell/SidebarItem.h"
#include "Platform/Localization.h"

namespace vantle {

namespace {

struct SectionFacts {
    const char* rawValue;
    const char* title;
};

// In case order.
constexpr std::array<SectionFacts, 5> kSections{{
    {"workspace", "Workspace"},
    {"create", "Create"},
    {"distribution", "Distribution"},
    {"library", "Library"},
    {"system", "System"},
}};

} // namespace

QString rawValue(SidebarSection section) {
    return QString::fromLatin1(kSections[static_cast<size_t>(section)].rawValue);
}

QString title(SidebarSection section) {
    return localized(kSections[static_cast<size_t>(section)].title);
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
