/*
 * Checks how edits to a project turn into undo steps. The bulk is a table: a row scripts events,
 * one loop replays them on a fresh editor bound to a project in a local variable, and the undo
 * stack, the stored name and the open group are then compared with the row. Events build on each
 * other, so a row has to be read from left to right. A timer fired by hand closes typing groups
 * without waiting. The tests after the table cover action names, whole-project restore, an editor
 * destroyed before its stack, and the built-in timer in real time.
 */
#include "Features/Editing/ProjectEditor.h"

#include "Features/Editing/ProjectSnapshotCommand.h"
#include "ManualTimer.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUndoStack>
#include <gtest/gtest.h>
#include <vector>

namespace vantle {
namespace {

using test::ManualTimer;

// The document's side of the binding: a project held in a variable.
struct StoredProject {
    DMGProject project;
    // Both functions capture this, so the StoredProject must outlive the editor and must not be
    // moved or copied in its place. Reading returns a reference to the variable itself, so a test
    // may also write to project directly and the binding shows that value on the next read.
    ProjectBinding binding() {
        return {[this]() -> const DMGProject& { return project; },
                [this](const DMGProject& written) { project = written; }};
    }
};

// The table checks only whether a record is present, so these values merely have to be a plausible
// finished export.
ExportRecord anExport() {
    ExportRecord record;
    record.path = QStringLiteral("/Users/me/Out.dmg");
    record.byteSize = 1234;
    record.verified = true;
    return record;
}

// The rows change only the project's name, so each snapshot reads as one word.
enum class Op {
    change,
    live,
    coalesced,
    commit,
    // Separate from commit because the two lead to different steps: a plain commit leaves the
    // typing group its own name or falls back to "Edit", while a named one overrides both.
    commitNamed,
    // Does nothing when no typing group is waiting, because ManualTimer::fire calls only a pending
    // callback.
    timer,
    undo,
    redo,
    // Goes through setProject with a whole project, not through an edit function, and is expected
    // to leave no step and no closed group behind.
    recordExport,
    undoUnderEditingObserver
};
// The name is the step's name and the value is the project name to write. Operations that need
// neither leave them empty: live has no name, because a drag is named only when it is committed.
struct Event {
    Op op;
    QString name;
    QString value;
};
Event change(const char* name, const char* value) {
    return {Op::change, name, value};
}
Event live(const char* value) {
    return {Op::live, {}, value};
}
Event coalesced(const char* name, const char* value) {
    return {Op::coalesced, name, value};
}
Event commit() {
    return {Op::commit, {}, {}};
}
Event commit(const char* name) {
    return {Op::commitNamed, name, {}};
}
const Event timer{Op::timer, {}, {}};
const Event undo{Op::undo, {}, {}};
const Event redo{Op::redo, {}, {}};
const Event recordExport{Op::recordExport, {}, {}};
// An undo during which an observer of the project tries a change of its own.
const Event undoUnderEditingObserver{Op::undoUnderEditingObserver, {}, {}};

// One recorded command reduced to three strings, which is enough because table edits touch nothing
// but the project's name.
struct Step {
    QString name, from, to; // the project's name in the restoring and the redo snapshot
    friend bool operator==(const Step&, const Step&) = default;
    // Lets gtest print a mismatch readably: {"Fill", "Start", "A"} appears as "Fill: Start -> A".
    friend std::ostream& operator<<(std::ostream& out, const Step& step) {
        return out << step.name.toStdString() << ": " << step.from.toStdString() << " -> "
                   << step.to.toStdString();
    }
};

// The defaults of the last three fields describe the usual end state, no open group and a stack
// attached, so a row spells them out only when it ends otherwise. Rows are positional, so
// inserting a field in the middle shifts the values after it.
struct Transition {
    const char* rule;
    std::vector<Event> events;
    std::vector<Step> steps; // every step on the stack, oldest first, undone ones included
    // Counted from the top of the stack: with two steps recorded and the newer one undone, this is
    // 1.
    int undone;              // steps undone at the end
    const char* name;        // the project's name at the end
    ProjectEditor::Group group = ProjectEditor::Group::none;
    // Null means that the editor must report no group name at all. That also holds for an open
    // live group, which has no name before its commit.
    const char* groupName = nullptr;
    bool withUndoStack = true;
};

using G = ProjectEditor::Group;

class ProjectEditorTransitions : public ::testing::TestWithParam<Transition> {};

// Replays one row on a new editor and compares only the final state, so a row that needs an
// intermediate state checked has to end there.
TEST_P(ProjectEditorTransitions, RecordsTheStepsOfTheTable) {
    const Transition& row = GetParam();
    StoredProject stored;
    stored.project.name = QStringLiteral("Start");
    // The editor takes ownership two lines down; the raw pointer is kept so that the loop can fire
    // the timer, and is valid only as long as the editor. Inside this body it hides the Event
    // constant of the same name.
    auto* timer = new ManualTimer;
    ProjectEditor editor(stored.binding(), std::unique_ptr<CoalescingTimer>(timer));
    // Declared after the editor and therefore destroyed before it. ProjectEditorLifetime covers
    // the opposite order.
    QUndoStack stack;
    if (row.withUndoStack)
        editor.setUndoStack(&stack);
    // The returned edit holds its own copy of the new name, so it does not depend on the event or
    // on when the editor runs it.
    const auto rename = [](const QString& value) { return [value](DMGProject& p) { p.name = value; }; };

    for (const Event& event : row.events) {
        switch (event.op) {
        case Op::change:
            editor.change(event.name, rename(event.value));
            break;
        case Op::live:
            editor.live(rename(event.value));
            break;
        case Op::coalesced:
            editor.coalesced(event.name, rename(event.value));
            break;
        case Op::commit:
            editor.commit();
            break;
        case Op::commitNamed:
            editor.commit(event.name);
            break;
        case Op::timer:
            timer->fire();
            break;
        case Op::undo:
            editor.undo();
            break;
        case Op::redo:
            editor.redo();
            break;
        case Op::recordExport: {
            // Starts from the current project so that the name stays as it is and only the export
            // record differs.
            DMGProject recorded = editor.project();
            recorded.lastExport = anExport();
            editor.setProject(recorded);
            break;
        }
        case Op::undoUnderEditingObserver: {
            // Lives for this one undo. Left connected, the observer would also try its change on
            // the notifications of later events in the row.
            const QMetaObject::Connection observer =
                QObject::connect(&editor, &ProjectEditor::projectChanged, [&] {
                    // Runs from inside the undo, while the snapshot is being restored. If the
                    // change got through, the row would end on "Intruder" or with another step
                    // instead of on "Start" with one undone step.
                    editor.change(QStringLiteral("Intruder"), rename(QStringLiteral("Intruder")));
                });
            editor.undo();
            QObject::disconnect(observer);
            break;
        }
        }
    }

    std::vector<Step> steps;
    // count() includes undone commands, so a row lists those as well.
    for (int i = 0; i < stack.count(); ++i) {
        // The static cast relies on the editor being the only one to push onto this stack, and on
        // it pushing nothing but snapshot commands.
        const auto* step = static_cast<const ProjectSnapshotCommand*>(stack.command(i));
        steps.push_back({step->text(), step->restoring().name, step->redone().name});
    }
    EXPECT_EQ(steps, row.steps);
    // index() is the number of steps currently applied. For UndoDuringTypingUndoesTheTypedStep
    // that gives 2 - 1 = 1.
    EXPECT_EQ(stack.count() - stack.index(), row.undone);
    // Reads the variable behind the binding, so this also proves that the result was written back
    // and not just kept in the editor.
    EXPECT_EQ(stored.project.name, QString::fromUtf8(row.name));
    EXPECT_EQ(editor.openGroup(), row.group);
    EXPECT_EQ(editor.groupName(),
              row.groupName ? std::optional(QString::fromUtf8(row.groupName)) : std::nullopt);
    // Derived from the events, so rows need no field for it. In UndoKeepsTheLastExportRecord the
    // restored snapshot dates from before the export; putting it back unchanged would drop the
    // record.
    const bool exportRecorded = std::any_of(row.events.begin(), row.events.end(),
                                            [](const Event& e) { return e.op == Op::recordExport; });
    // Undo and redo never take back an export that happened.
    EXPECT_EQ(stored.project.lastExport.has_value(), exportRecorded);
}

// The rule doubles as the test's name, so it must be unique and made of letters and digits. To
// read a row, trace the name: in UndoDuringTypingUndoesTheTypedStep, Fill goes from Start to A,
// typing goes on to B, and undo first closes the typing as Rename, A to B, then takes it back. Two
// steps remain, one undone, with the name at A. An empty step list together with an open group
// means that the edit is written but not recorded yet.
INSTANTIATE_TEST_SUITE_P(
    ProjectEditor, ProjectEditorTransitions,
    ::testing::Values(
        Transition{"IdleLiveOpensALiveGroup", {live("A")}, {}, 0, "A", G::live},
        Transition{"LiveThatChangesNothingStillOpensAGroup", {live("Start")}, {}, 0, "Start", G::live},
        Transition{
            "IdleCoalescedOpensATypingGroup", {coalesced("Rename", "A")}, {}, 0, "A", G::coalesced, "Rename"},
        Transition{"IdleChangeIsOneNamedStep", {change("Fill", "A")}, {{"Fill", "Start", "A"}}, 0, "A"},
        Transition{"AChangeThatChangesNothingRecordsNothing", {change("Fill", "Start")}, {}, 0, "Start"},
        Transition{"CommitWithoutAGroupIgnoresItsName", {commit("Move")}, {}, 0, "Start"},
        Transition{"LiveStepsClosedByCommitAreOneStep",
                   {live("A"), live("B"), commit("Move Layer")},
                   {{"Move Layer", "Start", "B"}},
                   0,
                   "B"},
        Transition{"ALiveCommitWithoutANameIsEdit", {live("A"), commit()}, {{"Edit", "Start", "A"}}, 0, "A"},
        Transition{"AGestureEndingWhereItBeganLeavesNoStep",
                   {live("A"), live("Start"), commit("Move")},
                   {},
                   0,
                   "Start"},
        Transition{"AChangeDuringADragClosesTheDragAsEdit",
                   {live("A"), change("Fill", "B")},
                   {{"Edit", "Start", "A"}, {"Fill", "A", "B"}},
                   0,
                   "B"},
        Transition{"ATypingCallDuringADragTakesOverTheGroup",
                   {live("A"), coalesced("Rename", "B")},
                   {},
                   0,
                   "B",
                   G::coalesced,
                   "Rename"},
        Transition{"KeystrokesOfOneNameCloseAsOneStepWhenTheTimerFires",
                   {coalesced("Rename Item", "A"), coalesced("Rename Item", "AB"), timer},
                   {{"Rename Item", "Start", "AB"}},
                   0,
                   "AB"},
        Transition{"AnotherTypingNameClosesTheFirstGroup",
                   {coalesced("File Name", "A"), coalesced("Volume Name", "B"), timer},
                   {{"File Name", "Start", "A"}, {"Volume Name", "A", "B"}},
                   0,
                   "B"},
        Transition{"ALiveStepClosesAnOpenTypingGroup",
                   {coalesced("Rename", "A"), live("B"), commit("Move")},
                   {{"Rename", "Start", "A"}, {"Move", "A", "B"}},
                   0,
                   "B"},
        Transition{"CommitWithoutANameClosesTypingUnderItsOwnName",
                   {coalesced("Rename", "A"), commit()},
                   {{"Rename", "Start", "A"}},
                   0,
                   "A"},
        Transition{"ANamedCommitRenamesTheTypingStep",
                   {coalesced("Rename", "A"), commit("Label")},
                   {{"Label", "Start", "A"}},
                   0,
                   "A"},
        Transition{"AChangeDuringTypingRecordsTheTypingFirst",
                   {coalesced("Rename", "A"), change("Fill", "B")},
                   {{"Rename", "Start", "A"}, {"Fill", "A", "B"}},
                   0,
                   "B"},
        Transition{"UndoRestoresTheStartAndRedoTheEnd",
                   {change("Fill", "A"), undo},
                   {{"Fill", "Start", "A"}},
                   1,
                   "Start"},
        Transition{
            "RedoBringsBackTheChange", {change("Fill", "A"), undo, redo}, {{"Fill", "Start", "A"}}, 0, "A"},
        Transition{"UndoKeepsTheLastExportRecord",
                   {change("Fill", "A"), recordExport, undo},
                   {{"Fill", "Start", "A"}},
                   1,
                   "Start"},
        Transition{"RedoKeepsTheLastExportRecord",
                   {change("Fill", "A"), undo, recordExport, redo},
                   {{"Fill", "Start", "A"}},
                   0,
                   "A"},
        Transition{"AnExportRecordDuringAGroupLeavesItOpen",
                   {live("A"), recordExport, live("B"), commit("Move")},
                   {{"Move", "Start", "B"}},
                   0,
                   "B"},
        Transition{"AGroupThatOnlyRecordedAnExportLeavesNoStep",
                   {live("Start"), recordExport, commit("Move")},
                   {},
                   0,
                   "Start"},
        Transition{"UndoDuringTypingUndoesTheTypedStep",
                   {change("Fill", "A"), coalesced("Rename", "B"), undo},
                   {{"Fill", "Start", "A"}, {"Rename", "A", "B"}},
                   1,
                   "A"},
        Transition{"UndoIsUnavailableDuringADrag",
                   {change("Fill", "A"), live("B"), undo},
                   {{"Fill", "Start", "A"}},
                   0,
                   "B",
                   G::live},
        Transition{"RedoIsUnavailableDuringADrag",
                   {change("Fill", "A"), undo, live("B"), redo},
                   {{"Fill", "Start", "A"}},
                   1,
                   "B",
                   G::live},
        Transition{"RedoIsUnavailableWhileTypingHasChangedTheProject",
                   {change("Fill", "A"), undo, coalesced("Rename", "B"), redo},
                   {{"Fill", "Start", "A"}},
                   1,
                   "B",
                   G::coalesced,
                   "Rename"},
        Transition{"AChangeAttemptedWhileASnapshotIsRestoredIsIgnored",
                   {change("Fill", "A"), undoUnderEditingObserver},
                   {{"Fill", "Start", "A"}},
                   1,
                   "Start"},
        Transition{"WithoutAnUndoStackChangesAreWrittenButNotRecorded",
                   {change("Fill", "A"), live("B"), commit("Move"), undo},
                   {},
                   0,
                   "B",
                   G::none,
                   nullptr,
                   false}),
    [](const ::testing::TestParamInfo<Transition>& info) { return std::string(info.param.rule); });

// The order of the members matters: the editor is built from stored and timer, so both must come
// before it. It is also destroyed first, taking the timer with it while the stack still exists.
struct EditorFixture : ::testing::Test {
    StoredProject stored;
    ManualTimer* timer = new ManualTimer;
    QUndoStack stack;
    ProjectEditor editor{stored.binding(), std::unique_ptr<CoalescingTimer>(timer)};
    EditorFixture() { editor.setUndoStack(&stack); }
};

TEST_F(EditorFixture, ATypingGroupClosesTheCoalescingDelayAfterItsLastKeystroke) {
    editor.coalesced(QStringLiteral("Rename"), [](DMGProject& p) { p.name = QStringLiteral("A"); });
    // The delay is what the editor handed to start(), so the length of the pause is pinned without
    // waiting for it.
    EXPECT_EQ(timer->lastDelay, std::chrono::milliseconds(700));
}

TEST_F(EditorFixture, UndoAndRedoNameTheStepAndFollowAvailability) {
    EXPECT_FALSE(editor.canUndo());
    EXPECT_EQ(editor.undoActionName(), QString());

    editor.coalesced(QStringLiteral("Rename Item"), [](DMGProject& p) { p.name = QStringLiteral("A"); });
    EXPECT_TRUE(editor.canUndo()); // the open typing group is what Undo takes back
    EXPECT_EQ(editor.undoActionName(), QStringLiteral("Rename Item"));

    // Closes the typing group into a step and takes that step back at once, which is why redo has
    // a name and a target straight afterwards.
    editor.undo();
    EXPECT_EQ(stored.project.name, DMGProject::untitledName());
    EXPECT_EQ(editor.redoActionName(), QStringLiteral("Rename Item"));
    EXPECT_TRUE(editor.canRedo());

    // Opens a drag while "Rename Item" is still waiting to be redone, so both answers must come
    // from the open group and not from the stack alone.
    editor.live([](DMGProject& p) { p.window.width += 10; });
    EXPECT_FALSE(editor.canUndo());
    EXPECT_FALSE(editor.canRedo());
    editor.commit(QStringLiteral("Resize Window"));
    EXPECT_EQ(editor.undoActionName(), QStringLiteral("Resize Window"));
    // Recording the resize makes QUndoStack drop the undone "Rename Item", so redo stays
    // unavailable even though the group is closed.
    EXPECT_FALSE(editor.canRedo());
}

TEST_F(EditorFixture, UndoRestoresTheWholeProjectAndSnapshotsShareThePictureBytes) {
    // One mebibyte, a size at which copying the picture for every snapshot would matter. It is
    // stored before the first edit so that both snapshots contain it.
    stored.project.assets.insert(QStringLiteral("picture"), QByteArray(1 << 20, 'x'));
    DesignLayer layer;
    stored.project.layers.append(layer);
    const DMGProject before = stored.project;

    // Five live calls move x from 10 to 50, yet the commit leaves one step, the command at index
    // 0.
    for (int step = 1; step <= 5; ++step)
        editor.live([step](DMGProject& p) { p.layers[0].frame.x = step * 10; });
    editor.commit(QStringLiteral("Move Layer"));

    const auto* recorded = static_cast<const ProjectSnapshotCommand*>(stack.command(0));
    // value() returns a temporary, but the pointer stays valid because the project still holds the
    // same shared bytes.
    const char* bytes = stored.project.assets.value(QStringLiteral("picture")).constData();
    // For const char* EXPECT_EQ compares addresses, not text. Equal addresses prove that the
    // snapshot shares the QByteArray's buffer; a deep copy would have equal content but fail here.
    EXPECT_EQ(recorded->restoring().assets.value(QStringLiteral("picture")).constData(), bytes);
    EXPECT_EQ(recorded->redone().assets.value(QStringLiteral("picture")).constData(), bytes);

    const DMGProject moved = stored.project;
    editor.undo();
    // Compares whole projects, so a restore that brought back only the layers or only the name
    // would be noticed.
    EXPECT_EQ(stored.project, before);
    editor.redo();
    EXPECT_EQ(stored.project, moved);
}

// The inner block destroys the editor and the timer it owns while its step is still on the stack;
// the timer pointer must not be used after the block.
TEST(ProjectEditorLifetime, StepsAndTimerOfAClosedEditorDoNothing) {
    StoredProject stored;
    QUndoStack stack;
    auto* timer = new ManualTimer;
    {
        ProjectEditor editor(stored.binding(), std::unique_ptr<CoalescingTimer>(timer));
        editor.setUndoStack(&stack);
        editor.change(QStringLiteral("Fill"), [](DMGProject& p) { p.name = QStringLiteral("A"); });
    }
    // Runs a step whose editor is gone. The stored project is still alive, so a write through the
    // old binding would show up as a changed name.
    stack.undo();
    EXPECT_EQ(stored.project.name, QStringLiteral("A"));
}

TEST(QtCoalescingTimer, ClosesTheTypingGroupAfterTheDelay) {
    StoredProject stored;
    QUndoStack stack;
    // No timer is passed, so the editor uses its own, and this test has to run a real event loop.
    ProjectEditor editor(stored.binding());
    editor.setUndoStack(&stack);
    editor.coalesced(QStringLiteral("Rename"), [](DMGProject& p) { p.name = QStringLiteral("A"); });
    // One pass straight after the keystroke shows that the group does not close as soon as events
    // are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.openGroup(), ProjectEditor::Group::coalesced);

    QElapsedTimer waited;
    waited.start();
    // The ten seconds only keep a timer that never fires from hanging the test; in that case the
    // group is still open and the step count below fails.
    while (editor.openGroup() != ProjectEditor::Group::none && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The bound is below the 700 ms delay because the clock starts after the keystroke, so the
    // measured wait can be slightly shorter than the delay.
    EXPECT_GE(waited.elapsed(), 600);
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Rename"));
}

} // namespace
} // namespace vantle
