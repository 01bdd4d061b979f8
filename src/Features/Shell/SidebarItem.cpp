#include "Features/Shell/SidebarItem.h"

namespace vantle {

namespace {

struct ItemFacts {
    const char* rawValue;
    const char* title;
    const char* modeTitle; // null: the title
    const char* symbol;
    SidebarSection section;
};

constexpr CaseTable<ItemFacts, 13> kItems{{{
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
}}};

} // namespace

QString rawValue(SidebarItem item) {
    return kItems.rawValue(item);
}
QString title(SidebarItem item) {
    return kItems.title(item);
}

QString modeTitle(SidebarItem item) {
    const char* own = kItems[item].modeTitle;
    return own ? localized(own) : title(item);
}

QString symbol(SidebarItem item) {
    return QString::fromLatin1(kItems[item].symbol);
}
SidebarSection section(SidebarItem item) {
    return kItems[item].section;
}

} // namespace vantle
