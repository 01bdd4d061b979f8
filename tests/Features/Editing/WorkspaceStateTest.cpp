/*
 * Checks the state behind one window: its defaults, its change signals, the life of its status
 * message and its rule of one build at a time, followed by the zoom steps and the enums it uses.
 * Fields and messages run from tables, with signal spies and a timer fired by hand. The build
 * tests use real export sessions around scripted builds; these end asynchronously, so a test waits
 * for them before it returns. The enum tests at the end join values into rows of text, which pins
 * spelling and order together.
 */
#include "Features/Editing/WorkspaceState.h"

#include "Features/Editing/ZoomSteps.h"
#include "Features/Exporting/ExportSession.h"
#include "Features/Exporting/SessionTestSupport.h"
#include "ManualTimer.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace vantle {

namespace {

TEST(WorkspaceState, ANewWindowWithoutADocumentStartsOnHomeWithTheDefaults) {
    const WorkspaceState state(SidebarItem::home);
    EXPECT_EQ(state.selection(), SidebarItem::home);
    EXPECT_EQ(state.columnVisibility(), ColumnVisibility::all);
    EXPECT_TRUE(state.showInspector());
    EXPECT_TRUE(state.showLayers());
    EXPECT_EQ(state.canvasSelection(), CanvasSelection::window());
    EXPECT_EQ(state.tool(), CanvasTool::select);
    EXPECT_EQ(state.zoom(), 1.0);
    EXPECT_FALSE(state.previewDark());
    EXPECT_TRUE(state.showGuides());
    EXPECT_FALSE(state.renamingLayer());
    EXPECT_FALSE(state.pendingQuickCreateApp());
    EXPECT_FALSE(state.pendingValidationURL());
    // The accessor carries an underscore because export is a C++ keyword; the enumerators export_
    // follow suit.
    EXPECT_FALSE(state.export_());
    EXPECT_FALSE(state.statusMessage());
    // A second page proves that the constructor's argument decides the start, not a fixed default.
    EXPECT_EQ(WorkspaceState(SidebarItem::atelier).selection(), SidebarItem::atelier);
}

// One field: its signal, a write of the value it holds and a write of another value.
struct FieldWrite {
    // Also serves as the test's name, so it must be unique and a valid part of an identifier.
    const char* field;
    void (WorkspaceState::*signal)();
    // Must write what a state freshly opened on the atelier page already holds. If a default
    // changes, this write has to change with it, or the first check counts a signal.
    std::function<void(WorkspaceState&)> writeCurrent;
    std::function<void(WorkspaceState&)> writeOther;
};

class WorkspaceStateFields : public ::testing::TestWithParam<FieldWrite> {};

// The third write repeats the second. It catches a setter that compares with the default instead
// of the current value, which the first two writes would let pass.
TEST_P(WorkspaceStateFields, NotifyOnlyWhenTheValueChanges) {
    const FieldWrite& field = GetParam();
    // Starts on atelier because the selection row writes that page as its current value.
    WorkspaceState state(SidebarItem::atelier);
    QSignalSpy spy(&state, field.signal);
    field.writeCurrent(state);
    EXPECT_EQ(spy.count(), 0);
    field.writeOther(state);
    EXPECT_EQ(spy.count(), 1);
    field.writeOther(state);
    EXPECT_EQ(spy.count(), 1);
}

// The two ids differ only in their first two hex digits, so a comparison that looked at just the
// end would take them for the same layer.
const QUuid kLayer = QUuid::fromString(QStringLiteral("6F1C2A6E-3F7B-4B4E-9C1A-2D5E8F0A1B2C"));
const QUuid kOtherLayer = QUuid::fromString(QStringLiteral("0B1C2A6E-3F7B-4B4E-9C1A-2D5E8F0A1B2C"));

// The export session has no row, because assigning it notifies even when the session is the same;
// it has a test of its own below. For the optional fields the current value is std::nullopt, as a
// new state leaves them unset.
INSTANTIATE_TEST_SUITE_P(
    WorkspaceState, WorkspaceStateFields,
    ::testing::Values(
        FieldWrite{"selection", &WorkspaceState::selectionChanged,
                   [](WorkspaceState& s) { s.setSelection(SidebarItem::atelier); },
                   [](WorkspaceState& s) { s.setSelection(SidebarItem::export_); }},
        FieldWrite{"columnVisibility", &WorkspaceState::columnVisibilityChanged,
                   [](WorkspaceState& s) { s.setColumnVisibility(ColumnVisibility::all); },
                   [](WorkspaceState& s) { s.setColumnVisibility(ColumnVisibility::detailOnly); }},
        FieldWrite{"showInspector", &WorkspaceState::showInspectorChanged,
                   [](WorkspaceState& s) { s.setShowInspector(true); },
                   [](WorkspaceState& s) { s.setShowInspector(false); }},
        FieldWrite{"showLayers", &WorkspaceState::showLayersChanged,
                   [](WorkspaceState& s) { s.setShowLayers(true); },
                   [](WorkspaceState& s) { s.setShowLayers(false); }},
        FieldWrite{"canvasSelection", &WorkspaceState::canvasSelectionChanged,
                   [](WorkspaceState& s) { s.setCanvasSelection(CanvasSelection::window()); },
                   [](WorkspaceState& s) { s.setCanvasSelection(std::nullopt); }},
        FieldWrite{"tool", &WorkspaceState::toolChanged,
                   [](WorkspaceState& s) { s.setTool(CanvasTool::select); },
                   [](WorkspaceState& s) { s.setTool(CanvasTool::arrow); }},
        FieldWrite{"zoom", &WorkspaceState::zoomChanged, [](WorkspaceState& s) { s.setZoom(1.0); },
                   [](WorkspaceState& s) { s.setZoom(0.67); }},
        FieldWrite{"previewDark", &WorkspaceState::previewDarkChanged,
                   [](WorkspaceState& s) { s.setPreviewDark(false); },
                   [](WorkspaceState& s) { s.setPreviewDark(true); }},
        FieldWrite{"showGuides", &WorkspaceState::showGuidesChanged,
                   [](WorkspaceState& s) { s.setShowGuides(true); },
                   [](WorkspaceState& s) { s.setShowGuides(false); }},
        FieldWrite{"renamingLayer", &WorkspaceState::renamingLayerChanged,
                   [](WorkspaceState& s) { s.setRenamingLayer(std::nullopt); },
                   [](WorkspaceState& s) { s.setRenamingLayer(kLayer); }},
        FieldWrite{"pendingQuickCreateApp", &WorkspaceState::pendingQuickCreateAppChanged,
                   [](WorkspaceState& s) { s.setPendingQuickCreateApp(std::nullopt); },
                   [](WorkspaceState& s) { s.setPendingQuickCreateApp(QStringLiteral("/Apps/Tool.app")); }},
        FieldWrite{"pendingValidationURL", &WorkspaceState::pendingValidationURLChanged,
                   [](WorkspaceState& s) { s.setPendingValidationURL(std::nullopt); },
                   [](WorkspaceState& s) { s.setPendingValidationURL(QStringLiteral("/tmp/Tool.dmg")); }},
        FieldWrite{"statusMessage", &WorkspaceState::statusMessageChanged,
                   [](WorkspaceState& s) { s.setStatusMessage(std::nullopt); },
                   [](WorkspaceState& s) { s.setStatusMessage(QStringLiteral("Exported")); }}),
    [](const ::testing::TestParamInfo<FieldWrite>& info) { return std::string(info.param.field); });

// What happens in the window after a status message was shown, and whether the message gives
// way to it.
struct MessageCase {
    const char* name;
    // Receives the timer as well as the state, because running out of time is one of the things
    // that can happen to a message.
    std::function<void(WorkspaceState&, test::ManualTimer&)> then;
    // The message expected afterwards; std::nullopt means that it is gone.
    std::optional<QString> shown;
};

// Found by gtest through argument-dependent lookup. Without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

class StatusMessageLifetime : public ::testing::TestWithParam<MessageCase> {};

TEST_P(StatusMessageLifetime, GivesWayWhenTheWindowMovesOnOrAfterAFewSeconds) {
    // Owned by the state from the next line on; the raw pointer serves to inspect and fire it
    // while the state lives.
    auto* timer = new test::ManualTimer;
    WorkspaceState state(SidebarItem::atelier, std::unique_ptr<CoalescingTimer>(timer));
    // Showing a message is what starts the timer, so the delay and the pending callback are
    // checked before the case acts.
    state.setStatusMessage(QStringLiteral("The app could not be found."));
    EXPECT_EQ(timer->lastDelay, WorkspaceState::kStatusMessageLifetime);
    EXPECT_TRUE(timer->isPending());
    GetParam().then(state, *timer);
    EXPECT_EQ(state.statusMessage(), GetParam().shown);
    // A message that is gone has no lifetime left to run out.
    EXPECT_EQ(timer->isPending(), GetParam().shown.has_value());
}

// Three cases clear the message and three leave one standing. Choosing another page clears it,
// while choosing atelier again, the page already shown, does not: what counts is the change, not
// the call. Passing nullptr to setExport clears it even though no session was held. With the newer
// message one timer must still be pending, now for the new text.
INSTANTIATE_TEST_SUITE_P(
    WorkspaceState, StatusMessageLifetime,
    ::testing::Values(
        MessageCase{"aFewSecondsPass", [](WorkspaceState&, test::ManualTimer& timer) { timer.fire(); },
                    std::nullopt},
        MessageCase{"anotherPageIsShown",
                    [](WorkspaceState& s, test::ManualTimer&) { s.setSelection(SidebarItem::export_); },
                    std::nullopt},
        MessageCase{"theSessionIsClearedByDone",
                    [](WorkspaceState& s, test::ManualTimer&) { s.setExport(nullptr); }, std::nullopt},
        MessageCase{
            "aNewerMessageTakesItsPlace",
            [](WorkspaceState& s, test::ManualTimer&) { s.setStatusMessage(QStringLiteral("Newer")); },
            QStringLiteral("Newer")},
        MessageCase{"theShownPageIsChosenAgain",
                    [](WorkspaceState& s, test::ManualTimer&) { s.setSelection(SidebarItem::atelier); },
                    QStringLiteral("The app could not be found.")},
        MessageCase{"theCanvasChanges",
                    [](WorkspaceState& s, test::ManualTimer&) {
                        // Zooming and selecting on the canvas happen within the same page, so
                        // neither of them ends the message.
                        s.setZoom(2);
                        s.setCanvasSelection(CanvasSelection::background());
                    },
                    QStringLiteral("The app could not be found.")}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

TEST(WorkspaceState, AStatusMessageGivesWayToASessionsLine) {
    WorkspaceState state(SidebarItem::atelier);
    state.setStatusMessage(QStringLiteral("The app could not be found."));
    // The build function returns at once; the test needs a session to assign, not a result.
    const auto session = std::make_shared<ExportSession>(
        BuildRequest{}, ExportSession::Purpose::finderPreview, nullptr,
        [](const BuildRequest&, BuildEventStream&, const CancellationToken&) { return BuildResult{}; });
    state.setExport(session);
    // Checked right after the assignment, so the message goes because of the session and not
    // because its lifetime ran out.
    EXPECT_FALSE(state.statusMessage());
    // The session finishes on its own time even with an empty build, so the test stays until then
    // and leaves nothing running for the next one.
    ASSERT_TRUE(test::waitUntil([&] { return session->finishedAt().has_value(); }));
}

// The table covers this field with the window selection and no selection; here the value carries a
// layer id, which has to take part in the comparison.
TEST(WorkspaceState, SelectingTheSameLayerAgainNotifiesNobody) {
    WorkspaceState state(SidebarItem::atelier);
    state.setCanvasSelection(CanvasSelection::layer(kLayer));
    QSignalSpy spy(&state, &WorkspaceState::canvasSelectionChanged);
    state.setCanvasSelection(CanvasSelection::layer(kLayer));
    EXPECT_EQ(spy.count(), 0);
    // Still a layer selection, only with another id, and that must count as a change.
    state.setCanvasSelection(CanvasSelection::layer(kOtherLayer));
    EXPECT_EQ(spy.count(), 1);
}

TEST(WorkspaceState, EveryAssignmentOfTheExportSessionNotifiesAlsoOfTheSameSession) {
    WorkspaceState state(SidebarItem::export_);
    QSignalSpy spy(&state, &WorkspaceState::exportChanged);
    // The state only holds the session; its build does nothing.
    const auto session = std::make_shared<ExportSession>(
        BuildRequest{}, ExportSession::Purpose::export_, nullptr,
        [](const BuildRequest&, BuildEventStream&, const CancellationToken&) { return BuildResult{}; });
    state.setExport(session);
    // The same pointer again. The other setters would stay silent here, so adding their equality
    // check to setExport would break this test.
    state.setExport(session);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(state.export_(), session);
    // The build holds its output until it ends: the next test's builds would find it busy.
    ASSERT_TRUE(test::waitUntil([&] { return session->finishedAt().has_value(); }));
}

// One build per window: while the window's session runs, whatever its purpose, no start gets
// through, and the running session stays the window's with its Cancel.
TEST(WorkspaceState, ASecondStartIsRefusedWhileTheWindowsBuildRuns) {
    WorkspaceState state(SidebarItem::export_);
    QSignalSpy running(&state, &WorkspaceState::buildRunningChanged);
    // This build does not end by itself, which guarantees that it is still running when the second
    // start arrives.
    test::ScriptedBuild preview({}, test::ScriptedBuild::Ending::waitForCancel);
    // Returns a factory, not a session, since startBuild decides whether a session gets made. The
    // build is captured by reference and must outlive the factory.
    const auto start = [](const test::ScriptedBuild& build, ExportSession::Purpose purpose) {
        return [&build, purpose] {
            return std::make_shared<ExportSession>(BuildRequest{}, purpose, nullptr, build.function());
        };
    };

    ASSERT_TRUE(state.startBuild(start(preview, ExportSession::Purpose::finderPreview)));
    const std::shared_ptr<ExportSession> first = state.export_();
    ASSERT_TRUE(first);
    EXPECT_TRUE(state.buildRunning());
    // One signal for going from idle to running; the refused start below must add none.
    EXPECT_EQ(running.count(), 1);

    bool madeASecond = false;
    // The factory only sets a flag and returns an empty pointer. It must never be called, because
    // making a session is what would start its build.
    EXPECT_FALSE(state.startBuild([&] {
        madeASecond = true;
        return std::shared_ptr<ExportSession>();
    }));
    EXPECT_FALSE(madeASecond) << "a refused start makes no session, so no second build starts";
    EXPECT_EQ(state.export_(), first);
    // Whatever asked, the window says why nothing started.
    EXPECT_EQ(state.statusMessage(), QStringLiteral("A build is running in this window."));

    preview.allowAll();
    first->cancel();
    // Cancelling takes effect later, so the phase is read only once the window reports that the
    // build has ended.
    ASSERT_TRUE(test::waitUntil([&] { return !state.buildRunning(); }));
    EXPECT_EQ(first->phase(), ExportSession::Phase::cancelled());
    // One signal for the start and one for the end. The second build adds another pair, hence 4 at
    // the end of the test.
    EXPECT_EQ(running.count(), 2);

    test::ScriptedBuild export_({}, test::ScriptedBuild::Ending::succeed);
    export_.allowAll();
    // The same kind of call that was refused above now gets through, which shows that the end of
    // the first build frees the window.
    EXPECT_TRUE(state.startBuild(start(export_, ExportSession::Purpose::export_)));
    EXPECT_NE(state.export_(), first);
    // Besides the final count, this wait keeps the scripted build alive until its session is done:
    // export_ is declared after state and destroyed before it.
    ASSERT_TRUE(test::waitUntil([&] { return !state.buildRunning(); }));
    EXPECT_EQ(running.count(), 4);
}

// A start that plans in a nested event loop (a save dialog) can find another build started by
// then: the later session gives way, and the running one stays the window's.
TEST(WorkspaceState, AStartOvertakenWhilePlanningGivesWay) {
    WorkspaceState state(SidebarItem::export_);
    test::ScriptedBuild running({}, test::ScriptedBuild::Ending::waitForCancel);
    test::ScriptedBuild late({}, test::ScriptedBuild::Ending::waitForCancel);
    std::shared_ptr<ExportSession> first;
    std::shared_ptr<ExportSession> overtaken;
    // Two files, so that the later build is not refused for the output the other one holds.
    BuildRequest preview;
    preview.outputURL = QStringLiteral("/tmp/Preview.dmg");
    BuildRequest export_;
    export_.outputURL = QStringLiteral("/tmp/Export.dmg");

    // The inner start runs inside the outer one's factory. At that moment the outer start has
    // found the window idle but has no session yet, so the inner one succeeds. When the factory
    // returns, the window is busy, so startBuild has to look again after the factory and not only
    // before it.
    EXPECT_FALSE(state.startBuild([&] {
        // While this start plans, another one gets through.
        EXPECT_TRUE(state.startBuild([&] {
            first = std::make_shared<ExportSession>(preview, ExportSession::Purpose::finderPreview, nullptr,
                                                    running.function());
            return first;
        }));
        // Unlike in the test before, the losing session really exists by now, so it is not enough
        // to return false: the session also has to be stopped.
        overtaken = std::make_shared<ExportSession>(export_, ExportSession::Purpose::export_, nullptr,
                                                    late.function());
        return overtaken;
    }));
    // The outer start returns last, yet it must not replace the session that got in first.
    EXPECT_EQ(state.export_(), first);
    EXPECT_EQ(state.statusMessage(), WorkspaceState::buildRunningText());
    late.allowAll();
    // Nobody in this test cancels the overtaken session, so reaching this phase proves that
    // startBuild did.
    ASSERT_TRUE(test::waitUntil([&] { return overtaken->phase() == ExportSession::Phase::cancelled(); }));

    // Only ends the build that won, so that it does not run on after the test.
    running.allowAll();
    first->cancel();
    ASSERT_TRUE(test::waitUntil([&] { return !state.buildRunning(); }));
}

// Zoom In and Zoom Out go to the neighbouring step, from a quarter to four times; a zoom within a
// thousandth of a step counts as that step. The rows at the steps pin the steps themselves.
TEST(ZoomSteps, StepToTheNeighbouringStep) {
    struct Case {
        const char* name;
        // The current zoom, then the expected results of zooming in and out from it.
        double zoom, in, out;
    };
    for (const Case& c : {
             // At either end the zoom is returned as it is, not moved onto the step: 0.2505 counts
             // as 0.25, so zooming in gives 0.33, but zooming out finds nothing smaller and keeps
             // 0.2505. Likewise 5 stays 5 on the way in and drops to 4 on the way out. The
             // tolerance also matters between the ends: 0.3305 counts as 0.33 and zooms out to
             // 0.25, whereas 0.3, which is near no step, goes to its neighbours 0.33 and 0.25.
             Case{"the smallest step", 0.25, 0.33, 0.25},
             Case{"a third", 0.33, 0.5, 0.25},
             Case{"a half", 0.5, 0.67, 0.33},
             Case{"two thirds", 0.67, 0.75, 0.5},
             Case{"three quarters", 0.75, 1, 0.67},
             Case{"actual size", 1, 1.25, 0.75},
             Case{"one and a quarter", 1.25, 1.5, 1},
             Case{"one and a half", 1.5, 2, 1.25},
             Case{"twice", 2, 3, 1.5},
             Case{"three times", 3, 4, 2},
             Case{"the largest step", 4, 4, 3},
             Case{"between two steps", 0.3, 0.33, 0.25},
             Case{"just above a step", 1.1, 1.25, 1},
             Case{"above the largest step", 5, 5, 4},
             Case{"within a thousandth above the smallest", 0.2505, 0.33, 0.2505},
             Case{"within a thousandth below the largest", 3.9995, 3.9995, 3},
             Case{"within a thousandth above a third", 0.3305, 0.5, 0.25},
         }) {
        // Adds the row's name to a failure, which would otherwise show just two numbers from a
        // shared line.
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(ZoomSteps::zoomedIn(c.zoom), c.in);
        EXPECT_DOUBLE_EQ(ZoomSteps::zoomedOut(c.zoom), c.out);
    }
}

TEST(CanvasSelection, ComparesByCaseAndLayerID) {
    EXPECT_EQ(CanvasSelection::layer(kLayer), CanvasSelection::layer(kLayer));
    EXPECT_NE(CanvasSelection::layer(kLayer), CanvasSelection::layer(kOtherLayer));
    EXPECT_NE(CanvasSelection::appIcon(), CanvasSelection::applications());
    EXPECT_NE(CanvasSelection::window(), CanvasSelection::background());
    // Equal selections must have equal hashes to work as keys in a QHash or QSet. Nothing is
    // asserted about different selections, since their hashes may collide.
    EXPECT_EQ(qHash(CanvasSelection::layer(kLayer)), qHash(CanvasSelection::layer(kLayer)));
    EXPECT_EQ(CanvasSelection::layer(kLayer).layerID(), kLayer);
}

TEST(CanvasTool, RawValuesTitlesAndShortcuts) {
    QStringList rows;
    // Follows the order of allCases, so the comparison below also pins the order of the tools, and
    // a new tool fails until it gets a row.
    for (const CanvasTool tool : allCases<CanvasTool>())
        rows << rawValue(tool) + QLatin1Char('|') + title(tool) + QLatin1Char('|') + shortcut(tool);
    EXPECT_EQ(rows, (QStringList{"select|Select|v", "text|Text|t", "rectangle|Rectangle|r",
                                 "ellipse|Ellipse|o", "line|Line|l", "arrow|Arrow|a", "image|Image|i"}));
    EXPECT_EQ(enumFromRawValue<CanvasTool>(QStringLiteral("ellipse")), CanvasTool::ellipse);
    // "Select" is the title and "select" the raw value: parsing is case-sensitive and does not
    // accept titles.
    EXPECT_FALSE(enumFromRawValue<CanvasTool>(QStringLiteral("Select")));
}

TEST(SidebarItem, RawValuesTitlesSymbolsAndSections) {
    QStringList rows;
    for (const SidebarItem item : allCases<SidebarItem>()) {
        // The columns are raw value, title, mode title, symbol and section. Title and mode title
        // can differ: atelier is "Creative Atelier" in one and "Design" in the other.
        rows << QStringList{rawValue(item), title(item), modeTitle(item), symbol(item),
                            rawValue(section(item))}
                    .join(QLatin1Char('|'));
    }
    EXPECT_EQ(rows, (QStringList{
                        "home|Home|Home|house|workspace",
                        "recent|Recent Projects|Recent Projects|clock|workspace",
                        "templates|Templates|Templates|square.grid.2x2|workspace",
                        "quickCreate|Quick Create|Quick Create|bolt|create",
                        "atelier|Creative Atelier|Design|paintbrush.pointed|create",
                        "export|Export|Export|square.and.arrow.up|distribution",
                        "signing|Signing & Notarization|Sign & Notarize|checkmark.seal|distribution",
                        "validation|Validation|Validate|checklist|distribution",
                        "backgrounds|Backgrounds|Backgrounds|photo.on.rectangle|library",
                        "assets|Assets|Assets|photo.stack|library",
                        "presets|Saved Presets|Saved Presets|slider.horizontal.3|library",
                        "settings|Settings|Settings|gearshape|system",
                        "help|Help|Help|questionmark.circle|system",
                    }));
    // Both sides are turned into vectors so that a failure prints the items; the order of the
    // modes counts as well as their number.
    EXPECT_EQ(std::vector<SidebarItem>(kProjectModes.begin(), kProjectModes.end()),
              (std::vector<SidebarItem>{SidebarItem::atelier, SidebarItem::export_, SidebarItem::signing,
                                        SidebarItem::validation}));
}

TEST(SidebarItem, ParsesOnlyTheThirteenRawValues) {
    EXPECT_EQ(enumFromRawValue<SidebarItem>(QStringLiteral("atelier")), SidebarItem::atelier);
    EXPECT_EQ(enumFromRawValue<SidebarItem>(QStringLiteral("export")), SidebarItem::export_);
    // Near misses, one of each kind: empty text, the enumerator's C++ spelling, a title, and a
    // mode title in lower case.
    for (const char* text : {"", "export_", "Home", "design"})
        EXPECT_FALSE(enumFromRawValue<SidebarItem>(QString::fromLatin1(text))) << text;
}

TEST(SidebarSection, RawValuesTitlesAndItems) {
    QStringList rows;
    for (const SidebarSection section : allCases<SidebarSection>()) {
        QStringList row{rawValue(section), title(section)};
        // The number of items varies, so a row is as long as its section: two fixed columns, then
        // the raw values in the order items() gives them.
        for (const SidebarItem item : items(section))
            row << rawValue(item);
        rows << row.join(QLatin1Char('|'));
    }
    // The same grouping as the last column of the SidebarItem table, seen from the section's side.
    // Moving an item to another section means changing both tables, which keeps section() and
    // items() in agreement.
    EXPECT_EQ(rows,
              (QStringList{"workspace|Workspace|home|recent|templates", "create|Create|quickCreate|atelier",
                           "distribution|Distribution|export|signing|validation",
                           "library|Library|backgrounds|assets|presets", "system|System|settings|help"}));
}

} // namespace
} // namespace vantle
