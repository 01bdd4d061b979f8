/*
 * Drives an EditorToolbar bound to the fixture's WorkspaceState and settings, pressing its buttons
 * with simulated mouse clicks or accessibility actions. The tests then look in two places: the
 * state behind the bar, which a press should change, and the buttons themselves, which should show
 * that state again. Tools and guides live in the workspace, while grid and snapping live in the
 * settings. The image button is the exception among the tools, since it calls the import callback
 * and leaves the current tool as it was.
 */
#include "Features/CreativeAtelier/EditorToolbar.h"

#include "CanvasFixture.h"
#include "Features/CreativeAtelier/SymbolButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace vantle {
namespace {

struct ToolbarFixture : test::CanvasFixture {
    int imports = 0;
    // The callback captures this fixture, so the fixture must stay in place while the toolbar
    // lives. The counter is declared first so that it is initialised before the toolbar can call
    // back.
    EditorToolbar toolbar{workspace, defaults, [this] { ++imports; }};
};

// The key a tool button's tip names, "Select (V)", is the key the canvas takes for that tool, and a
// tip that names none belongs to a tool no key picks.
TEST(EditorToolbar, ToolTipsNameTheKeysTheCanvasTakes) {
    ToolbarFixture f;
    // The canvas's own table, read by pressing each letter: the image tool has no key, so a
    // press that leaves it has picked a tool.
    QMap<QChar, CanvasTool> picks;
    // Qt's letter key codes are consecutive, so u'v' - u'a' is 21 and Qt::Key_A + 21 is Qt::Key_V.
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
        // Reset before each press. Otherwise a letter the canvas handles for something else would
        // be recorded with the tool picked by an earlier letter.
        f.workspace.setTool(CanvasTool::image);
        const CanvasKeyPress press{Qt::Key_A + (letter - u'a'), QString(QChar(letter)), {}};
        if (f.canvas->handleKey(press) == KeyPressResult::handled && f.workspace.tool() != CanvasTool::image)
            picks.insert(QChar(letter), f.workspace.tool());
    }
    // With an empty table the branch for tips without a key would pass for every tool, so the test
    // stops here.
    ASSERT_FALSE(picks.isEmpty());
    // Matches exactly one character in brackets at the very end of the tip, so "Select (V)" yields
    // V while a longer text in brackets counts as no key.
    static const QRegularExpression namedKey(QStringLiteral(R"(\((.)\)$)"));
    for (const CanvasTool tool : allCases<CanvasTool>()) {
        const SymbolButton* button = f.toolbar.toolButton(tool);
        ASSERT_TRUE(button) << rawValue(tool).toStdString();
        const QString tip = button->toolTip();
        SCOPED_TRACE(tip.toStdString());
        EXPECT_TRUE(tip.startsWith(title(tool)));
        const QRegularExpressionMatch key = namedKey.match(tip);
        // The table is keyed by lower-case letters, hence toLower(). A letter missing from it
        // falls back to the image tool, so a tip naming a dead key fails for any other tool.
        if (key.hasMatch())
            EXPECT_EQ(rawValue(picks.value(key.captured(1).at(0).toLower(), CanvasTool::image)).toStdString(),
                      rawValue(tool).toStdString());
        else
            EXPECT_FALSE(picks.values().contains(tool)) << "a key picks it, but the tip names none";
    }
}

TEST(EditorToolbar, AToolButtonSwitchesTheToolOnlyWhenItDiffers) {
    ToolbarFixture f;
    // Counts signals and not just the final tool, because setting the same tool again would leave
    // the value equal but could still notify listeners. Select is the tool a fresh workspace
    // starts with.
    QSignalSpy changed(&f.workspace, &WorkspaceState::toolChanged);
    QTest::mouseClick(f.toolbar.toolButton(CanvasTool::select), Qt::LeftButton);
    EXPECT_EQ(changed.count(), 0);
    QTest::mouseClick(f.toolbar.toolButton(CanvasTool::rectangle), Qt::LeftButton);
    EXPECT_EQ(f.workspace.tool(), CanvasTool::rectangle);
    EXPECT_TRUE(f.toolbar.toolButton(CanvasTool::rectangle)->isHighlighted());
    EXPECT_FALSE(f.toolbar.toolButton(CanvasTool::select)->isHighlighted());
}

