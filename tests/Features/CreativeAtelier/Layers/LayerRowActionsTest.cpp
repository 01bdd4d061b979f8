/*
 * Exercises the operations behind a layer row, such as renaming, locking, hiding and the context
 * menu, without any widget. They change the project through the editor, which records a named undo
 * step when something really changed, and they keep the layer being renamed and the selection in
 * the workspace. A rename has to be started before it can be committed, and a commit for a layer
 * that is no longer being renamed does nothing.
 */
#include "Features/CreativeAtelier/Layers/LayerRowActions.h"

#include "CanvasFixture.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::CanvasFixture;
namespace Row = LayerRowActions;

struct RenameCase {
    const char* typed;
    const char* stored;
    // Whether the commit is expected to record an undo step.
    bool step;
};

TEST(LayerRowActions, RenameTrimsAndSkipsEmptyOrUnchangedNames) {
    // Spaces, tabs and no-break spaces are trimmed at the ends, but a leading newline is kept and
    // so counts as a new name. A name that is empty after trimming leaves the old one in place.
    const std::vector<RenameCase> cases{
        {"  Logo  ", "Logo", true}, {"\tLogo\u00A0", "Logo", true}, {"", "Shape", false},
        {"   \t ", "Shape", false}, {"Shape", "Shape", false},      {"\nLogo", "\nLogo", true},
    };
    for (const RenameCase& c : cases) {
        CanvasFixture f;
        const QUuid id = f.addLayer({0, 0, 10, 10});
        // Written straight into the project and not through the editor, so the list of steps is
        // still empty when the rename starts.
        f.project.layers[0].name = QStringLiteral("Shape");
        Row::startRename(id, f.workspace);
        Row::commitRename(id, QStringLiteral("Shape"), QString::fromUtf8(c.typed), f.editor, f.workspace);
        EXPECT_EQ(f.workspace.renamingLayer(), std::nullopt) << c.typed;
        EXPECT_EQ(f.layer(0).name, QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_EQ(f.steps(), c.step ? QStringList{"Rename Layer"} : QStringList{}) << c.typed;
    }
}

// Two ways a text field can commit at the wrong moment: twice for the same edit, and after the
// rename has moved on to another row.
TEST(LayerRowActions, ReturnThenFocusOutIsOneStepAndAMovedRenameDropsTheText) {
    CanvasFixture f;
    const QUuid a = f.addLayer({0, 0, 10, 10});
    const QUuid b = f.addLayer({0, 0, 10, 10});
    Row::startRename(a, f.workspace);
    Row::commitRename(a, f.layer(0).name, "Logo", f.editor, f.workspace);   // Return
    // The first commit ended the rename, so this one finds no rename of a under way and its text
    // is discarded.
    Row::commitRename(a, f.layer(0).name, "Logo 2", f.editor, f.workspace); // focus out
    EXPECT_EQ(f.layer(0).name, "Logo");
    EXPECT_EQ(f.steps().size(), 1);

    Row::startRename(a, f.workspace);
    // Starting a rename on b replaces the one on a, and the late commit for a below must neither
    // store its text nor add a step.
    Row::perform(Row::Action::rename, b, f.editor, f.workspace);
    EXPECT_EQ(f.workspace.renamingLayer(), b);
    Row::commitRename(a, "Logo", "Dropped", f.editor, f.workspace);
    EXPECT_EQ(f.layer(0).name, "Logo");
    Row::cancelRename(b, f.workspace);
    EXPECT_EQ(f.workspace.renamingLayer(), std::nullopt);
    EXPECT_EQ(f.steps().size(), 1);
}

TEST(LayerRowActions, TogglesNegateTheProjectsFlagUnderOneNameEachWay) {
    CanvasFixture f;
    const QUuid id = f.addLayer({0, 0, 10, 10});
    f.workspace.setCanvasSelection(CanvasSelection::window());
    Row::toggleLocked(id, f.editor);
    EXPECT_TRUE(f.layer(0).isLocked);
    EXPECT_EQ(Row::lockSymbol(f.layer(0)), "lock.fill");
    EXPECT_EQ(Row::lockHelp(f.layer(0)), "Unlock");
    Row::toggleLocked(id, f.editor);
    Row::toggleHidden(id, f.editor);
    EXPECT_EQ(Row::visibilitySymbol(f.layer(0)), "eye.slash");
    EXPECT_EQ(Row::visibilityHelp(f.layer(0)), "Show");
    Row::toggleHidden(id, f.editor);
    // An id that matches no layer is ignored, without a step and without touching the existing
    // layer.
    Row::toggleHidden(QUuid::createUuid(), f.editor);
    EXPECT_FALSE(f.layer(0).isLocked);
    EXPECT_FALSE(f.layer(0).isHidden);
    // Unlocking and showing are recorded under the same names as locking and hiding.
    EXPECT_EQ(f.steps(), (QStringList{"Lock Layer", "Lock Layer", "Hide Layer", "Hide Layer"}));
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::window());
}

// Marks an item that follows a separator with "| ". The flag is written only when a Delete item is
// found, so the caller must initialise it.
QStringList menuTitles(const DesignLayer& layer, bool* deleteEnabled) {
    QStringList titles;
    for (const Row::MenuItem& item : Row::menu(layer)) {
        titles << (item.separatorBefore ? "| " : "") + item.title;
        if (item.action == Row::Action::delete_)
            *deleteEnabled = item.enabled;
    }
    return titles;
}

TEST(LayerRowActions, MenuTitlesAndEnabledStates) {
    DesignLayer layer;
    bool deleteEnabled = false;
    EXPECT_EQ(
        menuTitles(layer, &deleteEnabled),
        (QStringList{"Rename", "Duplicate", "Lock", "Hide", "| Bring Forward", "Send Backward", "| Delete"}));
    EXPECT_TRUE(deleteEnabled);
    layer.isLocked = layer.isHidden = true;
    // mid(2, 2) picks the third and fourth titles, the two whose wording depends on the flags.
    EXPECT_EQ(menuTitles(layer, &deleteEnabled).mid(2, 2), (QStringList{"Unlock", "Show"}));
    EXPECT_FALSE(deleteEnabled);
}

TEST(LayerRowActions, MenuOperationsSelectTheRowsLayerFirst) {
    CanvasFixture f;
    const QUuid bottom = f.addLayer({0, 0, 10, 10});
    const QUuid top = f.addLayer({0, 0, 10, 10});
    f.workspace.setCanvasSelection(CanvasSelection::window());
    // The layer is already on top, so nothing moves and no step is recorded, yet it still becomes
    // the selection.
    Row::perform(Row::Action::bringForward, top, f.editor, f.workspace);
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::layer(top));
    EXPECT_EQ(f.layer(1).id, top);
    EXPECT_TRUE(f.steps().isEmpty());
    // Now top goes below bottom and becomes layer 0.
    Row::perform(Row::Action::sendBackward, top, f.editor, f.workspace);
    EXPECT_EQ(f.layer(0).id, top);
    Row::perform(Row::Action::duplicate, bottom, f.editor, f.workspace);
    EXPECT_EQ(f.project.layers.size(), 3);
    // Three layers become two, and with the selected layer gone the selection falls back to the
    // background.
    Row::perform(Row::Action::delete_, bottom, f.editor, f.workspace);
    EXPECT_EQ(f.project.layers.size(), 2);
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::background());
    EXPECT_EQ(f.steps(), (QStringList{"Send Backward", "Duplicate Layer", "Delete Layer"}));
}

} // namespace
} // namespace vantle
