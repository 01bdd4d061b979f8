/*
 * Checks how the canvas answers single key presses by calling handleKey directly instead of
 * sending Qt events. A parameterised test builds a fresh fixture with one layer for each row of
 * the table, puts the tool and selection in place, sends the press and compares the result, layer
 * frame, tool and recorded steps. Two separate tests cover what the rows have no column for: the
 * selection after Escape, and nudging a Finder item, whose position is a centre point and not a
 * frame.
 */
#include "CanvasFixture.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::CanvasFixture;

// What the row selects before the press. lockedLayer selects the same layer as layer does; the
// only difference is that the fixture creates it locked.
enum class Selected { nothing, window, background, appIcon, layer, lockedLayer };

// One row: the first four fields are the starting state and the press, the rest is what must hold
// afterwards. The rows fill it by position, so a field added or moved here means changing each row
// too.
struct KeyCase {
    // Free text with spaces and plus signs, so it goes into the failure trace and not into the
    // test's own name.
    const char* name;
    Selected selected;
    CanvasTool tool;
    // Key code, typed text and modifiers, in that order. The arrow, delete and Escape rows leave
    // the text empty; the letter rows give both code and text.
    CanvasKeyPress press;
    KeyPressResult result;
    // A row whose press deletes the layer leaves this as {}.
    CanvasRect layerFrame; // the selected (or only) layer afterwards
    CanvasTool toolAfter;
    // Names of the recorded steps, oldest first. An empty list is a real expectation: the press
    // must record nothing, even where it counts as handled.
    QStringList steps;
};

class CanvasKeyTable : public ::testing::TestWithParam<KeyCase> {};

// Each row runs on its own fixture, so no selection, tool or step carries over from the row
// before.
TEST_P(CanvasKeyTable, FollowsTheKeyTable) {
    const KeyCase& c = GetParam();
    // The generated test names hold only an index, so this trace is what tells a reader of a
    // failure which row broke.
    SCOPED_TRACE(c.name);
    CanvasFixture f;
    // The layer is added whatever the row selects. With the window, the background or nothing
    // selected it acts as a witness: its frame must come through the key press unchanged.
    const QUuid id = f.addLayer({100, 50, 40, 30}, 0, c.selected == Selected::lockedLayer);
    // Rows may start from a tool other than select, so that a change back to select can be seen.
    // The "v" row starts from arrow for this reason.
    f.workspace.setTool(c.tool);
    switch (c.selected) {
    // No selection at all is a state of its own, apart from having the window selected, so the
    // table has a Left row for both.
    case Selected::nothing:
        f.workspace.setCanvasSelection(std::nullopt);
        break;
    case Selected::window:
        f.workspace.setCanvasSelection(CanvasSelection::window());
        break;
    case Selected::background:
        f.workspace.setCanvasSelection(CanvasSelection::background());
        break;
    case Selected::appIcon:
        f.workspace.setCanvasSelection(CanvasSelection::appIcon());
        break;
    // Both cases select by id; the lock was already set when the layer was added.
    case Selected::layer:
    case Selected::lockedLayer:
        f.workspace.setCanvasSelection(CanvasSelection::layer(id));
        break;
    }
    // Handled does not mean changed. Left on a locked layer is handled, yet the frame stays at
    // {100, 50, 40, 30} and no step appears.
    EXPECT_EQ(f.canvas->handleKey(c.press), c.result);
    // layer(0) needs a layer to exist, so an empty list is compared through the row's own frame.
    // This also catches a wrong deletion: a row expecting kFrame fails here if the layer has gone.
    if (f.project.layers.isEmpty())
        EXPECT_EQ(c.layerFrame, CanvasRect{});
    else
        EXPECT_EQ(f.layer(0).frame, c.layerFrame);
    // Checked in each row, so a nudge or a deletion that also switched the tool would fail.
    EXPECT_EQ(f.workspace.tool(), c.toolAfter);
    // The whole list is compared, so an extra step fails as well as one that was not recorded.
    EXPECT_EQ(f.steps(), c.steps);
}

