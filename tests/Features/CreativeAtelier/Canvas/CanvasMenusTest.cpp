/*
 * Checks the canvas's context menus as data, without opening a popup: a test asks the canvas for a
 * list of entries, compares titles and flags, then calls an entry's trigger and looks at the
 * project, selection, tool and steps. It covers the menu of the canvas itself, that of a layer and
 * that of a Finder item. Two helpers turn a menu into comparable titles and find an entry by its
 * title.
 */
#include "CanvasFixture.h"
#include "Features/CreativeAtelier/Canvas/CanvasCommands.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::CanvasFixture;

// The menu as its titles, a divider as "—".
QStringList titles(const QList<CanvasMenuEntry>& entries) {
    // Created at full size because transform assigns through begin() and does not append.
    QStringList result(entries.size());
    std::transform(entries.cbegin(), entries.cend(), result.begin(), [](const CanvasMenuEntry& e) {
        return e.kind == CanvasMenuEntry::Kind::divider ? QStringLiteral("—") : e.title;
    });
    return result;
}

// Returns a reference into the given list, so the list must outlive its use. Passing a temporary
// menu works only when trigger() is called in the same expression. An unknown title throws, which
// fails the test at once; the first match wins.
const CanvasMenuEntry& entry(const QList<CanvasMenuEntry>& entries, const QString& title) {
    for (const CanvasMenuEntry& e : entries) {
        if (e.title == title)
            return e;
    }
    throw std::runtime_error("no entry " + title.toStdString());
}

TEST(CanvasMenus, TheCanvasMenuAddsCentredLayers) {
    CanvasFixture f;
    const QList<CanvasMenuEntry> menu = f.canvas->contextMenu();
    EXPECT_EQ(titles(menu),
              QStringList({"Add", "—", "Show Grid", "Snap to Grid and Guides", "Show Smart Guides"}));
    EXPECT_EQ(titles(menu[0].children), QStringList({"Text", "Rectangle", "Ellipse", "Line", "Arrow"}));
    // A tool other than select is set first, to show that adding from the menu returns to select.
    f.workspace.setTool(CanvasTool::ellipse);
    entry(menu[0].children, QStringLiteral("Line")).trigger();
    ASSERT_EQ(f.project.layers.size(), 1);
    // Centred in a window of 640 × 400: 240 + 160 / 2 = 320 and 196 + 8 / 2 = 200.
    EXPECT_EQ(f.layer(0).frame, (CanvasRect{240, 196, 160, 8}));
    EXPECT_EQ(f.layer(0).name, QStringLiteral("Line"));
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(f.layer(0).id));
    EXPECT_EQ(f.workspace.tool(), CanvasTool::select);
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Add Line")});
}

TEST(CanvasMenus, TheTogglesShowAndWriteTheirSettingsWithoutASteps) {
    CanvasFixture f;
    QList<CanvasMenuEntry> menu = f.canvas->contextMenu();
    EXPECT_EQ(entry(menu, QStringLiteral("Show Grid")).checked, false);
    EXPECT_EQ(entry(menu, QStringLiteral("Snap to Grid and Guides")).checked, true);
    EXPECT_EQ(entry(menu, QStringLiteral("Show Smart Guides")).checked, true);
    entry(menu, QStringLiteral("Show Grid")).trigger();
    entry(menu, QStringLiteral("Snap to Grid and Guides")).trigger();
    entry(menu, QStringLiteral("Show Smart Guides")).trigger();
    EXPECT_TRUE(f.canvas->settings().showGrid);
    EXPECT_FALSE(f.canvas->settings().snapping);
    EXPECT_FALSE(f.workspace.showGuides());
    // Fetched again, so that the tick is read from a menu built after the change.
    menu = f.canvas->contextMenu();
    EXPECT_EQ(entry(menu, QStringLiteral("Show Grid")).checked, true);
    EXPECT_TRUE(f.steps().isEmpty());
}