// A screen reader reads which tool is active as the checked button, and its "Toggle" picks a tool
// as a click does; toggling or clicking the active tool's button leaves it the tool and checked.
TEST(EditorToolbar, TheActiveToolIsCheckedForAScreenReader) {
    ToolbarFixture f;
    const auto accessible = [&f](CanvasTool tool) {
        return QAccessible::queryAccessibleInterface(f.toolbar.toolButton(tool));
    };
    // Joins the names of all checked buttons, so two checked at once would read as "text ellipse"
    // and none as an empty string. Comparing with one name therefore also proves that the others
    // are unchecked.
    const auto checkedTools = [&] {
        QStringList checked;
        for (const CanvasTool tool : allCases<CanvasTool>())
            if (accessible(tool)->state().checked)
                checked << rawValue(tool);
        return checked.join(QLatin1Char(' ')).toStdString();
    };
    // The image button starts an import and has no lasting state, so it must not be announced as
    // something that can be checked.
    for (const CanvasTool tool : allCases<CanvasTool>())
        EXPECT_EQ(accessible(tool)->state().checkable, tool != CanvasTool::image)
            << rawValue(tool).toStdString();
    f.workspace.setTool(CanvasTool::ellipse);
    EXPECT_EQ(checkedTools(), "ellipse");

    const auto toggle = [&](CanvasTool tool) {
        accessible(tool)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    toggle(CanvasTool::text);
    EXPECT_EQ(f.workspace.tool(), CanvasTool::text);
    EXPECT_EQ(checkedTools(), "text");
    // A plain checkable button would uncheck itself on a second toggle, leaving no tool checked
    // while the workspace still has one.
    toggle(CanvasTool::text);
    EXPECT_EQ(f.workspace.tool(), CanvasTool::text);
    EXPECT_EQ(checkedTools(), "text");
    QTest::mouseClick(f.toolbar.toolButton(CanvasTool::text), Qt::LeftButton);
    EXPECT_EQ(checkedTools(), "text");
    QTest::mouseClick(f.toolbar.toolButton(CanvasTool::image), Qt::LeftButton);
    EXPECT_EQ(checkedTools(), "text");
}

TEST(EditorToolbar, TheImageButtonImportsWithoutBecomingTheTool) {
    ToolbarFixture f;
    QTest::mouseClick(f.toolbar.toolButton(CanvasTool::image), Qt::LeftButton);
    EXPECT_EQ(f.imports, 1);
    EXPECT_EQ(f.workspace.tool(), CanvasTool::select);
    // Even when the workspace is put on the image tool from elsewhere, the button stays unlit.
    f.workspace.setTool(CanvasTool::image);
    EXPECT_FALSE(f.toolbar.toolButton(CanvasTool::image)->isHighlighted());
}

TEST(EditorToolbar, SwitchesFlipTheSettingsAndTheGuides) {
    ToolbarFixture f;
    // Never written: snapping on, grid off.
    EXPECT_TRUE(f.toolbar.snappingSwitch()->isAccented());
    EXPECT_EQ(f.toolbar.snappingSwitch()->accessibleDescription(), QStringLiteral("On"));
    EXPECT_FALSE(f.toolbar.gridSwitch()->isAccented());
    QTest::mouseClick(f.toolbar.gridSwitch(), Qt::LeftButton);
    QTest::mouseClick(f.toolbar.snappingSwitch(), Qt::LeftButton);
    EXPECT_TRUE(f.defaults.boolValue(QStringLiteral("canvasShowGrid")));
    EXPECT_FALSE(f.defaults.boolValue(QStringLiteral("canvasSnapping")));
    EXPECT_TRUE(f.toolbar.gridSwitch()->isAccented());
    EXPECT_EQ(f.toolbar.snappingSwitch()->accessibleDescription(), QStringLiteral("Off"));
    // Read first and compared by negation, so the test does not depend on whether guides start
    // shown.
    const bool guides = f.workspace.showGuides();
    QTest::mouseClick(f.toolbar.guidesSwitch(), Qt::LeftButton);
    EXPECT_EQ(f.workspace.showGuides(), !guides);
    EXPECT_EQ(f.toolbar.guidesSwitch()->isAccented(), !guides);
}

TEST(EditorToolbar, ACompactBarKeepsTheToolsAndLeavesTheSwitchesToTheCanvasMenu) {
    ToolbarFixture f;
    // Qt reports children of a hidden window as not visible. Without show() the checks on the
    // switches would pass for the wrong reason and those on the tools would fail.
    f.toolbar.show();
    f.toolbar.setCompact(true);
    // Resizes the bar to its size hint, which makes the width comparable with compactWidth() and,
    // further down, with wholeWidth().
    f.toolbar.adjustSize();
    EXPECT_EQ(f.toolbar.width(), f.toolbar.compactWidth());
    EXPECT_LT(f.toolbar.compactWidth(), f.toolbar.wholeWidth() * 3 / 4);
    EXPECT_FALSE(f.toolbar.gridSwitch()->isVisible() || f.toolbar.snappingSwitch()->isVisible() ||
                 f.toolbar.guidesSwitch()->isVisible());
    for (CanvasTool tool : allCases<CanvasTool>())
        EXPECT_TRUE(f.toolbar.toolButton(tool)->isVisible());

    f.toolbar.setCompact(false);
    f.toolbar.adjustSize();
    EXPECT_EQ(f.toolbar.width(), f.toolbar.wholeWidth());
    EXPECT_TRUE(f.toolbar.guidesSwitch()->isVisible());
}

} // namespace
} // namespace vantle
