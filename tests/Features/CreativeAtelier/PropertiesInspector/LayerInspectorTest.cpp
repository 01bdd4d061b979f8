/*
 * Works a LayerInspector as a person would, with keys, clicks and drags on controls found by their
 * accessible names, then compares the project and the names of the undo steps with what should
 * have been recorded. Each test first puts a layer into the project and then opens the inspector.
 * Typed names and texts and picked colours wait for the hand-fired timer before they become a
 * step, while Return, a released slider or a click records one directly. Replacement pictures are
 * read on a thread pool, so those tests wait for a signal or for the stored bytes to change.
 */
#include "Features/CreativeAtelier/PropertiesInspector/LayerInspector.h"

#include "Components/InspectorControls/ColorPicker.h"
#include "Components/InspectorControls/ColorWell.h"
#include "Components/InspectorControls/CommitSlider.h"
#include "Components/InspectorControls/GrowingTextField.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Components/InspectorControls/NumberField.h"
#include "Components/InspectorControls/SegmentedPicker.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "Components/InspectorControls/WheelSafePicker.h"
#include "Features/CreativeAtelier/PropertiesInspector/ImageLayerSection.h"
#include "Features/CreativeAtelier/PropertiesInspector/LayerInspectorFixture.h"
#include "Support/AccessibleText.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace vantle {
namespace {

// A colour dialog that tests drive: it reports the colours it is told to.
class ScriptedPicker : public ColorPicker {
public:
    void open(const QColor&, bool, QWidget*) override { m_open = true; }
    // The flag is cleared before the signal goes out, so a second close(), even one made from a
    // handler of closed(), emits nothing.
    void close() override {
        if (std::exchange(m_open, false))
            Q_EMIT closed();
    }
    bool isOpen() const override { return m_open; }
    // Emits whether or not the dialog is open, which lets a test send a pick that arrives after
    // closing.
    void pick(const QColor& color) { Q_EMIT colorPicked(color); }

private:
    bool m_open = false;
};

// The layer inspector of one layer in a window 260 points wide.
struct InspectorFixture : test::LayerInspectorFixture {
    QWidget window;
    // Declared after `window`, its parent, so it is destroyed first and the window does not delete
    // it a second time.
    std::unique_ptr<LayerInspector> inspector;
    // What the inspector's file chooser answers. The callback reads it when it is called, so a
    // test may set it after open(); null stands for no picture chosen.
    std::optional<QString> chosenPicture;
    // Declared last, so it is destroyed first: its destructor waits for running reads while the
    // inspector and the editor still exist.
    QThreadPool workers; // the window's pool: pictures are read here

