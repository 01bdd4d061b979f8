/*
 * Keeps what a page shows in one table row, and answers the lookups for mode title, symbol and
 * section from that row.
 */
#include "Features/Editing/SidebarItem.h"

namespace vantle {

EnumTableOf<SidebarItemCase> enumTable(SidebarItem) {
    // The rows stand in the order of the enumerators. A null third entry means that the page has
    // no short title of its own.
    return {"SidebarItem",
            {{"home", "Home", nullptr, "house", SidebarSection::workspace},
             {"recent", "Recent Projects", nullptr, "clock", SidebarSection::workspace},
             {"templates", "Templates", nullptr, "square.grid.2x2", SidebarSection::workspace},
             {"quickCreate", "Quick Create", nullptr, "bolt", SidebarSection::create},
             {"atelier", "Creative Atelier", "Design", "paintbrush.pointed", SidebarSection::create},
             {"export", "Export", "Export", "square.and.arrow.up", SidebarSection::distribution},
             {"signing", "Signing & Notarization", "Sign & Notarize", "checkmark.seal",
              SidebarSection::distribution},
             {"validation", "Validation", "Validate", "checklist", SidebarSection::distribution},
             {"backgrounds", "Backgrounds", nullptr, "photo.on.rectangle", SidebarSection::library},
             {"assets", "Assets", nullptr, "photo.stack", SidebarSection::library},
             {"presets", "Saved Presets", nullptr, "slider.horizontal.3", SidebarSection::library},
             {"settings", "Settings", nullptr, "gearshape", SidebarSection::system},
             {"help", "Help", nullptr, "questionmark.circle", SidebarSection::system}}};
}

QString modeTitle(SidebarItem item) {
    // A value without a row yields null, so the lookups test the pointer before reading it.
    const auto* row = rowOf(item);
    const char* own = row ? row->modeTitle : nullptr;
    // For example, signing gives "Sign & Notarize", while home has no own text and gives its page
    // title, "Home".
    return own ? localized(own) : title(item);
}

QString symbol(SidebarItem item) {
    const auto* row = rowOf(item);
    return row ? QString::fromLatin1(row->symbol) : QString();
}
SidebarSection section(SidebarItem item) {
    const auto* row = rowOf(item);
    // Without a row the page counts as part of the workspace section.
    return row ? row->section : SidebarSection::workspace;
}

} // namespace vantle