// The frame the test gives its layer, repeated here for rows where nothing may move. It must stay
// equal to the literal passed to addLayer, and the nudge rows are worked out from the same
// numbers.
const CanvasRect kFrame{100, 50, 40, 30};
// One press, one step. The same name is expected for each direction and distance in the table.
const QStringList kNudge{QStringLiteral("Nudge")};
constexpr auto kShift = Qt::ShiftModifier;
// On macOS Qt reports the Command key as ControlModifier by default, hence the name.
constexpr auto kCommand = Qt::ControlModifier;

// Arrow rows change only x or y: Shift+Right takes x from 100 to 110, Command+Up takes y from 50
// to 49, and the keypad flag beside Shift still gives 10, so y goes from 50 to 60. Letter rows
// allow Shift but not Command or Option, and "i" and "x" are ignored and keep the current tool.
// Test names count from zero, so case4 is "Left with the window selected"; a row inserted in the
// middle renumbers those after it. GoogleTest allows only letters, digits and underscores in these
// names.
INSTANTIATE_TEST_SUITE_P(Keys, CanvasKeyTable,
                         ::testing::Values(KeyCase{"Right nudges by 1",
                                                   Selected::layer,
                                                   CanvasTool::select,
                                                   {Qt::Key_Right, {}, {}},
                                                   KeyPressResult::handled,
                                                   {101, 50, 40, 30},
                                                   CanvasTool::select,
                                                   kNudge},
                                           KeyCase{"Shift+Right by 10",
                                                   Selected::layer,
                                                   CanvasTool::select,
                                                   {Qt::Key_Right, {}, kShift},
                                                   KeyPressResult::handled,
                                                   {110, 50, 40, 30},
                                                   CanvasTool::select,
                                                   kNudge},
                                           KeyCase{"Command+Up by 1",
                                                   Selected::layer,
                                                   CanvasTool::select,
                                                   {Qt::Key_Up, {}, kCommand},
                                                   KeyPressResult::handled,
                                                   {100, 49, 40, 30},
                                                   CanvasTool::select,
                                                   kNudge},
                                           KeyCase{"Shift+Down with the keypad flag",
                                                   Selected::layer,
                                                   CanvasTool::select,
                                                   {Qt::Key_Down, {}, kShift | Qt::KeypadModifier},
                                                   KeyPressResult::handled,
                                                   {100, 60, 40, 30},
                                                   CanvasTool::select,
                                                   kNudge},
                                           KeyCase{"Left with the window selected",
                                                   Selected::window,
                                                   CanvasTool::select,
                                                   {Qt::Key_Left, {}, {}},
                                                   KeyPressResult::ignored,
                                                   kFrame,
                                                   CanvasTool::select,
                                                   {}},
                                           KeyCase{"Left with nothing selected",
                                                   Selected::nothing,
                                                   CanvasTool::select,
                                                   {Qt::Key_Left, {}, {}},
                                                   KeyPressResult::ignored,
                                                   kFrame,
                                                   CanvasTool::select,
                                                   {}},
                                           KeyCase{"a locked layer is handled and stays",
                                                   Selected::lockedLayer,
                                                   CanvasTool::select,
                                                   {Qt::Key_Left, {}, {}},
                                                   KeyPressResult::handled,
                                                   kFrame,
                                                   CanvasTool::select,
                                                   {}},
                                           KeyCase{"Delete removes the layer",
                                                   Selected::layer,
                                                   CanvasTool::select,
                                                   {Qt::Key_Backspace, {}, {}},
                                                   KeyPressResult::handled,
                                                   {},
                                                   CanvasTool::select,
                                                   {QStringLiteral("Delete Layer")}},
                                           KeyCase{"Forward Delete on a locked layer",
                                                   Selected::lockedLayer,
                                                   CanvasTool::select,
                                                   {Qt::Key_Delete, {}, {}},
                                                   KeyPressResult::handled,
                                                   kFrame,
                                                   CanvasTool::select,
                                                   {}},
                                           KeyCase{"Delete with the background selected",
                                                   Selected::background,
                                                   CanvasTool::select,
                                                   {Qt::Key_Backspace, {}, {}},
                                                   KeyPressResult::ignored,
                                                   kFrame,
                                                   CanvasTool::select,
                                                   {}},
                                           KeyCase{"Escape",
                                                   Selected::layer,
                                                   CanvasTool::rectangle,
                                                   {Qt::Key_Escape, {}, {}},
                                                   KeyPressResult::handled,
                                                   kFrame,
                                                   CanvasTool::select,
                                                   {}},
                                           KeyCase{"Shift+R",
                                                   Selected::layer,
                                                   CanvasTool::select,
                                                   {Qt::Key_R, QStringLiteral("R"), kShift},
                                                   KeyPressResult::handled,
                                                   kFrame,
                                                   CanvasTool::rectangle,
                                                   {}},
                                           KeyCase{"t",
                                                   Selected::layer,
                                                   CanvasTool::select,
                                                   {Qt::Key_T, QStringLiteral("t"), {}},
                                                   KeyPressResult::handled,
                                                   kFrame,
                                                   CanvasTool::text,
                                                   {}},
                                           KeyCase{"Command+r",
                                                   Selected::layer,
                                                   CanvasTool::select,
                                                   {Qt::Key_R, QStringLiteral("r"), kCommand},
                                                   KeyPressResult::ignored,
                                                   kFrame,
                                                   CanvasTool::select,
                                                   {}},
                                           KeyCase{"Option+o",
                                                   Selected::layer,
                                                   CanvasTool::select,
                                                   {Qt::Key_O, QStringLiteral("o"), Qt::AltModifier},
                                                   KeyPressResult::ignored,
                                                   kFrame,
                                                   CanvasTool::select,
                                                   {}},
                                           KeyCase{"i for the image tool",
                                                   Selected::layer,
                                                   CanvasTool::arrow,
                                                   {Qt::Key_I, QStringLiteral("i"), {}},
                                                   KeyPressResult::ignored,
                                                   kFrame,
                                                   CanvasTool::arrow,
                                                   {}},
                                           KeyCase{"v",
                                                   Selected::layer,
                                                   CanvasTool::arrow,
                                                   {Qt::Key_V, QStringLiteral("v"), {}},
                                                   KeyPressResult::handled,
                                                   kFrame,
                                                   CanvasTool::select,
                                                   {}},
                                           KeyCase{"x",
                                                   Selected::layer,
                                                   CanvasTool::select,
                                                   {Qt::Key_X, QStringLiteral("x"), {}},
                                                   KeyPressResult::ignored,
                                                   kFrame,
                                                   CanvasTool::select,
                                                   {}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Covers the half of Escape that the table's row cannot show, since a row checks the tool but not
// the selection.
TEST(CanvasKeyboard, EscapeSelectsTheWindow) {
    CanvasFixture f;
    // A layer is selected first, so that the window selection below can only come from the key
    // press.
    f.workspace.setCanvasSelection(CanvasSelection::layer(f.addLayer({0, 0, 10, 10})));
    f.canvas->handleKey({Qt::Key_Escape, {}, {}});
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::window());
}

// A Finder item is moved by its centre. The half point in the start value shows that nudging adds
// to the position as it is, without snapping it to whole points.
TEST(CanvasNudge, FinderItemsMoveUnroundedAndEveryPressIsAStep) {
    CanvasFixture f;
    f.project.appItem.center = {170, 200.5};
    f.workspace.setCanvasSelection(CanvasSelection::appIcon());
    // Two presses in a row on the same item take y from 200.5 to 199.5 and then to 198.5.
    f.canvas->handleKey({Qt::Key_Up, {}, {}});
    f.canvas->handleKey({Qt::Key_Up, {}, {}});
    // Rounding at either press would lose the half. These values are exact in binary, so plain
    // equality is enough.
    EXPECT_EQ(f.project.appItem.center, (CanvasPoint{170, 198.5}));
    // Two entries, not one: quick repeats of the same key are not merged into a single step.
    EXPECT_EQ(f.steps(), (QStringList{QStringLiteral("Nudge"), QStringLiteral("Nudge")}));
}

} // namespace
} // namespace vantle
