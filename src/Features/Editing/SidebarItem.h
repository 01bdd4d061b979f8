#pragma once

#include "Features/Editing/SidebarSection.h"
#include "Models/Enumeration.h"

#include <QString>
#include <array>

namespace vantle {

// The thirteen pages of a window, in sidebar order. The raw value is the case name ("export"
// for export_); `atelier` is the design page.
// clang-format off
enum class SidebarItem {
    home, recent, templates,             // workspace
    quickCreate, atelier,                // create
    export_, signing, validation,        // distribution
    backgrounds, assets, presets,        // library
    settings, help                       // system
};
// clang-format on

// A page's stored text, its localized page title (the sidebar rows and page headers), the short
// title of the mode tabs (none: the title), the symbol drawn beside the title and its section.
struct SidebarItemCase {
    const char* rawValue;
    const char* title;
    const char* modeTitle;
    const char* symbol;
    SidebarSection section;
};
EnumTableOf<SidebarItemCase> enumTable(SidebarItem);

// The pages of one open project, shown as mode tabs and as the menu items ⌘1 to ⌘4.
inline constexpr std::array kProjectModes{SidebarItem::atelier, SidebarItem::export_, SidebarItem::signing,
                                          SidebarItem::validation};

// The short title of the mode tabs and mode menu items: the project modes have their own,
// every other page its title.
QString modeTitle(SidebarItem item);
// The name of the symbol drawn beside the title.
QString symbol(SidebarItem item);
SidebarSection section(SidebarItem item);

} // namespace vantle
