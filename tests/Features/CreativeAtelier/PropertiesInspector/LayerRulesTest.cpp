/*
 * Checks the rules behind a layer properties panel: how slider values become text, how a layer is
 * centred, and how edits to text, names, shapes and images reach the project and its undo history.
 * The label, alignment and shape style checks mostly run tables of input and expected output
 * against plain values. The rest build a fixture holding a project, an editor and a timer, make
 * edits through LayerEdits, SliderEdit or ImageReplacement, then read the project and the list of
 * recorded step names. Edits that wait for a pause in typing reach that list once the test fires
 * the timer or another edit closes their group, so the order of edit, fire, commit and undo
 * matters.
 */
#include "Features/CreativeAtelier/PropertiesInspector/ImageReplacement.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerAlignment.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerInspectorFixture.h"
#include "Features/CreativeAtelier/PropertiesInspector/ShapeStyleEdits.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderEdit.h"
#include "Features/CreativeAtelier/PropertiesInspector/SliderLabel.h"

#include <QUuid>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vantle {
namespace {

using test::LayerInspectorFixture;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// NaN compares unequal even to itself, so the tests compare the label text or the layer frame that
// results from it, not the NaN.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values a hair away from a whole number count as that number; everything else is cut towards
// zero. In doubles 0.29 * 100 is 28.999999999999996, which plain truncation would show as 28,
// while 0.289 * 100 is about 28.9 and must stay 28.
TEST(SliderLabel, SnapsBinaryNoiseToTheWholeNumberBeforeTruncating) {
    struct Row {
        QString text;
        QString expected;
    };
    // The rows also fix how narrow the snap is: 179.9999999999 becomes 180° but 179.99 stays 179°.
    // A negative value that shortens to zero loses its sign, so -0.4 reads 0 and -0.04 reads 0.0.
    // 1e20 lies beyond the range of a 64-bit integer, so the text cannot come from a cast to one.
    // NaN and the infinities get symbols of their own.
    const Row rows[] = {
        // Stored factors as the sliders show them: × 100.
        {SliderLabel::percent(0.29 * 100), QStringLiteral("29%")},
        {SliderLabel::percent(0.289 * 100), QStringLiteral("28%")},
        {SliderLabel::percent(0.5 * 100), QStringLiteral("50%")},
        {SliderLabel::percent(1.13 * 100), QStringLiteral("113%")},
        {SliderLabel::percent(1.14 * 100), QStringLiteral("114%")},
        {SliderLabel::percent(1.15 * 100), QStringLiteral("115%")},
        {SliderLabel::percent(1.16 * 100), QStringLiteral("116%")},
        {SliderLabel::wholePart(0.29 * 100), QStringLiteral("29")},
        {SliderLabel::wholePart(-0.29 * 100), QStringLiteral("-29")},
        {SliderLabel::wholePart(0.57 * 100), QStringLiteral("57")},
        {SliderLabel::wholePart(-0.57 * 100), QStringLiteral("-57")},
        {SliderLabel::wholePart(0.58 * 100), QStringLiteral("58")},
        {SliderLabel::wholePart(-0.58 * 100), QStringLiteral("-58")},
        {SliderLabel::wholePart(-0.35 * 100), QStringLiteral("-35")},
        {SliderLabel::wholePart(0.005 * 100), QStringLiteral("0")},
        {SliderLabel::wholePart(-0.4), QStringLiteral("0")},
        {SliderLabel::wholePart(0.2 * 100), QStringLiteral("20")},
        {SliderLabel::degrees(-12.7), QStringLiteral("-12°")},
        {SliderLabel::degrees(45), QStringLiteral("45°")},
        {SliderLabel::degrees(179.9999999999), QStringLiteral("180°")},
        {SliderLabel::degrees(179.99), QStringLiteral("179°")},
        {SliderLabel::wholePart(1e20), QStringLiteral("100000000000000000000")},
        {SliderLabel::percent(kNaN), QStringLiteral("—%")},
        {SliderLabel::wholePart(kInfinity), QStringLiteral("∞")},
        {SliderLabel::wholePart(-kInfinity), QStringLiteral("-∞")},
        {SliderLabel::oneDecimal(3), QStringLiteral("3.0")},
        {SliderLabel::oneDecimal(2.5), QStringLiteral("2.5")},
        {SliderLabel::oneDecimal(4.5), QStringLiteral("4.5")},
        {SliderLabel::oneDecimal(1.5), QStringLiteral("1.5")},
        {SliderLabel::oneDecimal(-2), QStringLiteral("-2.0")},
        {SliderLabel::oneDecimal(-0.04), QStringLiteral("0.0")},
        {SliderLabel::oneDecimal(kNaN), QStringLiteral("—")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.text, row.expected);
}

// The expected numbers fit a 640 by 400 window. A width of 101 leaves (640 - 101) / 2 = 269.5,
// which goes to 270; a width of 643 leaves -1.5, which goes to -2 and not -1. Rounding with
// floor(x + 0.5) would pass the first and fail the second.
TEST(LayerAlignment, CentresTheUnrotatedFrameRoundingHalvesAwayFromZero) {
    struct Row {
        const char* what;
        CanvasRect frame;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing. A lambda with a capture would not compile here, so whatever a row needs has to
        // come in through the two parameters.
        void (*align)(DesignLayer&, const DMGProject&);
        CanvasRect expected;
    };
    const auto centerH = [](DesignLayer& l, const DMGProject& p) {
        LayerAlignment::centerHorizontally(l, p.window);
    };
    const auto centerV = [](DesignLayer& l, const DMGProject& p) {
        LayerAlignment::centerVertically(l, p.window);
    };
    // The expected frames put the midpoint of the two icons at (320, 192). A 120 by 80 layer
    // starts at 320 - 60 = 260 and 192 - 40 = 152; one of 121 by 81 gives 259.5 and 151.5, which
    // round to the same corner.
    const auto between = [](DesignLayer& l, const DMGProject& p) {
        LayerAlignment::centerBetweenIcons(l, p.appItem.center, p.applicationsItem.center);
    };
    const Row rows[] = {
        {"101 wide", {5, 7, 101, 30}, centerH, {270, 7, 101, 30}},
        {"643 wide", {5, 7, 643, 30}, centerH, {-2, 7, 643, 30}},
        {"640 wide", {5, 7, 640, 30}, centerH, {0, 7, 640, 30}},
        {"81 high", {5, 7, 30, 81}, centerV, {5, 160, 30, 81}},
        {"403 high", {5, 7, 30, 403}, centerV, {5, -2, 30, 403}},
        {"between icons", {5, 7, 120, 80}, between, {260, 152, 120, 80}},
        {"between icons, odd size", {5, 7, 121, 81}, between, {260, 152, 121, 81}},
    };
    LayerInspectorFixture f;
    for (const Row& row : rows) {
        DesignLayer layer;
        layer.frame = row.frame;
        // The angle must neither change nor enter the sum: centring works on the frame as stored,
        // not on the box the turned layer covers.
        layer.rotation = 30;
        row.align(layer, f.project);
        EXPECT_EQ(layer.frame, row.expected) << row.what;
        EXPECT_EQ(layer.rotation, 30) << row.what;
    }
}

TEST(LayerAlignment, AWindowOfNoFiniteSizeLeavesTheCoordinateAlone) {
    for (const double size : {kInfinity, -kInfinity, kNaN}) {
        WindowSettings window;
        window.width = size;
        window.height = size;
        DesignLayer layer;
        layer.frame = {12, 34, 100, 50};
        LayerAlignment::centerHorizontally(layer, window);
        LayerAlignment::centerVertically(layer, window);
        // Each point has one non-finite coordinate, on opposite axes, so the midpoint is
        // non-finite both across and down and neither x nor y may be written.
        LayerAlignment::centerBetweenIcons(layer, {size, 0}, {0, size});
        EXPECT_EQ(layer.frame, (CanvasRect{12, 34, 100, 50})) << size;
    }
}

// An edit that leaves the layer equal to what it was adds nothing to the undo history. The x of
// 270 is already the centred position for a width of 101, so the alignment runs and writes the
// same value.
TEST(LayerAlignment, AnAlreadyCentredLayerRecordsNoStep) {
    LayerInspectorFixture f;
    const QUuid id = f.add(LayerContent::text({}), {270, 10, 101, 20});
    LayerEdits(f.editor, id).change("Align Layer", [&](DesignLayer& layer) {
        LayerAlignment::centerHorizontally(layer, f.project.window);
    });
    EXPECT_TRUE(f.steps().isEmpty());
}

TEST(LayerEdits, EditsReachOnlyTheFirstLayerOfTheirIDAndOnlyItsOwnKindOfContent) {
    LayerInspectorFixture f;
    const QUuid text = f.addText(QStringLiteral("Hello"));
    const QUuid shape = f.addShape();
    // The text was added before the shape, so first() is the text. The copy lands at index 2,
    // behind the shape, and an edit by id must stop at index 0.
    DesignLayer twin = f.project.layers.first();
    f.project.layers.append(twin); // a hand-edited file with two layers of one id

    // With false as the second argument the edit becomes a step at once; the timer is not fired in
    // this test, yet the step is in the list at the end.
    LayerEdits(f.editor, text).setText("Edit Text", false, [](TextStyle& s) {
        s.text = QStringLiteral("Bye");
    });
    EXPECT_EQ(f.project.layers.at(0).content.asText()->text, QStringLiteral("Bye"));
    EXPECT_EQ(f.project.layers.at(2).content.asText()->text, QStringLiteral("Hello"));

    // A text edit aimed at a shape, an arrow edit at a text, an edit of a layer that is gone.
    const DMGProject before = f.project;
    LayerEdits(f.editor, shape).setText("Edit Text", false, [](TextStyle& s) { s.size = 99; });
    LayerEdits(f.editor, text).setArrow("Arrow Head", false, [](ArrowStyle& s) { s.dashed = true; });
    LayerEdits(f.editor, QUuid::createUuid()).change("Move Layer", [](DesignLayer& l) { l.frame.x = 1; });
    EXPECT_EQ(f.project, before);
    // One entry, from the first edit: an edit that misses its target leaves no empty step behind.
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Edit Text")});
}

// With true as the second argument, edits of the same name join one open group until the timer
// fires. Three keystrokes, a pause, one more keystroke and a pause give two steps, not four and
// not one, even though both carry the same name.
TEST(LayerEdits, TypingUnderOneNameIsOneStepPerPause) {
    LayerInspectorFixture f;
    const QUuid id = f.addText(QString());
    const LayerEdits edits(f.editor, id);
    for (const char* text : {"D", "Dr", "Dra"})
        edits.setText("Edit Text", true, [&](TextStyle& s) { s.text = QString::fromLatin1(text); });
    f.timer->fire();
    edits.setText("Edit Text", true, [](TextStyle& s) { s.text = QStringLiteral("Drag"); });
    f.timer->fire();
    EXPECT_EQ(f.steps(), (QStringList{QStringLiteral("Edit Text"), QStringLiteral("Edit Text")}));
    // The first undo takes back the change to "Drag" and the second the whole run up to "Dra",
    // which returns to the empty start text.
    f.editor.undo();
    f.editor.undo();
    EXPECT_EQ(f.layer(id)->content.asText()->text, QString());
}

// Spaces, tabs and an empty name are kept without trimming. A step is counted by comparing the end
// of the typing with its start: the layer begins as "Layer 1", so clearing it and typing "Layer 1"
// again records 0 steps.
TEST(LayerEdits, ANameIsStoredExactlyAsTypedEvenEmpty) {
    struct Row {
        QStringList keystrokes;
        QString stored;
        int steps;
    };
    const Row rows[] = {
        {{QStringLiteral(" "), QStringLiteral(" L"), QStringLiteral(" Lo ")}, QStringLiteral(" Lo "), 1},
        {{QStringLiteral("Layer 1 "), QStringLiteral("Layer 1 \t")}, QStringLiteral("Layer 1 \t"), 1},
        {{QStringLiteral("Layer"), QString()}, QString(), 1},
        {{QString(), QStringLiteral("Layer 1")}, QStringLiteral("Layer 1"), 0},
        {{QStringLiteral("Layer 1")}, QStringLiteral("Layer 1"), 0},
    };
    for (const Row& row : rows) {
        // A new fixture for each row keeps the step count and the starting name independent of the
        // rows before it.
        LayerInspectorFixture f;
        const QUuid id = f.addText();
        const LayerEdits edits(f.editor, id);
        for (const QString& typed : row.keystrokes)
            edits.typeName(typed);
        f.timer->fire();
        EXPECT_EQ(f.layer(id)->name, row.stored) << row.keystrokes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(f.steps().size(), row.steps);
        // The emptiness test must come first, since constLast() may not be called on an empty
        // list, and two rows record no step.
        EXPECT_TRUE(f.steps().isEmpty() || f.steps().constLast() == QStringLiteral("Rename Layer"));
    }
}

// live() applies each value to the project straight away, while commit() closes the drag as a
// single step and gives it its name. Undo must return to 2, the thickness before the drag, and not
// to 2.5, the first value the drag wrote.
TEST(SliderEdit, ADragIsOneStepNamedByTheSliderAndUndoRestoresItsStart) {
    LayerInspectorFixture f;
    const QUuid id = f.addArrow();
    const LayerEdits edits(f.editor, id);
    SliderEdit slider(f.editor);
    for (const double thickness : {2.5, 4.0, 6.0})
        slider.live([&](DMGProject& p) {
            // Inside live() the change goes through the static applyTo on the project handed in,
            // because the slider does the grouping here.
            LayerEdits::applyTo(p, id, [&](DesignLayer& l) { l.content.asArrow()->thickness = thickness; });
        });
    slider.commit(QStringLiteral("Arrow Thickness"));
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Arrow Thickness")});
    f.editor.undo();
    EXPECT_EQ(f.layer(id)->content.asArrow()->thickness, 2);
}

TEST(SliderEdit, CommitsOnlyAGroupItOpened) {
    LayerInspectorFixture f;
    const QUuid id = f.addText();
    const LayerEdits edits(f.editor, id);
    SliderEdit opacity(f.editor);

    // A rename waits for its pause; a click on the opacity thumb moves nothing.
    edits.typeName(QStringLiteral("Title"));
    // No live() came before, so this slider has no group of its own. The commit must leave the
    // pending rename open and must not record it under the slider's name.
    opacity.commit(QStringLiteral("Layer Opacity"));
    EXPECT_TRUE(f.steps().isEmpty());
    EXPECT_EQ(f.editor.groupName(), QStringLiteral("Rename Layer"));
    f.timer->fire();
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Rename Layer")});

    // A rename waiting, then a real drag: the rename is its own step, the drag another.
    edits.typeName(QStringLiteral("Heading"));
    // The first live() closes the waiting rename before it opens the drag's group, without the
    // timer being fired. Otherwise the typed name and the opacity would share one undo step.
    opacity.live([&](DMGProject& p) { LayerEdits::applyTo(p, id, [](DesignLayer& l) { l.opacity = 0.5; }); });
    opacity.commit(QStringLiteral("Layer Opacity"));
    EXPECT_EQ(f.steps(), (QStringList{QStringLiteral("Rename Layer"), QStringLiteral("Rename Layer"),
                                      QStringLiteral("Layer Opacity")}));
    EXPECT_FALSE(opacity.isOpen());

    // A drag on a layer deleted meanwhile writes nothing and its commit records nothing.
    f.project.layers.clear();
    opacity.live([&](DMGProject& p) { LayerEdits::applyTo(p, id, [](DesignLayer& l) { l.opacity = 0.1; }); });
    opacity.commit(QStringLiteral("Layer Opacity"));
    EXPECT_EQ(f.steps().size(), 3);
    // The drag opened a group even though it found no layer, and the commit has to close it; a
    // group left open could take in later edits.
    EXPECT_EQ(f.editor.openGroup(), ProjectEditor::Group::none);
}

// Turning a fill or stroke on supplies a default colour only where there is none, so switching on
// a fill that is already red keeps the red and its 0.5 alpha. Picking a colour while the fill or
// stroke is off leaves it off. An empty optional means off.
TEST(ShapeStyleEdits, SwitchesGiveTheirColourAndWellsChangeOnlyAPresentColour) {
    const RGBAColor blue{0, 0, 1, 1};
    const RGBAColor red{1, 0, 0, 0.5};
    struct Row {
        const char* what;
        std::optional<RGBAColor> fill, stroke;
        void (*edit)(ShapeStyle&);
        std::optional<RGBAColor> fillAfter, strokeAfter;
    };
    const Row rows[] = {
        {"fill on", std::nullopt, blue, [](ShapeStyle& s) { ShapeStyleEdits::setFillOn(s, true); },
         ShapeStyleEdits::kFillOnColor, blue},
        {"fill on when on keeps it", red, blue, [](ShapeStyle& s) { ShapeStyleEdits::setFillOn(s, true); },
         red, blue},
        {"fill off", red, blue, [](ShapeStyle& s) { ShapeStyleEdits::setFillOn(s, false); }, std::nullopt,
         blue},
        {"stroke on", red, std::nullopt, [](ShapeStyle& s) { ShapeStyleEdits::setStrokeOn(s, true); }, red,
         RGBAColor::fromBytes(134, 134, 139)},
        {"stroke off", red, blue, [](ShapeStyle& s) { ShapeStyleEdits::setStrokeOn(s, false); }, red,
         std::nullopt},
        {"fill colour", red, blue,
         [](ShapeStyle& s) {
             ShapeStyleEdits::setFillColor(s, RGBAColor{0, 1, 0, 1});
         },
         RGBAColor{0, 1, 0, 1}, blue},
        {"fill colour while off", std::nullopt, blue,
         [](ShapeStyle& s) {
             ShapeStyleEdits::setFillColor(s, RGBAColor{0, 1, 0, 1});
         },
         std::nullopt, blue},
        {"stroke colour while off", red, std::nullopt,
         [](ShapeStyle& s) {
             ShapeStyleEdits::setStrokeColor(s, RGBAColor{0, 1, 0, 1});
         },
         red, std::nullopt},
    };
    for (const Row& row : rows) {
        ShapeStyle style;
        style.fill = row.fill;
        style.stroke = row.stroke;
        // Width and corner radius get fixed values so that each row can show that its edit touched
        // neither of them.
        style.strokeWidth = 4.5;
        style.cornerRadius = 12;
        row.edit(style);
        EXPECT_EQ(style.fill, row.fillAfter) << row.what;
        EXPECT_EQ(style.stroke, row.strokeAfter) << row.what;
        EXPECT_EQ(style.strokeWidth, 4.5) << row.what;
        EXPECT_EQ(style.cornerRadius, 12) << row.what;
    }
    // Checks the number itself, because the "fill on" row compares against the constant and would
    // pass whatever its value.
    EXPECT_EQ(ShapeStyleEdits::kFillOnColor, (RGBAColor{1, 1, 1, 0.6}));
}

TEST(ImageReplacement, StoresTheBytesUnderANewKeyAndUndoShowsTheOldPicture) {
    LayerInspectorFixture f;
    const QUuid id = f.addImage();
    // Set directly, past the editor, so these values belong to the starting state and add no step.
    // Replacing the picture must keep both of them along with the frame.
    f.project.layers.first().content.asImage()->contentMode = ImageContentMode::fill;
    f.project.layers.first().rotation = 15;
    const DesignLayer before = *f.layer(id);

    ASSERT_TRUE(ImageReplacement::replace(LayerEdits(f.editor, id), QByteArrayLiteral("new picture")));
    const ImageLayerStyle& image = *f.layer(id)->content.asImage();
    // fromString gives a null id for text it cannot parse, so this requires the new key to be
    // written as a valid UUID.
    EXPECT_FALSE(QUuid::fromString(image.assetID).isNull());
    EXPECT_EQ(f.project.assets.value(image.assetID), QByteArrayLiteral("new picture"));
    EXPECT_EQ(image.contentMode, ImageContentMode::fill);
    EXPECT_EQ(f.layer(id)->frame, before.frame);
    EXPECT_EQ(f.layer(id)->rotation, 15);
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Replace Image")});

    // The same bytes again: a second key; the first stays until the project is saved.
    ASSERT_TRUE(ImageReplacement::replace(LayerEdits(f.editor, id), QByteArrayLiteral("new picture")));
    EXPECT_NE(f.layer(id)->content.asImage()->assetID, image.assetID);
    // The old picture plus one entry for each of the two replacements: equal bytes are not merged.
    EXPECT_EQ(f.project.assets.size(), 3);

    f.editor.undo();
    f.editor.undo();
    // Two undos for two replacements. The layer points at its first key again, which works because
    // the old bytes were never taken out of the assets.
    EXPECT_EQ(*f.layer(id), before);
    EXPECT_EQ(f.project.assets.value(QStringLiteral("OLD-PICTURE")), QByteArrayLiteral("old picture"));
}

TEST(ImageReplacement, ALayerGoneOrNoLongerAnImageWhenTheBytesArriveGetsNothing) {
    LayerInspectorFixture f;
    const QUuid image = f.addImage();
    const QUuid text = f.addText();
    // The image was added first, so this removes it and leaves the text as the sole layer. The two
    // calls below then cover an id with no layer and an id whose layer holds another kind of
    // content.
    f.project.layers.removeFirst();
    const DMGProject before = f.project;
    EXPECT_FALSE(ImageReplacement::replace(LayerEdits(f.editor, image), QByteArrayLiteral("late")));
    EXPECT_FALSE(ImageReplacement::replace(LayerEdits(f.editor, text), QByteArrayLiteral("late")));
    EXPECT_EQ(f.project, before);
    EXPECT_TRUE(f.steps().isEmpty());
}

} // namespace
} // namespace vantle
