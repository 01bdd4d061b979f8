/*
 * Checks the inspector's rules on plain project values, with no widget involved: which inspector a
 * selection leads to, how size presets and arrangement edits move the two Finder items, and how
 * numbers become label text. The tests are mostly tables of inputs with exact expected results,
 * run through one loop. Edits change a DMGProject in place, so a copy taken beforehand serves to
 * show what stayed as it was. Inputs that are zero, infinite or not a number get their own rows,
 * because they must not leak into a coordinate or a label.
 */
#include "Features/CreativeAtelier/PropertiesInspector/FinderItemArrangement.h"
#include "Features/CreativeAtelier/PropertiesInspector/InspectorLabelFormat.h"
#include "Features/CreativeAtelier/PropertiesInspector/InspectorTarget.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderLabel.h"
#include "Features/CreativeAtelier/PropertiesInspector/WindowSizePreset.h"
#include "Models/DMGProject.h"

#include <gtest/gtest.h>
#include <limits>

namespace vantle {
namespace {

// Used as input, not as an expected value: NaN is unequal to itself, so EXPECT_EQ against it would
// fail even when both sides hold it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Everything but the window size and the two centres keeps its default, so two projects built with
// the same arguments differ only by what an edit did.
DMGProject projectWith(double width, double height, CanvasPoint app, CanvasPoint link) {
    DMGProject project;
    project.window.width = width;
    project.window.height = height;
    project.appItem.center = app;
    project.applicationsItem.center = link;
    return project;
}

// Looks a preset up by size rather than by position, so the tests that use it don't depend on the
// order of the list. ADD_FAILURE doesn't end the test: an unknown size is reported, and the caller
// goes on with a default-constructed preset.
WindowSizePreset preset(int width, int height) {
    for (const WindowSizePreset& candidate : WindowSizePreset::all()) {
        if (candidate.width == width && candidate.height == height)
            return candidate;
    }
    ADD_FAILURE() << "no preset " << width << " × " << height;
    return {};
}

TEST(InspectorTarget, EachSelectionResolvesToItsHeaderAndInspector) {
    DMGProject project;
    // A shape despite the variable's name, which is why the content kind checked at the end is
    // shape. The copy stored in the project keeps the id that the selections below refer to.
    DesignLayer text = DesignLayer::shape(ShapeKind::rectangle, CanvasRect{0, 0, 10, 10});
    text.name = QStringLiteral("Welcome <b>text</b>");
    project.layers = {text};
    const QUuid gone = QUuid::createUuid();
    using Kind = InspectorTarget::Kind;
    struct Case {
        std::optional<CanvasSelection> selection;
        Kind kind;
        const char* symbol;
        QString title;
    };
    // No selection counts as the window. The last row is a layer id that the project doesn't hold:
    // the kind falls back to window, while the symbol stays the layer's and the title is empty, so
    // header and inspector disagree on purpose.
    for (const Case& c :
         {Case{std::nullopt, Kind::window, "macwindow", "Window"},
          Case{CanvasSelection::window(), Kind::window, "macwindow", "Window"},
          Case{CanvasSelection::background(), Kind::background, "square.fill.on.square.fill", "Background"},
          Case{CanvasSelection::appIcon(), Kind::appIcon, "app.badge", "Application"},
          Case{CanvasSelection::applications(), Kind::applications, "folder", "Applications Link"},
          Case{CanvasSelection::layer(text.id), Kind::layer, "square.on.square", text.name},
          Case{CanvasSelection::layer(gone), Kind::window, "square.on.square", QString()}}) {
        const InspectorTarget target = InspectorTarget::resolve(c.selection, project);
        EXPECT_EQ(target.kind, c.kind) << c.symbol;
        EXPECT_EQ(target.symbol, QString::fromLatin1(c.symbol));
        EXPECT_EQ(target.title, c.title);
    }
    const InspectorTarget layer = InspectorTarget::resolve(CanvasSelection::layer(text.id), project);
    EXPECT_EQ(layer.layerID, text.id);
    EXPECT_EQ(layer.contentKind, LayerContent::Kind::shape);
}

// sameInspector decides whether the target needs another inspector. A new title doesn't count, so
// a rename can't throw away the inspector in which it is being typed; another content kind on the
// same layer id does.
TEST(InspectorTarget, ARenameKeepsTheInspectorAndAnotherKindOfContentReplacesIt) {
    DMGProject project;
    DesignLayer layer = DesignLayer::shape(ShapeKind::ellipse, CanvasRect{0, 0, 10, 10});
    project.layers = {layer};
    const auto selection = CanvasSelection::layer(layer.id);
    const InspectorTarget before = InspectorTarget::resolve(selection, project);
    project.layers[0].name = QStringLiteral("Renamed");
    const InspectorTarget renamed = InspectorTarget::resolve(selection, project);
    EXPECT_EQ(renamed.title, QStringLiteral("Renamed"));
    EXPECT_TRUE(renamed.sameInspector(before));
    project.layers[0].content = LayerContent::text(TextStyle{});
    EXPECT_FALSE(InspectorTarget::resolve(selection, project).sameInspector(before));
    project.layers.clear(); // the layer gone: the window inspector, not the layer's
    EXPECT_FALSE(InspectorTarget::resolve(selection, project).sameInspector(before));
    // The stale layer selection and the window selection carry different symbols, yet they count
    // as the same inspector: the symbol, like the title, belongs to the header.
    EXPECT_TRUE(InspectorTarget::resolve(selection, project)
                    .sameInspector(InspectorTarget::resolve(CanvasSelection::window(), project)));
    // Both Finder items are edited by the same widget class, but they must stay distinct targets,
    // or the pane would keep editing the item selected before.
    EXPECT_FALSE(InspectorTarget::resolve(CanvasSelection::appIcon(), project)
                     .sameInspector(InspectorTarget::resolve(CanvasSelection::applications(), project)));
}

// The order is part of the rule, since the preset menu lists the sizes in this sequence. The
// titles use the multiplication sign, not the letter x.
TEST(WindowSizePreset, SixSizesInOrderWithTheirTitles) {
    QStringList titles;
    for (const WindowSizePreset& p : WindowSizePreset::all())
        titles << p.title();
    EXPECT_EQ(titles,
              (QStringList{"540 × 340", "600 × 380", "640 × 400", "660 × 420", "720 × 450", "800 × 500"}));
}

TEST(WindowSizePreset, MovesBothItemsInProportionRoundedHalfAwayFromZero) {
    struct Case {
        double width, height;
        CanvasPoint app, link;
        int presetWidth, presetHeight;
        CanvasPoint movedApp, movedLink;
    };
    // Each axis scales by new size over old. From 640 to 800 the factor is 1.25, so 173 gives
    // 216.25 → 216 and 467 gives 583.75 → 584. The last two rows keep the size, a factor of 1, and
    // still round: 200.5 → 201, and -10.5 → -11, where rounding half up would give -10.
    for (const Case& c : {
             Case{640, 400, {173, 192}, {467, 192}, 800, 500, {216, 240}, {584, 240}},
             Case{600, 380, {165, 182}, {435, 182}, 540, 340, {149, 163}, {392, 163}}, // 148.5 → 149, 391.5 →
                                                                                       // 392
             Case{640, 400, {160, 200.5}, {480, 200}, 640, 400, {160, 201}, {480, 200}},
             Case{640, 400, {-10.5, 0}, {480, 200}, 640, 400, {-11, 0}, {480, 200}},
         }) {
        DMGProject project = projectWith(c.width, c.height, c.app, c.link);
        DMGProject before = project;
        preset(c.presetWidth, c.presetHeight).apply(project);
        EXPECT_EQ(project.window.width, c.presetWidth);
        EXPECT_EQ(project.window.height, c.presetHeight);
        EXPECT_EQ(project.appItem.center, c.movedApp) << c.app.x;
        EXPECT_EQ(project.applicationsItem.center, c.movedLink) << c.link.x;
        // Nothing else moves.
        before.window = project.window;
        // With the window and both items taken over from the result, the comparison fails if the
        // preset touched any other part of the project.
        before.appItem = project.appItem;
        before.applicationsItem = project.applicationsItem;
        EXPECT_EQ(project, before);
    }
    // The current size with whole centres leaves the project equal: no undo step.
    DMGProject same = projectWith(640, 400, {173, 192}, {467, 192});
    const DMGProject unchanged = same;
    preset(640, 400).apply(same);
    EXPECT_EQ(same, unchanged);
}

TEST(WindowSizePreset, ASizeOfZeroOrNotANumberLeavesThatCoordinateAsItIs) {
    struct Case {
        double width, height;
        CanvasPoint movedApp;
    };
    // The axes are judged apart. With width 0 the x has no finite result and stays 173, while y
    // still scales, 192 × 1.25 = 240. The window takes the preset's size in every row.
    for (const Case& c : {Case{0, 400, {173, 240}}, Case{640, 0, {216, 192}}, Case{kNaN, 400, {173, 240}},
                          Case{640, kInfinity, {216, 0}}, Case{0, 0, {173, 192}}}) {
        DMGProject project = projectWith(c.width, c.height, {173, 192}, {467, 192});
        preset(800, 500).apply(project);
        EXPECT_EQ(project.window.width, 800);
        EXPECT_EQ(project.window.height, 500);
        EXPECT_EQ(project.appItem.center, c.movedApp) << c.width << " × " << c.height;
    }
    // An item at 0 in an infinite window scales by 0: it stays at 0, which is finite.
}

TEST(FinderItemArrangement, CenterAlignAndMirrorMoveTheRightItem) {
    using Edit = void (*)(DMGProject&, bool);
    struct Case {
        const char* name;
        Edit edit;
        // Says which item the edit is made from. Centering moves that item itself; aligning and
        // mirroring hold it still and move the other one.
        bool isApp;
        double width;
        CanvasPoint app, link;
        CanvasPoint movedApp, movedLink;
    };
    // Centering gives half the width unrounded, 641 / 2 = 320.5. Mirroring puts the other item at
    // width minus x and copies the row: 640 - 100 = 540, at y 180. An item at 700 sends its
    // partner to -60, outside the window, and it stays there.
    for (const Case& c : {
             Case{"center, odd width",
                  &FinderItemArrangement::centerItem,
                  true,
                  641,
                  {160, 200},
                  {480, 260},
                  {320.5, 200},
                  {480, 260}},
             Case{"center the link",
                  &FinderItemArrangement::centerItem,
                  false,
                  640,
                  {160, 200},
                  {480, 260},
                  {160, 200},
                  {320, 260}},
             Case{"align rows",
                  &FinderItemArrangement::alignRows,
                  true,
                  640,
                  {160, 200},
                  {480, 260},
                  {160, 200},
                  {480, 200}},
             Case{"align rows from the link",
                  &FinderItemArrangement::alignRows,
                  false,
                  640,
                  {160, 200},
                  {480, 260},
                  {160, 260},
                  {480, 260}},
             Case{"mirror",
                  &FinderItemArrangement::mirrorItems,
                  true,
                  640,
                  {160, 200},
                  {480, 260},
                  {160, 200},
                  {480, 200}},
             Case{"mirror elsewhere",
                  &FinderItemArrangement::mirrorItems,
                  true,
                  640,
                  {100, 180},
                  {480, 260},
                  {100, 180},
                  {540, 180}},
             Case{"mirror from the link",
                  &FinderItemArrangement::mirrorItems,
                  false,
                  640,
                  {100, 180},
                  {480, 260},
                  {160, 260},
                  {480, 260}},
             Case{"mirror outside, not clamped",
                  &FinderItemArrangement::mirrorItems,
                  true,
                  640,
                  {700, 50},
                  {0, 0},
                  {700, 50},
                  {-60, 50}},
         }) {
        DMGProject project = projectWith(c.width, 400, c.app, c.link);
        c.edit(project, c.isApp);
        EXPECT_EQ(project.appItem.center, c.movedApp) << c.name;
        EXPECT_EQ(project.applicationsItem.center, c.movedLink) << c.name;
    }
}

TEST(FinderItemArrangement, AWidthThatIsNotANumberLeavesTheItemsWhereTheyAre) {
    for (double width : {kNaN, kInfinity, -kInfinity}) {
        DMGProject project = projectWith(width, 400, {160, 200}, {480, 260});
        // Both edits run on one project. Neither may write an x taken from a non-finite width, but
        // mirroring still copies the row, so the link's y goes from 260 to 200.
        FinderItemArrangement::centerItem(project, true);
        FinderItemArrangement::mirrorItems(project, true);
        EXPECT_EQ(project.appItem.center, (CanvasPoint{160, 200})) << width;
        EXPECT_EQ(project.applicationsItem.center, (CanvasPoint{480, 200})) << width; // the row still aligns
    }
}

TEST(InspectorLabelFormat, WholePartsAfterSnappingFloatNoise) {
    struct Case {
        QString text;
        const char* expected;
    };
    // Fractions are cut, not rounded: 0.289 is 28%. But 0.29 × 100 comes out just below 29 in
    // floating point, so a value that close to a whole number is snapped first; 28.999 is too far
    // off and stays 28. Degrees cut toward zero, and -0.4 shows no minus sign. For 1e300 four
    // leading digits are enough to show that it is written out rather than overflowing or using an
    // exponent.
    for (const Case& c :
         {Case{InspectorLabelFormat::percent(0.29), "29%"}, Case{InspectorLabelFormat::percent(0.289), "28%"},
          Case{InspectorLabelFormat::percent(0.555), "55%"},
          Case{InspectorLabelFormat::percent(1.13), "113%"},
          Case{InspectorLabelFormat::percent(1.14), "114%"},
          Case{InspectorLabelFormat::percent(1.15), "115%"},
          Case{InspectorLabelFormat::percent(1.16), "116%"}, Case{InspectorLabelFormat::percent(0.57), "57%"},
          Case{InspectorLabelFormat::percent(0.58), "58%"}, Case{InspectorLabelFormat::percent(1), "100%"},
          Case{InspectorLabelFormat::percent(0.28999), "28%"},
          Case{InspectorLabelFormat::percent(kNaN), "—%"}, Case{SliderLabel::degrees(-12.7), "-12°"},
          Case{SliderLabel::degrees(-0.4), "0°"}, Case{SliderLabel::degrees(360), "360°"},
          Case{SliderLabel::degrees(1e300).left(4) + "…", "1000…"},
          Case{InspectorLabelFormat::pointSize(12.5), "12 pt"},
          Case{InspectorLabelFormat::pointSize(16), "16 pt"},
          Case{InspectorLabelFormat::sizeTitle(800, 500), "800 × 500"}}) {
        // The expected texts hold characters outside ASCII, such as ° and ×, so they must be read
        // as UTF-8.
        EXPECT_EQ(c.text, QString::fromUtf8(c.expected));
    }
}

} // namespace
} // namespace vantle
