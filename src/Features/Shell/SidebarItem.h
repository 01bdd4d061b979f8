#pragma once

#include "Features/Shell/CaseTable.h"
#include "Features/Shell/SidebarSection.h"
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

template <> struct EnumTraits<SidebarItem> {
    static constexpr const char* name = "SidebarItem";
    static constexpr auto allCases = casesThrough<SidebarItem, SidebarItem::help>();
};

// The pages of one open project, shown as mode tabs and as the menu items ⌘1 to ⌘4.
inline constexpr std::array kProjectModes{SidebarItem::atelier, SidebarItem::export_, SidebarItem::signing,
                                          SidebarItem::validation};

QString rawValue(SidebarItem item);
// The localized page title of the sidebar rows and page headers.
QString title(SidebarItem item);
// The short title of the mode tabs and mode menu items: the project modes have their own,
// every other page its title.
QString modeTitle(SidebarItem item);
// The name of the symbol drawn beside the title.
QString symbol(SidebarItem item);
SidebarSection section(SidebarItem item);

} // namespace vantle