    void open(const QUuid& id) {
        // Without this the new inspector would be built while the old one still sits in the
        // window. Pointers to controls of the old inspector are dead from here on.
        inspector.reset();
        inspector = std::make_unique<LayerInspector>(
            editor, id, defaults, [this](QWidget*) { return chosenPicture; }, workers, &window);
        window.resize(260, 900);
        // The size is fixed by hand because drags and clicks on a slider are worked out from the
        // width of its track.
        inspector->setGeometry(0, 0, 260, 900);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The control a person finds by its accessible name.
    template <class Control> Control* named(const QString& name) const {
        for (Control* control : inspector->findChildren<Control*>()) {
            if (control->accessibleName() == name)
                return control;
        }
        ADD_FAILURE() << "no control named " << name.toStdString();
        return nullptr;
    }
    // The accessible name is on the track itself; the value label belongs to the row around it,
    // which is the track's parent.
    InspectorSlider* slider(const QString& name) const {
        return qobject_cast<InspectorSlider*>(named<CommitSlider>(name)->parentWidget());
    }
    // As with the sliders, the name is on the button inside the well.
    ColorWell* well(const QString& name) const {
        return qobject_cast<ColorWell*>(named<QAbstractButton>(name)->parentWidget());
    }

    // Clicks into the field, replaces its text by typing and presses Return.
    void typeIntoField(QLineEdit* edit, const QString& text) {
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Presses the thumb, moves right point by point until the slider stands at `target` (or the
    // end of the track) and releases there. Returns the position reached.
    int drag(InspectorSlider* slider, int target) {
        CommitSlider* track = slider->slider();
        const int y = track->height() / 2;
        // The press lands at the left end whatever the slider's value. It has to bring the
        // position down: if a slider standing at 100 stayed there, the loop below would end at
        // once for a target of 29.
        int x = 1;
        QTest::mousePress(track, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        // Stops at the first position that is not below the target. Where one pixel is worth more
        // than one step the slider may pass the target, so a caller that needs an exact value
        // checks the result.
        while (track->sliderPosition() < target && x < track->width() - 1) {
            QTest::mouseMove(track, QPoint(++x, y));
        }
        QTest::mouseRelease(track, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        return track->sliderPosition();
    }
};

TEST(LayerInspector, TypingAndReturnInAFieldIsOneNamedStepThatUndoRestores) {
    struct Row {
        const char* field;
        const char* typed;
        std::function<double(const DesignLayer&)> read;
        double expected;
        const char* step;
    };
    const auto x = [](const DesignLayer& l) { return l.frame.x; };
    const auto y = [](const DesignLayer& l) { return l.frame.y; };
    const auto width = [](const DesignLayer& l) { return l.frame.width; };
    const auto height = [](const DesignLayer& l) { return l.frame.height; };
    const auto size = [](const DesignLayer& l) { return l.content.asText()->size; };
    // Values out of range are stored at the nearest limit: a font size of 250 becomes 200 and 3
    // becomes 6, a width of 0 becomes 1 and 5000 becomes 4000. A comma counts as a decimal
    // separator, so "12,5" is 12.5.
    const Row rows[] = {
        {"Size", "24", size, 24, "Font Size"},        {"Size", "250", size, 200, "Font Size"},
        {"Size", "3", size, 6, "Font Size"},          {"X", "12,5", x, 12.5, "Move Layer"},
        {"X", "20000", x, 10000, "Move Layer"},       {"Y", "-7.25", y, -7.25, "Move Layer"},
        {"Width", "0", width, 1, "Resize Layer"},     {"Width", "5000", width, 4000, "Resize Layer"},
        {"Height", "33", height, 33, "Resize Layer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.field) + " " + row.typed);
        // A fresh fixture for each row keeps the history empty, so the check below can ask for
        // exactly one step.
        InspectorFixture f;
        const QUuid id = f.addText();
        f.open(id);
        const double before = row.read(*f.layer(id));
        f.typeIntoField(f.named<QLineEdit>(QString::fromLatin1(row.field)), QString::fromLatin1(row.typed));
        EXPECT_EQ(row.read(*f.layer(id)), row.expected);
        // The typing and the Return must not leave a step each.
        EXPECT_EQ(f.steps(), QStringList{QString::fromLatin1(row.step)});
        f.editor.undo();
        EXPECT_EQ(row.read(*f.layer(id)), before);
    }
}

TEST(LayerInspector, AFieldThatCommitsNothingNewRecordsNothing) {
    InspectorFixture f;
    const QUuid id = f.addText();
    f.open(id);
    QLineEdit* size = f.named<QLineEdit>(QStringLiteral("Size"));
    f.typeIntoField(size, QStringLiteral("13")); // the size it has
    // This is not a number, so the field goes back to the stored 13.
    f.typeIntoField(size, QStringLiteral("big"));
    EXPECT_EQ(size->text(), QStringLiteral("13"));
    EXPECT_TRUE(f.steps().isEmpty());

    // Each arrow key is its own step.
    QLineEdit* x = f.named<QLineEdit>(QStringLiteral("X"));
    x->setFocus();
    QTest::keyClick(x, Qt::Key_Up);
    QTest::keyClick(x, Qt::Key_Up);
    // The layer starts at the fixture's x of 100 and each key adds 1. The timer is not fired
    // between them, so the two steps do not depend on a typing pause.
    EXPECT_EQ(f.layer(id)->frame.x, 102);
    EXPECT_EQ(f.steps(), (QStringList{QStringLiteral("Move Layer"), QStringLiteral("Move Layer")}));
}

TEST(LayerInspector, ASliderDragIsOneNamedStepAndItsLabelShowsTheStoredValue) {
    InspectorFixture f;
    const QUuid id = f.addText();
    f.open(id);
    InspectorSlider* opacity = f.slider(QStringLiteral("Opacity"));
    opacity->slider()->setFocus();
    // 29 is a telling value: 0.29 * 100 is 28.999999999999996 in doubles, which would read 28% if
    // it were simply cut off.
    const int reached = f.drag(opacity, 29);
    ASSERT_EQ(reached, 29);
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Layer Opacity")});
    EXPECT_EQ(f.layer(id)->opacity, 0.29);
    EXPECT_EQ(opacity->valueText(), QStringLiteral("29%"));
    f.editor.undo();
    EXPECT_EQ(f.layer(id)->opacity, 1);
    // The label follows the undo without a call to refresh().
    EXPECT_EQ(opacity->valueText(), QStringLiteral("100%"));

    // A stored 0.29 reads 29%, a stored 0.289 reads 28%.
    f.project.layers.first().opacity = 0.29;
    // The opacity was written past the editor, so the inspector is told to read it again. Rounding
    // to the nearest percent would turn the later 0.289 into 29%, which is why both values are
    // checked.
    f.inspector->refresh();
    EXPECT_EQ(opacity->valueText(), QStringLiteral("29%"));
    f.project.layers.first().opacity = 0.289;
    f.inspector->refresh();
    EXPECT_EQ(opacity->valueText(), QStringLiteral("28%"));
}

TEST(LayerInspector, EverySliderOfEveryKindDragsIntoOneStepOfItsName) {
    struct Row {
        LayerContent::Kind kind;
        const char* slider;
        const char* step;
    };
    const Row rows[] = {
        {LayerContent::Kind::text, "Tracking", "Letter Spacing"},
        {LayerContent::Kind::shape, "Stroke Width", "Stroke Width"},
        {LayerContent::Kind::shape, "Corner Radius", "Corner Radius"},
        {LayerContent::Kind::arrow, "Thickness", "Arrow Thickness"},
        {LayerContent::Kind::arrow, "Head Size", "Arrow Head Size"},
        {LayerContent::Kind::arrow, "Curve", "Arrow Curve"},
        {LayerContent::Kind::image, "Rotation", "Rotate Layer"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slider);
        InspectorFixture f;
        const QUuid id = row.kind == LayerContent::Kind::text    ? f.addText()
                         : row.kind == LayerContent::Kind::shape ? f.addShape()
                         : row.kind == LayerContent::Kind::arrow ? f.addArrow()
                                                                 : f.addImage();
        f.open(id);
        // The whole project is kept, so the comparison after the undo also catches a drag that
        // changed some other property on its way.
        const DMGProject before = f.project;
        InspectorSlider* slider = f.slider(QString::fromLatin1(row.slider));
        // Three quarters of the maximum lies away from the value the layer starts with; the
        // inequality below would fail for a drag that changed nothing.
        f.drag(slider, slider->slider()->maximum() * 3 / 4);
        EXPECT_EQ(f.steps(), QStringList{QString::fromLatin1(row.step)});
        EXPECT_NE(f.project, before);
        f.editor.undo();
        EXPECT_EQ(f.project, before);
    }
}

TEST(LayerInspector, AClickOnTheThumbLeavesAPendingRenameAlone) {
    InspectorFixture f;
    const QUuid id = f.addText();
    f.open(id);
    QLineEdit* name = f.named<QLineEdit>(QStringLiteral("Name"));
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Title"));
    // Opacity is 100: the thumb stands at the right end of the track.
    CommitSlider* track = f.slider(QStringLiteral("Opacity"))->slider();
    // Three pixels from the right end is on the thumb, so pressing there leaves the value at 100.
    // Such a click must neither record an opacity step nor bring the waiting rename to an early
    // end.
    QTest::mouseClick(track, Qt::LeftButton, Qt::NoModifier, QPoint(track->width() - 3, track->height() / 2));
    EXPECT_TRUE(f.steps().isEmpty());
    // The rename becomes a step here, when the pause ends, and it is the only one.
    f.timer->fire();
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Rename Layer")});
    EXPECT_EQ(f.layer(id)->name, QStringLiteral("Title"));
    EXPECT_EQ(f.layer(id)->opacity, 1);
}

TEST(LayerInspector, ATypingBurstIsOneStep) {
    InspectorFixture f;
    // An empty text makes the result exactly what is typed below.
    const QUuid id = f.addText(QString());
    f.open(id);
    auto* text = f.named<GrowingTextField>(QStringLiteral("Text"));
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("Drag"));
    // Firing the timer ends the burst, so " me" starts a second step and the undo further down
    // takes back just that part.
    f.timer->fire();
    QTest::keyClicks(text, QStringLiteral(" me"));
    f.timer->fire();
    EXPECT_EQ(f.layer(id)->content.asText()->text, QStringLiteral("Drag me"));
    EXPECT_EQ(f.steps(), (QStringList{QStringLiteral("Edit Text"), QStringLiteral("Edit Text")}));
    f.editor.undo();
    EXPECT_EQ(f.layer(id)->content.asText()->text, QStringLiteral("Drag"));
    EXPECT_EQ(text->text(), QStringLiteral("Drag"));

    // The colour well: a burst of picks is one step too.
    ColorWell* well = f.well(QStringLiteral("Text Color"));
    auto* picker = new ScriptedPicker;
    well->setPicker(picker);
    well->openPicker();
    // The timer is not fired between the picks, so they form one burst and the last colour is the
    // one stored.
    for (const QColor& color : {QColor(10, 20, 30), QColor(40, 50, 60), QColor(255, 0, 0, 128)})
        picker->pick(color);
    f.timer->fire();
    EXPECT_EQ(f.steps().constLast(), QStringLiteral("Text Color"));
    // There were two text steps and one was undone; the colour step took the place of the undone
    // one, which leaves two.
    EXPECT_EQ(f.steps().size(), 2);
    EXPECT_NEAR(f.layer(id)->content.asText()->color.alpha, 128 / 255.0, 1e-3);
}

TEST(LayerInspector, TheNameIsStoredAsTypedAndMayBeLeftEmpty) {
    InspectorFixture f;
    const QUuid id = f.addText();
    f.open(id);
    QLineEdit* name = f.named<QLineEdit>(QStringLiteral("Name"));
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral(" Big Title "));
    // The layer has the name, outer spaces included, before the timer fires; just the undo step is
    // still waiting.
    EXPECT_EQ(f.layer(id)->name, QStringLiteral(" Big Title "));
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(f.layer(id)->name, QString());
    // Leaving the field keeps the empty name rather than bringing an older one back.
    f.named<QLineEdit>(QStringLiteral("X"))->setFocus();
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(f.layer(id)->name, QString());
    f.timer->fire();
    // Typing the title and deleting it fell into one burst, so the single step leads from "Layer
    // 1" to the empty name. That is why the undo below brings back "Layer 1" and not " Big Title
    // ".
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Rename Layer")});

    // An undo while the field has the focus shows the name it gives back.
    name->setFocus();
    f.editor.undo();
    EXPECT_EQ(name->text(), QStringLiteral("Layer 1"));
    EXPECT_EQ(f.layer(id)->name, QStringLiteral("Layer 1"));
}

// A screen reader or voice control sets the name through the accessibility interface, which emits
// no textEdited: the layer is renamed as by typing. The undo shown in the field records nothing.
TEST(LayerInspector, ANameSetThroughTheAccessibilityInterfaceRenamesTheLayer) {
    InspectorFixture f;
    const QUuid id = f.addText();
    // Set before the inspector opens, so the field loads it. The space at the end shows whether
    // the undo gives the name back untrimmed.
    f.project.layers.first().name = QStringLiteral("Title ");
    f.open(id);
    QLineEdit* name = f.named<QLineEdit>(QStringLiteral("Name"));
    test::setTextAccessibly(*name, QStringLiteral(" Big Title "));
    EXPECT_EQ(f.layer(id)->name, QStringLiteral(" Big Title "));
    f.timer->fire();
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Rename Layer")});

    f.editor.undo();
    EXPECT_EQ(name->text(), QStringLiteral("Title "));
    // If showing the undone name in the field counted as an edit, firing now would record a step
    // and throw away the redo that is tried next.
    f.timer->fire();
    EXPECT_EQ(f.layer(id)->name, QStringLiteral("Title "));
    EXPECT_EQ(f.undoStack.count(), 1);
    ASSERT_TRUE(f.editor.canRedo());
    f.editor.redo();
    EXPECT_EQ(f.layer(id)->name, QStringLiteral(" Big Title "));
}

TEST(LayerInspector, PickersSegmentsAndSwitchesRecordOnlyRealChanges) {
    InspectorFixture f;
    const QUuid text = f.addText();
    f.open(text);
    auto* font = f.named<WheelSafePicker>(QStringLiteral("Font"));
    font->setFocus();
    // One key down moves from the font the layer has to the next entry, the rounded one.
    QTest::keyClick(font, Qt::Key_Down);
    EXPECT_EQ(f.layer(text)->content.asText()->design, FontDesignOption::rounded);
    auto* alignment = f.named<SegmentedPicker>(QStringLiteral("Alignment"));
    alignment->segment(int(HorizontalAlignmentOption::center))->click(); // the one chosen
    alignment->segment(int(HorizontalAlignmentOption::trailing))->click();
    EXPECT_EQ(f.layer(text)->content.asText()->alignment, HorizontalAlignmentOption::trailing);
    auto* visible = f.named<ToggleSwitch>(QStringLiteral("Visible"));
    // Hiding and showing again are both recorded under "Hide Layer", so that name appears twice
    // below.
    visible->click();
    EXPECT_TRUE(f.layer(text)->isHidden);
    visible->click();
    f.named<ToggleSwitch>(QStringLiteral("Locked"))->click();
    EXPECT_TRUE(f.layer(text)->isLocked);
    // Five steps from six clicks and keys: choosing the alignment already set added none.
    EXPECT_EQ(f.steps(), (QStringList{QStringLiteral("Font"), QStringLiteral("Text Alignment"),
                                      QStringLiteral("Hide Layer"), QStringLiteral("Hide Layer"),
                                      QStringLiteral("Lock Layer")}));
}

TEST(LayerInspector, AlignmentButtonsUseTheWindowAndTheFinderItems) {
    InspectorFixture f;
    // Three points wider than the window, so centring gives half a point: (640 − 643) / 2 = −1.5,
    // which is stored as the whole number −2.
    const QUuid id = f.add(LayerContent::text({}), {5, 7, 643, 30});
    f.open(id);
    const auto button = [&](const char* label) {
        for (QPushButton* b : f.inspector->findChildren<QPushButton*>()) {
            if (b->text() == QString::fromUtf8(label))
                return b;
        }
        ADD_FAILURE() << label;
        // The cast gives this return the type of the one above, as a lambda with a deduced return
        // type requires.
        return static_cast<QPushButton*>(nullptr);
    };
    button("Center H")->click();
    EXPECT_EQ(f.layer(id)->frame.x, -2);
    button("Center H")->click(); // centred already
    // Written past the editor, so it adds no step to those counted at the end.
    f.project.layers.first().frame = {5, 7, 120, 80};
    button("Between Icons")->click();
    // The icons' midpoint is ((173 + 467) / 2, 192) = (320, 192). Taking off half of 120 × 80
    // gives the corner (260, 152).
    EXPECT_EQ(f.layer(id)->frame, (CanvasRect{260, 152, 120, 80}));
    button("Center V")->click();
    // (400 − 80) / 2 = 160.
    EXPECT_EQ(f.layer(id)->frame.y, 160);
    // One step each for Center H, Between Icons and Center V; the second Center H moved nothing
    // and is not among them.
    EXPECT_EQ(f.steps(), QStringList(3, QStringLiteral("Align Layer")));
}

TEST(LayerInspector, ShapeRowsFollowKindFillAndStrokeAndAHiddenWellPicksNothing) {
    InspectorFixture f;
    const QUuid id = f.addShape();
    f.open(id);
    auto* kind = f.named<WheelSafePicker>(QStringLiteral("Kind"));
    auto* fill = f.named<ToggleSwitch>(QStringLiteral("Fill"));
    auto* stroke = f.named<ToggleSwitch>(QStringLiteral("Stroke"));
    InspectorSlider* radius = f.slider(QStringLiteral("Corner Radius"));
    InspectorSlider* width = f.slider(QStringLiteral("Stroke Width"));
    // isVisibleTo() tells whether the row itself is hidden, independent of whether the window is
    // on screen.
    EXPECT_TRUE(fill->isVisibleTo(&f.window));
    EXPECT_TRUE(radius->isVisibleTo(&f.window));

    kind->setFocus();
    QTest::keyClick(kind, Qt::Key_Down);
    QTest::keyClick(kind, Qt::Key_Down); // a line
    // A line has neither a fill nor corners, so their rows go away.
    EXPECT_FALSE(fill->isVisibleTo(&f.window));
    EXPECT_FALSE(radius->isVisibleTo(&f.window));
    // Each key was a step of its own, so it takes two undos to return to the rectangle.
    f.editor.undo();
    f.editor.undo();
    EXPECT_TRUE(fill->isVisibleTo(&f.window));
    EXPECT_EQ(radius->valueText(), QStringLiteral("8"));

    // The stroke's dialog is open when the switch goes off: it closes, and a late pick is lost.
    ColorWell* strokeWell = f.well(QStringLiteral("Stroke Color"));
    auto* picker = new ScriptedPicker;
    strokeWell->setPicker(picker);
    strokeWell->openPicker();
    stroke->click();
    EXPECT_FALSE(picker->isOpen());
    EXPECT_FALSE(width->isVisibleTo(&f.window));
    // The picker still emits although it was closed; the well has to ignore it.
    picker->pick(QColor(255, 0, 0));
    // Had the late pick been left waiting as an edit, firing would write it now and bring the
    // stroke back.
    f.timer->fire();
    EXPECT_FALSE(f.layer(id)->content.asShape()->stroke.has_value());

    stroke->click();
    // Switching on again gives the default stroke colour, not the black the fixture's shape began
    // with.
    EXPECT_EQ(f.layer(id)->content.asShape()->stroke, RGBAColor::fromBytes(134, 134, 139));
    EXPECT_EQ(width->valueText(), QStringLiteral("2.0"));
    fill->click();
    fill->click();
    // The fill also comes back as its default, a white at 0.6 opacity, and not as the colour it
    // had before.
    EXPECT_EQ(f.layer(id)->content.asShape()->fill, (RGBAColor{1, 1, 1, 0.6}));
}

TEST(LayerInspector, ImageModeAndReplaceImage) {
    InspectorFixture f;
    const QUuid id = f.addImage();
    f.open(id);
    auto* mode = f.named<SegmentedPicker>(QStringLiteral("Content Mode"));
    mode->segment(int(ImageContentMode::fill))->click();
    // The second click chooses the mode already set and must not add a step.
    mode->segment(int(ImageContentMode::fill))->click();
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Image Mode")});

    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString png = f.folder.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(picture.save(png));
    // The name ends like a picture's, so the refusal has to come from the content.
    const QString fake = f.folder.filePath(QStringLiteral("notes.png"));
    {
        // Closed at the end of this block, so the bytes are on disk before the section reads the
        // file.
        QFile file(fake);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    ImageLayerSection* section = f.inspector->imageSection();
    ASSERT_NE(section, nullptr);
    // One key with the background's "Image" section: the two open and close together.
    EXPECT_EQ(section->defaultsKey(), QStringLiteral("inspector.collapsed.Image"));
    const auto replace = [&](const QString& path) {
        f.chosenPicture = path;
        // Set up before the request, so the signal cannot be missed. It also comes when the
        // picture is refused, which is why the fake file can be waited for in the same way.
        QSignalSpy finished(section, &ImageLayerSection::replaceFinished);
        section->replaceImage();
        EXPECT_TRUE(finished.wait(10000));
    };

    replace(fake);
    // The refused file left the history as it was, with just the mode change.
    EXPECT_EQ(f.steps().size(), 1);
    replace(png);
    EXPECT_EQ(f.steps().constLast(), QStringLiteral("Replace Image"));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The asset holds the file's own bytes, not a picture encoded anew.
    EXPECT_EQ(f.project.assets.value(f.layer(id)->content.asImage()->assetID), file.readAll());
    EXPECT_EQ(f.layer(id)->content.asImage()->contentMode, ImageContentMode::fill);

    // The layer is deleted while its picture is read.
    f.chosenPicture = png;
    QSignalSpy finished(section, &ImageLayerSection::replaceFinished);
    section->replaceImage();
    // No events have been processed since the request, so the deletion comes before the result of
    // the read, which then finds no layer to change.
    f.editor.change(QStringLiteral("Delete Layer"), [](DMGProject& p) { p.layers.clear(); });
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(f.steps().constLast(), QStringLiteral("Delete Layer"));
    // The first picture and its replacement: neither replacing the picture nor deleting the layer
    // removed an asset.
    EXPECT_EQ(f.project.assets.size(), 2);
}

// The replacement belongs to the window: the inspector is rebuilt whenever the selection or the
// page changes, and a picture chosen before still lands. Of two choices for one layer the newer
// wins, whichever section asked.
TEST(LayerInspector, AReplacementOutlivesItsSectionAndTheNewestOfALayerWins) {
    InspectorFixture f;
    const QUuid id = f.addImage();
    const auto picture = [&](const char* name, Qt::GlobalColor color) {
        QImage image(8, 6, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = f.folder.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return std::pair(path, file.readAll());
    };
    const auto [red, redBytes] = picture("red.png", Qt::red);
    const auto [blue, blueBytes] = picture("blue.png", Qt::blue);
    // Looks up the layer's current asset id on every call, so it follows the layer to a new
    // picture.
    const auto shownBytes = [&] { return f.project.assets.value(f.layer(id)->content.asImage()->assetID); };

    f.open(id);
    f.chosenPicture = red;
    f.inspector->imageSection()->replaceImage();
    f.inspector.reset();
    // The section that would have sent replaceFinished is gone, so the test watches the stored
    // bytes instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownBytes() == redBytes; }, 10000));
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Replace Image")});

    // The window's pool runs one read at a time and is held until both choices are made.
    f.workers.setMaxThreadCount(1);
    QSemaphore gate;
    // Takes up the pool's one thread, so both reads queue behind it. The time limit lets the
    // thread go even if the gate is not released.
    f.workers.start([&] { gate.tryAcquire(1, 10000); });
    f.open(id);
    f.chosenPicture = red;
    f.inspector->imageSection()->replaceImage();
    // Opening again destroys the section that asked for the red picture, so the two choices come
    // from different sections.
    f.open(id);
    f.chosenPicture = blue;
    QSignalSpy finished(f.inspector->imageSection(), &ImageLayerSection::replaceFinished);
    f.inspector->imageSection()->replaceImage();
    // Gives a read that ran outside the held pool some time to finish and show itself in the spy.
    QTest::qWait(20);
    EXPECT_TRUE(finished.isEmpty()) << "the pictures are read on the window's pool";
    gate.release();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(shownBytes(), blueBytes);
    // One step is from the first part of the test and one from the blue picture; the red choice it
    // overtook left none.
    EXPECT_EQ(f.steps(), (QStringList{QStringLiteral("Replace Image"), QStringLiteral("Replace Image")}));
}

TEST(LayerInspector, ShowsNothingForALayerThatIsGone) {
    // Counts direct children, that is whole sections, so the controls inside them do not add to
    // the number.
    const auto shownSections = [](const LayerInspector& inspector) {
        int shown = 0;
        for (QWidget* child : inspector.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            shown += child->isVisibleTo(&inspector) ? 1 : 0;
        return shown;
    };
    InspectorFixture f;
    const QUuid id = f.addArrow();
    // A new id that belongs to no layer, although the project does hold one.
    f.open(QUuid::createUuid());
    EXPECT_EQ(f.inspector->contentSection(), nullptr);
    EXPECT_EQ(shownSections(*f.inspector), 0);

    f.open(id);
    EXPECT_EQ(shownSections(*f.inspector), 3);
    // The inspector stays open here: it must empty itself when the layer goes and fill again when
    // the undo brings it back.
    f.editor.change(QStringLiteral("Delete Layer"), [](DMGProject& p) { p.layers.clear(); });
    EXPECT_EQ(shownSections(*f.inspector), 0);
    f.editor.undo();
    EXPECT_EQ(shownSections(*f.inspector), 3);
}

} // namespace
} // namespace vantle
