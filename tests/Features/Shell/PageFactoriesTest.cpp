/*
 * Checks the table that tells how the page of each sidebar item is made, first by itself and then
 * through real windows. The table has to follow allCases<SidebarItem>() row for row. For the
 * windows, a selection is set in the workspace, shown() turns the class of the resulting page
 * widget into a Page value, and that is compared with the expected one. A start window and a
 * document window go through the same cases, because some items need an open project.
 */
#include "Features/Shell/PageFactories.h"

#include "Application/AppFixture.h"
#include "Features/CreativeAtelier/CreativeAtelierView.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Export/ExportCenterView.h"
#include "Features/Help/HelpView.h"
#include "Features/Home/HomeView.h"
#include "Features/Library/AssetsView.h"
#include "Features/Library/BackgroundsView.h"
#include "Features/Library/PresetsView.h"
#include "Features/Projects/RecentProjectsView.h"
#include "Features/QuickCreate/QuickCreateView.h"
#include "Features/Shell/NoProjectView.h"
#include "Features/Shell/PagePlaceholder.h"
#include "Features/Signing/SigningView.h"
#include "Features/Templates/TemplatesView.h"
#include "Features/Validation/ValidationView.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

// A new SidebarItem without a row, or with its row in the wrong place, fails here.
TEST(PageFactories, EverySidebarItemHasOneRowInSidebarOrder) {
    const std::vector<SidebarItem> items = allCases<SidebarItem>();
    const std::span<const PageFactory> rows = pageFactories();
    // An assert, because the loop indexes items with the positions of rows and would run past the
    // end if rows were longer.
    ASSERT_EQ(rows.size(), items.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].item, items[i]) << i;
        // Only tests that a maker is set; calling it is left to the window test.
        EXPECT_TRUE(rows[i].make) << i;
    }
}

struct PageFactoriesWindows : ::testing::Test, AppFixture {};

// Names the page classes apart from SidebarItem, since one item can lead to different pages:
// noProject stands for two items in a start window.
enum class Page {
    placeholder,
    noProject,
    design,
    export_,
    signing,
    validation,
    templates,
    home,
    recent,
    quickCreate,
    backgrounds,
    assets,
    presets,
    help
};

// What a window shows for `item`; a placeholder must name that page.
std::optional<Page> shown(const MainWindow& window, SidebarItem item) {
    // A placeholder made for another item gives no value, so it cannot pass for the right page.
    // qobject_cast gives null for a page of another class, which lets the checks fall through in
    // turn.
    if (auto* placeholder = qobject_cast<PagePlaceholder*>(window.page()))
        return placeholder->item() == item ? std::optional(Page::placeholder) : std::nullopt;
    if (qobject_cast<NoProjectView*>(window.page()))
        return Page::noProject;
    if (qobject_cast<CreativeAtelierView*>(window.page()))
        return Page::design;
    if (qobject_cast<ExportCenterView*>(window.page()))
        return Page::export_;
    if (qobject_cast<SigningView*>(window.page()))
        return Page::signing;
    if (qobject_cast<ValidationView*>(window.page()))
        return Page::validation;
    if (qobject_cast<TemplatesView*>(window.page()))
        return Page::templates;
    if (qobject_cast<HomeView*>(window.page()))
        return Page::home;
    if (qobject_cast<RecentProjectsView*>(window.page()))
        return Page::recent;
    if (qobject_cast<QuickCreateView*>(window.page()))
        return Page::quickCreate;
    if (qobject_cast<BackgroundsView*>(window.page()))
        return Page::backgrounds;
    if (qobject_cast<AssetsView*>(window.page()))
        return Page::assets;
    if (qobject_cast<PresetsView*>(window.page()))
        return Page::presets;
    if (qobject_cast<HelpView*>(window.page()))
        return Page::help;
    // An empty optional equals no Page, so an unknown page fails whatever the case expects.
    return std::nullopt;
}

// Settings is left out: choosing it opens the Settings window and keeps the page.
TEST_F(PageFactoriesWindows, EachWindowShowsThePageItsRowMakes) {
    struct Case {
        SidebarItem item;
        Page inStartWindow;
        Page inDocumentWindow;
    };
    // Only atelier and export_ differ between the windows: without a project both lead to
    // noProject. Signing and validation show their own page even there.
    const Case cases[] = {
        {SidebarItem::home, Page::home, Page::home},
        {SidebarItem::recent, Page::recent, Page::recent},
        {SidebarItem::templates, Page::templates, Page::templates},
        {SidebarItem::quickCreate, Page::quickCreate, Page::quickCreate},
        {SidebarItem::atelier, Page::noProject, Page::design},
        {SidebarItem::export_, Page::noProject, Page::export_},
        {SidebarItem::signing, Page::signing, Page::signing},
        {SidebarItem::validation, Page::validation, Page::validation},
        {SidebarItem::backgrounds, Page::backgrounds, Page::backgrounds},
        {SidebarItem::assets, Page::assets, Page::assets},
        {SidebarItem::presets, Page::presets, Page::presets},
        {SidebarItem::help, Page::help, Page::help},
    };
    // Both windows stay open through the whole table, so a case starts from the page the one
    // before it left.
    MainWindow& start = startWindow();
    MainWindow& document = documentWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.item).toStdString());
        // From another page, so that each case makes its page anew.
        for (MainWindow* window : {&start, &document})
            window->workspace().setSelection(c.item == SidebarItem::home ? SidebarItem::help
                                                                         : SidebarItem::home);
        // For signing both windows go from home to signing; for home itself they come from help,
        // as selecting the page already shown would change nothing.
        start.workspace().setSelection(c.item);
        document.workspace().setSelection(c.item);
        EXPECT_EQ(shown(start, c.item), c.inStartWindow);
        EXPECT_EQ(shown(document, c.item), c.inDocumentWindow);
    }
}

} // namespace
} // namespace vantle
