#include "Features/Shell/SidebarItem.h"

#include "Platform/Localization.h"

namespace vantle {

namespace {

struct ItemFacts {
    const char* rawValue;
    const char* title;
    const char* modeTitle; // null: the title
    const char* symbol;
    SidebarSection section;
};

// In case order.
constexpr std::array<ItemFacts, 13> kItems{{
    {"home", "Home", nullptr, "house", SidebarSection::workspace},
    {"recent", "Recent Projects", nullptr, "clock", SidebarSection::workspace},
    {"templates", "Templates", nullptr, "square.grid.2x2", SidebarSection::workspace},
    {"quickCreate", "Quick Create", nullptr, "bolt", SidebarSection::create},
    {"atelier", "Creative Atelier", "Design", "paintbrush.pointed", SidebarSection::create},
    {"export", "Export", "Export", "square.and.arrow.up", SidebarSection::distribution},
    {"signing", "Signing & Notarization", "Sign & Notarize", "checkmark.seal", SidebarSection::distribution},
    {"validation", "Validation", "Validate", "checklist", SidebarSection::distribution},
    {"backgrounds", "Backgrounds", nullptr, "photo.on.rectangle", SidebarSection::library},
    {"assets", "Assets", nullptr, "photo.stack", SidebarSection::library},
    {"presets", "Saved Presets", nullptr, "slider.horizontal.3", SidebarSection::library},
    {"settings", "Settings", nullptr, "gearshape", SidebarSection::system},
    {"help", "Help", nullptr, "questionmark.circle", SidebarSection::system},
}};

const ItemFacts& facts(SidebarItem item) {
    return kItems[static_cast<size_t>(item)];
}

} // namespace

QString rawValue(SidebarItem item) {
    return QString::fromLatin1(facts(item).rawValue);
}

QString title(SidebarItem item) {
    return localized(facts(item).title);
}

QString modeTitle(SidebarItem item) {
    const char* own = facts(item).modeTitle;
    return own ? localized(own) : title(item);
}

QString symbol(SidebarItem item) {
    return QString::fromLatin1(facts(item).symbol);
}

SidebarSection section(SidebarItem item) {
    return facts(item).section;
}

} // namespace vantle