TEST(CanvasMenus, TheLayerMenuOfALockedLayer) {
    CanvasFixture f;
    const QUuid other = f.addLayer({0, 0, 10, 10});
    const QUuid locked = f.addLayer({20, 0, 10, 10}, 0, true);
    // The other layer is selected, so the menu must follow the layer it is given and not the
    // selection.
    f.workspace.setCanvasSelection(CanvasSelection::layer(other));
    const QList<CanvasMenuEntry> menu = f.canvas->layerMenu(f.layer(1));
    EXPECT_EQ(titles(menu), QStringList({"Duplicate", "Bring Forward", "Send Backward", "—", "Unlock", "Hide",
                                         "—", "Delete"}));
    EXPECT_FALSE(menu.last().enabled);
    EXPECT_TRUE(menu.last().destructive);
    entry(menu, QStringLiteral("Unlock")).trigger();
    EXPECT_FALSE(f.layer(1).isLocked);
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(other)) << "lock leaves the selection";
    // The step has the same name when the entry unlocks.
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Lock Layer")});
    (void)locked;
}

TEST(CanvasMenus, LayerEntriesActOnTheirLayer) {
    CanvasFixture f;
    const QUuid bottom = f.addLayer({0, 0, 10, 10});
    const QUuid top = f.addLayer({20, 0, 10, 10});
    f.workspace.setCanvasSelection(CanvasSelection::appIcon());
    QList<CanvasMenuEntry> menu = f.canvas->layerMenu(f.layer(1));
    EXPECT_EQ(titles(menu)[4], QStringLiteral("Lock"));
    entry(menu, QStringLiteral("Bring Forward")).trigger();
    // The selection moves to the layer even though the command itself changes nothing.
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(top));
    EXPECT_TRUE(f.steps().isEmpty()) << "the top-most layer cannot go further";
    // Built anew from layer(0), the bottom layer; the menu above belongs to the top one.
    entry(f.canvas->layerMenu(f.layer(0)), QStringLiteral("Hide")).trigger();
    EXPECT_TRUE(f.layer(0).isHidden);
    entry(f.canvas->layerMenu(f.layer(0)), QStringLiteral("Delete")).trigger();
    EXPECT_EQ(f.project.layers.size(), 1);
    EXPECT_EQ(f.layer(0).id, top);
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::background());
    EXPECT_EQ(f.steps(), (QStringList{QStringLiteral("Hide Layer"), QStringLiteral("Delete Layer")}));
    (void)bottom;
}

TEST(CanvasMenus, FinderItemCommandsWriteUnroundedFractions) {
    CanvasFixture f;
    // The positions are fractions of this size: 640 × 0.27 = 172.8, 640 × 0.73 = 467.2 and 480 ×
    // 0.48 = 230.4.
    f.project.window.width = 640;
    f.project.window.height = 480;
    entry(f.canvas->finderItemMenu(FinderItemKind::appIcon), QStringLiteral("Reset Position")).trigger();
    entry(f.canvas->finderItemMenu(FinderItemKind::applications), QStringLiteral("Reset Position")).trigger();
    EXPECT_EQ(f.project.appItem.center, (CanvasPoint{640 * 0.27, 480 * 0.48}));
    EXPECT_EQ(f.project.applicationsItem.center, (CanvasPoint{640 * 0.73, 480 * 0.48}));
    EXPECT_NEAR(f.project.appItem.center.x, 172.8, 1e-9);
    EXPECT_NEAR(f.project.applicationsItem.center.x, 467.2, 1e-9);
    // Already the middle of 640, so centring this item changes nothing and records no step. Four
    // commands therefore leave three steps.
    f.project.applicationsItem.center.x = 320;
    entry(f.canvas->finderItemMenu(FinderItemKind::applications), QStringLiteral("Center Horizontally"))
        .trigger();
    entry(f.canvas->finderItemMenu(FinderItemKind::appIcon), QStringLiteral("Center Horizontally")).trigger();
    EXPECT_EQ(f.project.appItem.center.x, 320);
    EXPECT_EQ(f.steps(), (QStringList{QStringLiteral("Reset Icon Position"),
                                      QStringLiteral("Reset Icon Position"), QStringLiteral("Center Icon")}));
}

} // namespace
} // namespace vantle
