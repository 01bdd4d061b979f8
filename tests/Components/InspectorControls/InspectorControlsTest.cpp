/*
 * Drives the inspector's input controls with synthetic mouse, key, wheel and screen reader input
 * and checks the signals they send and what they show afterwards. Most tests follow one path:
 * build a control, attach a QSignalSpy to its reporting signal, act, then compare the recorded
 * arguments and the visible state. Input that depends on the focus needs an active window, so
 * helper fixtures put the control in a shown window beside a line edit that can take the focus
 * away. The thread running through the tests is the split between the user's changes, which are
 * reported, and values set by the owner, which are shown without a report.
 */
#include "Components/InspectorControls/AlignmentGrid.h"
#include "Components/InspectorControls/ColorPicker.h"
#include "Components/InspectorControls/ColorWell.h"
#include "Components/InspectorControls/CommitSlider.h"
#include "Components/InspectorControls/CompactButton.h"
#include "Components/InspectorControls/GrowingTextField.h"
#include "Components/InspectorControls/InspectorSection.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Components/InspectorControls/InspectorStepper.h"
#include "Components/InspectorControls/NumberField.h"
#include "Components/InspectorControls/SegmentedPicker.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "Components/InspectorControls/WheelSafePicker.h"
#include "DesignSystem/Appearance.h"
#include "DesignSystem/ControlColors.h"
#include "DesignSystem/DisclosureButton.h"
#include "DesignSystem/NumberText.h"
#include "DesignSystem/Palette.h"
#include "DesignSystem/RoundedShape.h"
#include "Platform/UserDefaults.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>
#include <memory>

using namespace vantle;

namespace {

// A QSignalSpy is a list of calls, each a list of arguments, so this keeps the first argument of
// each call in order of emission. A spy that recorded nothing gives an empty list, which lets a
// test compare "no commit" and "these commits" in the same way.
QList<double> committedValues(const QSignalSpy& spy) {
    QList<double> result;
    for (const QList<QVariant>& call : spy)
        result << call.at(0).toDouble();
    return result;
}

// A field inside a window with a second widget to move the focus to.
struct FieldFixture {
    // The window is a member and the two widgets are plain pointers: the layout makes them
    // children of the window, which deletes them when the fixture goes. Neither pointer may
    // outlive the fixture.
    QWidget window;
    NumberField* field;
    QLineEdit* elsewhere;
    FieldFixture(double value, double minimum, double maximum) {
        auto* layout = new QVBoxLayout(&window);
        field = new NumberField(value, QString("pt"), minimum, maximum, 60);
        elsewhere = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(elsewhere);
        // Showing and activating come last, when both widgets are in place. In a window that is
        // not active, setFocus() only notes the wish and no focus event arrives, so the tests
        // about leaving a field would exercise nothing.
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // Replaces the whole text as a user would, key by key, and leaves the entry pending: no Return
    // is sent, so the caller decides how the edit ends.
    void type(const QString& text) {
        field->lineEdit()->setFocus();
        field->lineEdit()->selectAll();
        // keyClicks() with an empty string sends no key at all and would leave the old text
        // standing. Backspace on the selection really empties the field.
        if (text.isEmpty())
            QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        else
            QTest::keyClicks(field->lineEdit(), text);
    }
};

// Stands in for a real colour dialog: a test sees whether it was opened and sends picks by hand
// with pick(), so no window appears and no user is needed.
class ScriptedPicker : public ColorPicker {
public:
    bool open_ = false;
    void open(const QColor&, bool, QWidget*) override { open_ = true; }
    // Emits closed() only on the change from open to closed. Closing twice therefore signals once,
    // which the count of pickingEnded in the ColorWell test relies on. The flag is cleared before
    // the signal, so a slot that asks isOpen() already gets false.
    void close() override {
        if (!open_)
            return;
        open_ = false;
        Q_EMIT closed();
    }
    bool isOpen() const override { return open_; }
    void pick(const QColor& color) { Q_EMIT colorPicked(color); }
};

} // namespace

TEST(NumberField, ParsesClampsAndCommitsOnReturn) {
    struct Case {
        double value, minimum, maximum;
        const char* typed;
        QList<double> commits;
        const char* shown;
    };
    // An empty commits list means that Return must report nothing and put the old value back. 5000
    // in the range 320 to 1600 commits 1600, while "600.0" equals the present 600, so it is merely
    // rewritten as "600". The row with "-inf" has a wide range on purpose: clamping it would
    // commit -10000, but the field must keep -3.
    const Case cases[] = {
        {600, 320, 1600, "5000", {1600}, "1600"},
        {600, 320, 1600, "100", {320}, "320"},
        {600, 320, 1600, "abc", {}, "600"},
        {600, 320, 1600, "", {}, "600"},
        {600, 320, 1600, "600.0", {}, "600"},
        {2, 0, 10, "1,5", {1.5}, "1.5"},
        // QLocale reads these as numbers; none of them is one a person meant.
        {2, 0, 10, "nan", {}, "2"},
        {2, 0, 10, "inf", {}, "2"},
        {-3, -10000, 10000, "-inf", {}, "-3"},
        {2, 0, 10, "1e999", {}, "2"},
    };
    // A new fixture for each row keeps one row's text, focus and recorded signals out of the next.
    // The typed text is streamed into each check because a failure in a loop would not tell which
    // row it came from.
    for (const Case& c : cases) {
        FieldFixture fixture(c.value, c.minimum, c.maximum);
        QSignalSpy spy(fixture.field, &NumberField::committed);
        fixture.type(c.typed);
        EXPECT_TRUE(spy.isEmpty()) << c.typed; // never while typing
        QTest::keyClick(fixture.field->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(committedValues(spy), c.commits) << c.typed;
        EXPECT_EQ(fixture.field->lineEdit()->text(), c.shown) << c.typed;
    }
}

// The arrows start from the field's value, not from the text being typed: "7" is dropped and Up
// gives 601. Nothing here passes the commit back with setValue(), so the value is still 600 and
// Down gives 599, not 600.
TEST(NumberField, ArrowKeysStepFromTheValueWithinTheRange) {
    FieldFixture fixture(600, 320, 1600);
    QSignalSpy spy(fixture.field, &NumberField::committed);
    fixture.type("7");
    QTest::keyClick(fixture.field->lineEdit(), Qt::Key_Up);
    QTest::keyClick(fixture.field->lineEdit(), Qt::Key_Down);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(committedValues(spy), (QList<double>{601, 599}));
    FieldFixture top(1600, 320, 1600);
    QSignalSpy topSpy(top.field, &NumberField::committed);
    top.field->lineEdit()->setFocus();
    QTest::keyClick(top.field->lineEdit(), Qt::Key_Up);
    // At the upper end Up is clamped to 1600 and still commits. This differs from the stepper
    // below, which stays silent at its limit.
    EXPECT_EQ(committedValues(topSpy), QList<double>{1600});
    EXPECT_EQ(top.field->lineEdit()->text(), "1600");
}

// Focus loss commits only if the user has typed since the last value was shown. The three steps
// are an untouched field, a value set from outside during focus, and a typed value that meets one
// from outside.
TEST(NumberField, LeavingTheFieldCommitsOnlyWhatTheUserTyped) {
    FieldFixture fixture(600, 320, 1600);
    QSignalSpy spy(fixture.field, &NumberField::committed);
    fixture.field->lineEdit()->setFocus();
    fixture.elsewhere->setFocus(); // focusing and leaving untouched commits nothing
    EXPECT_TRUE(spy.isEmpty());

    // The value changes elsewhere (an undo, a canvas drag) while the field has the focus.
    fixture.field->lineEdit()->setFocus();
    // With focus but nothing typed, the field follows the new value at once. If it kept "600",
    // leaving it would look like an edit from 700 back to 600.
    fixture.field->setValue(700);
    EXPECT_EQ(fixture.field->lineEdit()->text(), "700");
    fixture.elsewhere->setFocus();
    EXPECT_TRUE(spy.isEmpty()); // no stale text re-committed

    // Now there is a pending edit, so 650 from outside must not overwrite "800" under the user's
    // hands. Leaving commits 800, and after that the field follows outside values again, as the
    // 900 shows.
    fixture.type("800");
    fixture.field->setValue(650); // typed text stays while focused
    EXPECT_EQ(fixture.field->lineEdit()->text(), "800");
    fixture.elsewhere->setFocus();
    EXPECT_EQ(committedValues(spy), QList<double>{800});
    fixture.field->setValue(900);
    EXPECT_EQ(fixture.field->lineEdit()->text(), "900");
}

TEST(NumberField, TheWheelChangesNothing) {
    FieldFixture fixture(600, 320, 1600);
    QSignalSpy spy(fixture.field, &NumberField::committed);
    // An angle delta of 120 is one notch of an ordinary wheel. The event goes to the inner line
    // edit, the widget that would receive it under the pointer.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(fixture.field->lineEdit(), &wheel);
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_EQ(fixture.field->lineEdit()->text(), "600");
}

// A drag reports on two channels: live for values on the way and committed once at its end, so an
// owner can follow the movement and still record a single change.
TEST(InspectorSlider, ADragGivesLiveValuesAndOneCommit) {
    QWidget window;
    // The slider gets its size by hand because no layout manages it here. The pixel positions used
    // below depend on a track wide enough to hold x = 40.
    auto* slider = new InspectorSlider(0, 0, 100, std::nullopt, {}, &window);
    slider->resize(150, 28);
    window.resize(200, 40);
    window.show();
    QSignalSpy live(slider, &InspectorSlider::live);
    QSignalSpy commits(slider, &InspectorSlider::committed);
    // The owner writes every live value back, as the inspector does through the editor.
    QObject::connect(slider, &InspectorSlider::live, slider, &InspectorSlider::setValue);
    CommitSlider* track = slider->slider();
    const int y = track->height() / 2;
    // The press, the moves and the release form one gesture. Three moves to different places must
    // give at least three live values. The lower bound leaves room for a further one from the
    // press, while the commit count is exact.
    QTest::mousePress(track, Qt::LeftButton, Qt::NoModifier, QPoint(10, y));
    for (int x : {20, 30, 40})
        QTest::mouseMove(track, QPoint(x, y));
    QTest::mouseRelease(track, Qt::LeftButton, Qt::NoModifier, QPoint(40, y));
    EXPECT_GE(live.count(), 3);
    EXPECT_EQ(commits.count(), 1);
    // The text is the value rounded to a whole number, so a drag that ends at 27.6 would have to
    // read "28".
    EXPECT_EQ(slider->valueText(), QString::number(std::lround(slider->value())));
}

// The short gestures must end as a drag does, with one commit each. Unlike in the drag test,
// nothing writes the live values back into the slider here.
TEST(InspectorSlider, AClickAKeyAndAWheelEachEndInOneCommit) {
    QWidget window;
    auto* slider = new InspectorSlider(50, 0, 100, 1.0, {}, &window);
    slider->resize(150, 28);
    window.resize(200, 40);
    window.show();
    QSignalSpy live(slider, &InspectorSlider::live);
    QSignalSpy commits(slider, &InspectorSlider::committed);
    CommitSlider* track = slider->slider();

    // The click lands 10 pixels from the right end, far from the starting value of 50. At most one
    // live value may come with it, since there is no movement to follow.
    QTest::mouseClick(track, Qt::LeftButton, Qt::NoModifier,
                      QPoint(track->width() - 10, track->height() / 2));
    EXPECT_LE(live.count(), 1);
    EXPECT_EQ(commits.count(), 1);

    // Emptying both spies makes the counts below belong to the wheel alone.
    live.clear();
    commits.clear();
    QWheelEvent wheel(QPointF(20, 5), track->mapToGlobal(QPointF(20, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(track, &wheel); // unfocused: nothing
    EXPECT_EQ(live.count(), 0);
    EXPECT_EQ(commits.count(), 0);

    track->setFocus();
    QTest::keyClick(track, Qt::Key_Right);
    EXPECT_EQ(live.count(), 1);
    // One press of the right arrow moves by the step of 1.0, from 50 to 51. The earlier click near
    // the right end has left no trace in this sum, because its live value was never passed back
    // through setValue().
    EXPECT_DOUBLE_EQ(live.at(0).at(0).toDouble(), 51);
    EXPECT_EQ(commits.count(), 1);
}

// The slider with the keyboard focus shows the design system's ring: somewhere it is drawn, a
// pixel takes the ring's translucent colour over what was there without the focus.
TEST(CommitSlider, WithTheFocusItShowsTheFocusRing) {
    // Both pictures come from the same widget at the same size, so pixels can be compared by
    // position. The line edit serves to hold the focus while the first picture is taken.
    QWidget window;
    auto* slider = new CommitSlider(&window);
    slider->setGeometry(10, 10, 150, 28);
    auto* elsewhere = new QLineEdit(&window);
    elsewhere->setGeometry(10, 50, 150, 24);
    window.resize(200, 90);
    window.show();
    QApplication::setActiveWindow(&window);
    // Activation arrives from the window system with a delay. Without the wait, setFocus() might
    // not yet have taken effect when the pictures are grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus(Qt::TabFocusReason);
    const QImage unfocused = slider->grab().toImage();
    slider->setFocus(Qt::TabFocusReason);
    const QImage focused = slider->grab().toImage();

    const QColor ring = DS::focusRingColor();
    // Ordinary alpha blending, channel by channel: ring * a + under * (1 - a). A ring channel of
    // 0.2 with alpha 0.5 over white, 1.0, gives 0.6. Comparing with the ring's own colour would
    // fail, since that colour is never seen unmixed when it is translucent.
    const auto ringOver = [&ring](const QColor& under) {
        const double a = ring.alphaF();
        return QColor::fromRgbF(float(ring.redF() * a + under.redF() * (1 - a)),
                                float(ring.greenF() * a + under.greenF() * (1 - a)),
                                float(ring.blueF() * a + under.blueF() * (1 - a)));
    };
    int ringPixels = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x) {
            const QColor expected = ringOver(unfocused.pixelColor(x, y));
            const QColor seen = focused.pixelColor(x, y);
            // The comparison yields 0 or 1 and is added up. A tolerance of 3 out of 255 in each
            // channel absorbs rounding in the blending, both in the painter and in the sum above.
            ringPixels += std::abs(seen.red() - expected.red()) <= 3 &&
                          std::abs(seen.green() - expected.green()) <= 3 &&
                          std::abs(seen.blue() - expected.blue()) <= 3;
        }
    // A threshold of 100 pixels asks for a ring of some length, so a few pixels that match by
    // chance do not pass the test.
    EXPECT_GT(ringPixels, 100);
}

TEST(ColorWell, ReportsEveryPickedColourAndClosesThePickerOnANewTarget) {
    // The hex text rounds each channel to a byte: 0.5 * 255 = 127.5 becomes 128, which is 80 in
    // hex, giving #FF8000.
    ColorWell well(RGBAColor{1, 0.5, 0, 0.25}, true);
    EXPECT_EQ(well.hexText(), "#FF8000"); // alpha is not shown
    auto* picker = new ScriptedPicker;
    well.setPicker(picker);
    QSignalSpy changed(&well, &ColorWell::changed);
    QSignalSpy ended(&well, &ColorWell::pickingEnded);
    well.well()->click();
    EXPECT_TRUE(picker->isOpen());
    // The same colour is picked twice and both picks are reported: the well does not filter out
    // duplicates. The third pick has another alpha, and the text still shows just its red, green
    // and blue.
    picker->pick(QColor(10, 20, 30));
    picker->pick(QColor(10, 20, 30));
    picker->pick(QColor(255, 255, 255, 128));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(well.hexText(), "#FFFFFF");
    // A new target while the picker is open ends the picking first. Otherwise later picks meant
    // for the old target would land on the new one.
    well.retarget(RGBAColor{0, 0, 0, 1});
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(well.hexText(), "#000000");
}

TEST(AlignmentGrid, CellsReadRowByRowAndEveryClickReports) {
    AlignmentGrid grid(ImageAlignment::center);
    const char* names[] = {"topLeading", "top",           "topTrailing", "leading",       "center",
                           "trailing",   "bottomLeading", "bottom",      "bottomTrailing"};
    // The index runs along the rows: 5 gives row 5 / 3 = 1 and column 5 % 3 = 2, which is
    // "trailing". The names therefore have to stay in this order.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(grid.cell(i / 3, i % 3)->accessibleName(), names[i]);
    QSignalSpy selected(&grid, &AlignmentGrid::selected);
    // The grid only announces clicks, it does not act on them. A click on the present choice is
    // announced too, and the grid goes on showing center after bottomLeading was clicked, because
    // its owner holds the value.
    grid.cell(1, 1)->click(); // already the selection
    grid.cell(2, 0)->click();
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(0).at(0).value<ImageAlignment>(), ImageAlignment::center);
    EXPECT_EQ(selected.at(1).at(0).value<ImageAlignment>(), ImageAlignment::bottomLeading);
    EXPECT_EQ(grid.selection(), ImageAlignment::center); // until the owner passes it back
}

TEST(InspectorSection, SectionsOfOneTitleCollapseTogetherAndRemember) {
    // The settings go to a file in a temporary folder that is deleted with the test, so no earlier
    // run and no real user setting can decide whether a section starts collapsed.
    QTemporaryDir folder;
    platform::UserDefaults defaults(folder.filePath("Vantle.conf"));
    InspectorSection background("Image", defaults);
    InspectorSection layer("Image", defaults);
    InspectorSection other("Text", defaults);
    EXPECT_FALSE(background.isCollapsed());
    // One header is clicked and both "Image" sections fold, while "Text" stays open: the title
    // decides which sections share a state. It is also part of the key under which the state is
    // stored, so a changed title starts with a new state.
    background.header()->click();
    EXPECT_TRUE(background.isCollapsed());
    EXPECT_TRUE(layer.isCollapsed());
    EXPECT_FALSE(other.isCollapsed());
    EXPECT_TRUE(defaults.value("inspector.collapsed.Image").toBool());

    // A second settings object on the same path stands for the next start of the program. The
    // section built on it must read the stored state in its constructor, as nothing is clicked
    // here.
    platform::UserDefaults reopened(folder.filePath("Vantle.conf"));
    InspectorSection later("Image", reopened);
    EXPECT_TRUE(later.isCollapsed());
}

namespace {

// A screen reader's press (AT-SPI's doAction) on a control.
void accessiblePress(QWidget* widget, const QString& action = QAccessibleActionInterface::toggleAction()) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_TRUE(accessible && accessible->actionInterface());
    accessible->actionInterface()->doAction(action);
}

// Asks the accessibility interface, which is what a screen reader hears. QWidget::accessibleName()
// would return just the text set on the widget, and the two can differ.
QString accessibleName(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// A control in a shown, active window, so that focus and keys behave as for a person.
template <typename Control> struct Shown {
    QWidget window;
    Control* control;
    explicit Shown(Control* made) : control(made) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(control);
        layout->addWidget(new QLineEdit); // somewhere else for the focus
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

// Three segments without symbols, so the valid selections are 0 to 2. The picker has no parent:
// the caller must own it, through a unique_ptr or a Shown.
SegmentedPicker* kindPicker(int selection) {
    return new SegmentedPicker({{"Solid", std::nullopt}, {"Linear", std::nullopt}, {"Radial", std::nullopt}},
                               selection, 150);
}

} // namespace

// The chosen segment is drawn on the selected colour and the others on the track, in both
// appearances, and a switch on the accent when on and on the track when off: the colours whose
// contrast the design's control colours hold.
TEST(SegmentedPicker, TheChosenSegmentAndASwitchThatIsOnAreDrawnInTheControlColours) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The appearance is one object for the whole process. It is set before the controls are
        // built and drawn, and put back to light after the loop so that later tests do not start
        // in dark.
        Appearance::instance().setMode(dark ? Appearance::Mode::dark : Appearance::Mode::light);
        std::unique_ptr<SegmentedPicker> picker(kindPicker(1));
        picker->show();
        const QImage picture = picker->grab().toImage();
        const DS::ControlColors segment = DS::ControlColors::segment();
        for (int index = 0; index < picker->count(); ++index) {
            const QRect area = picker->segment(index)->geometry();
            // kindPicker(1) chose the middle segment, so index 1 has the filled colour. The sample
            // is taken 4 pixels inside the left edge at half height.
            const DS::ColorToken fill = index == 1 ? segment.onFill : segment.offFill;
            EXPECT_EQ(picture.pixelColor(area.left() + 4, area.center().y()).rgb(),
                      DS::Palette::color(fill, dark).rgb())
                << index;
        }
        const DS::ControlColors toggle = DS::ControlColors::toggleSwitch();
        for (const bool on : {false, true}) {
            ToggleSwitch control(on);
            control.show();
            const QImage drawn = control.grab().toImage();
            // Between the knob and the far end of the track.
            const int x = on ? control.width() / 4 : control.width() * 3 / 4;
            EXPECT_EQ(drawn.pixelColor(x, control.height() / 2).rgb(),
                      DS::Palette::color(on ? toggle.onFill : toggle.offFill, dark).rgb())
                << (on ? "on" : "off");
        }
    }
    Appearance::instance().setMode(Appearance::Mode::light);
}

// The owner fills every control from the project after each change, through a signal blocker or
// not: the control shows the value and never reports it back as the user's.
TEST(InspectorControls, FillingFromTheProjectShowsTheValueAndReportsNothing) {
    // One row describes a control through functions on QWidget*, so a single loop can test types
    // that share no interface of their own. Each function casts back to the type that make() in
    // the same row created.
    struct Case {
        const char* control;
        std::function<QWidget*()> make;
        // The SIGNAL() text form is used because the rows have different classes and a member
        // pointer would need a different type in each. A misspelt name compiles, which is why the
        // loop checks spy.isValid() first.
        const char* signal;
        std::function<void(QWidget*, int)> fill; // the value to show: 0 or 1
        std::function<bool(QWidget*, int)> shows;
    };
    // In each row the starting value, fill 0 and fill 1 follow one another as real changes, so a
    // control that ignored a fill could not pass. The switch, for example, goes from off to on and
    // back to off.
    const Case cases[] = {
        {"segmented picker", [] { return kindPicker(0); }, SIGNAL(chosen(int)),
         [](QWidget* w, int v) { static_cast<SegmentedPicker*>(w)->setSelection(v + 1); },
         [](QWidget* w, int v) {
             auto* picker = static_cast<SegmentedPicker*>(w);
             // The stored selection and the checked state of the buttons are separate things, and
             // both have to follow. Segment 0 was the starting choice, so it must have been
             // released.
             return picker->selection() == v + 1 && picker->segment(v + 1)->isChecked() &&
                    !picker->segment(0)->isChecked();
         }},
        {"switch", [] { return new ToggleSwitch(false); }, SIGNAL(switched(bool)),
         [](QWidget* w, int v) { static_cast<ToggleSwitch*>(w)->setOn(v == 0); },
         [](QWidget* w, int v) { return static_cast<ToggleSwitch*>(w)->isOn() == (v == 0); }},
        {"stepper",
         [] {
             return new InspectorStepper(
                 12, 10, 16, 1, [](double x) -> QString { return NumberText::wholePart(x) + " pt"; },
                 "Label Size");
         },
         SIGNAL(stepped(double)),
         [](QWidget* w, int v) { static_cast<InspectorStepper*>(w)->setValue(16 - v); },
         [](QWidget* w, int v) {
             auto* stepper = static_cast<InspectorStepper*>(w);
             // Fill 0 gives 16, the top of the range, and fill 1 gives 15. The increment button
             // must therefore be disabled for the first and enabled again for the second:
             // setValue() has to update the buttons as well as the label.
             return stepper->valueText() == QString::number(16 - v) + " pt" &&
                    stepper->incrementButton()->isEnabled() == (v == 1);
         }},
        {"wheel-safe picker",
         [] {
             return new WheelSafePicker({"Open", "Filled", "Chevron"}, 0, 110, "Head");
         },
         SIGNAL(chosen(int)),
         [](QWidget* w, int v) { static_cast<WheelSafePicker*>(w)->setSelection(v + 1); },
         [](QWidget* w, int v) {
             auto* picker = static_cast<WheelSafePicker*>(w);
             // The combo box's current index and the picker's own selection are compared
             // separately, so that neither can lag behind the other.
             return picker->currentIndex() == v + 1 && picker->selection() == v + 1;
         }},
        {"growing text field", [] { return new GrowingTextField("Drag to install"); },
         SIGNAL(edited(QString)),
         [](QWidget* w, int v) { static_cast<GrowingTextField*>(w)->setText(v ? "Two\nlines" : "One"); },
         [](QWidget* w, int v) {
             return static_cast<GrowingTextField*>(w)->text() == (v ? "Two\nlines" : "One");
         }},
        {"number field", [] { return new NumberField(640, QString("pt"), 320, 1600, 58); },
         SIGNAL(committed(double)),
         [](QWidget* w, int v) { static_cast<NumberField*>(w)->setValue(v ? 700.5 : 800); },
         [](QWidget* w, int v) {
             return static_cast<NumberField*>(w)->lineEdit()->text() == (v ? "700.5" : "800");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        Shown<QWidget> shown(c.make());
        QSignalSpy spy(shown.control, c.signal);
        ASSERT_TRUE(spy.isValid());
        shown.control->setFocus(); // a focused control too
        // The first fill runs with signals on, so it is the one that shows the control stays
        // silent by itself.
        c.fill(shown.control, 0);
        EXPECT_TRUE(c.shows(shown.control, 0));
        {
            // The blocker mutes the control's own signals. A control that refreshed its display
            // through one of them would go stale here, and the check after the block would catch
            // it.
            const QSignalBlocker blocker(shown.control);
            c.fill(shown.control, 1);
        }
        EXPECT_TRUE(c.shows(shown.control, 1));
        EXPECT_TRUE(spy.isEmpty());
    }
}

TEST(SegmentedPicker, ReportsOnlyARealChangeHoweverTheSegmentIsPicked) {
    struct Case {
        const char* gesture;
        std::function<void(SegmentedPicker&)> act;
        // The expected chosen(int) reports in order, followed by the segment left checked at the
        // end. Each row starts from segment 1.
        QList<int> reports;
        int shown;
    };
    const auto click = [](int index) {
        // The index is captured by value because the returned function runs long after click() has
        // finished and its parameter is gone.
        return [index](SegmentedPicker& picker) { QTest::mouseClick(picker.segment(index), Qt::LeftButton); };
    };
    const auto key = [](int focused, Qt::Key pressed) {
        return [focused, pressed](SegmentedPicker& picker) {
            // The key goes to the focused segment, not to the picker as a whole. An arrow thus
            // moves the choice from the segment that has the focus.
            picker.segment(focused)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(picker.segment(focused), pressed);
        };
    };
    // Two clicks on segment 0 report once: the first changes 1 to 0, and the second finds 0
    // already chosen. Mouse, keyboard and screen reader take different ways into the button, so
    // each is tried on a chosen and on another segment, or with both arrows.
    const Case cases[] = {
        {"a click on the chosen segment", click(1), {}, 1},
        {"a click on another", click(2), {2}, 2},
        {"two clicks on another", [&](SegmentedPicker& p) { click(0)(p), click(0)(p); }, {0}, 0},
        {"Space on the chosen segment", key(1, Qt::Key_Space), {}, 1},
        {"Space on another", key(0, Qt::Key_Space), {0}, 0},
        {"the right arrow", key(1, Qt::Key_Right), {2}, 2},
        {"the left arrow", key(1, Qt::Key_Left), {0}, 0},
        {"a screen reader's press on another",
         [](SegmentedPicker& p) { accessiblePress(p.segment(2)); },
         {2},
         2},
        {"a screen reader's press on the chosen",
         [](SegmentedPicker& p) { accessiblePress(p.segment(1)); },
         {},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gesture);
        Shown<SegmentedPicker> shown(kindPicker(1));
        QSignalSpy spy(shown.control, &SegmentedPicker::chosen);
        c.act(*shown.control);
        EXPECT_EQ(committedValues(spy).size(), c.reports.size());
        // The loop stops at the shorter of the two lists. If the counts differ, the check above
        // has already failed, and reading on would go past the end of one of them.
        for (int i = 0; i < spy.size() && i < c.reports.size(); ++i)
            EXPECT_EQ(spy.at(i).at(0).toInt(), c.reports[i]);
        EXPECT_EQ(shown.control->selection(), c.shown);
        // Exactly one segment may be checked. Unlike the alignment grid, the picker takes over the
        // user's choice at once, without waiting for its owner.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(shown.control->segment(i)->isChecked(), i == c.shown) << i;
    }
}

TEST(SegmentedPicker, EverySegmentIsNamedAlsoWhenItShowsASymbol) {
    // The second part of each entry is a symbol name. A segment drawn as a symbol has no readable
    // text, so its label must live on as accessible name and as tooltip.
    SegmentedPicker picker({{"Left", QString("text.alignleft")},
                            {"Center", QString("text.aligncenter")},
                            {"Right", QString("text.alignright")}},
                           0, 110);
    const char* names[] = {"Left", "Center", "Right"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(accessibleName(picker.segment(i)), names[i]);
        EXPECT_EQ(picker.segment(i)->toolTip(), names[i]);
    }
    EXPECT_EQ(picker.size(), QSize(110, SegmentedPicker::kHeight));
    // A value of no segment (a hand-edited file) shows none as chosen, and any pick is a change.
    picker.setSelection(7);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(picker.segment(i)->isChecked());
}

TEST(ToggleSwitch, ReportsTheStateTheUserTurnsItTo) {
    Shown<ToggleSwitch> shown(new ToggleSwitch(false));
    ToggleSwitch* toggle = shown.control;
    toggle->setAccessibleName("Icon Preview");
    QSignalSpy spy(toggle, &ToggleSwitch::switched);
    // The state alternates with each input: the click turns it on, Space off, and the screen
    // reader's press on again. A way of input that did nothing or acted twice would break the
    // sequence of true, false, true.
    QTest::mouseClick(toggle, Qt::LeftButton);
    toggle->setFocus(Qt::TabFocusReason);
    QTest::keyClick(toggle, Qt::Key_Space);
    accessiblePress(toggle);
    ASSERT_EQ(spy.size(), 3);
    EXPECT_EQ(spy.at(0).at(0).toBool(), true);
    EXPECT_EQ(spy.at(1).at(0).toBool(), false);
    EXPECT_EQ(spy.at(2).at(0).toBool(), true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(accessibleName(toggle), "Icon Preview");
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(toggle)->state().checkable);
}

TEST(InspectorStepper, StepsWithinTheRangeAndNeverReportsTheSameValue) {
    struct Case {
        double value;
        const char* gesture;
        QList<double> reports;
        const char* shown;
        bool canDecrease, canIncrease;
    };
    // The range is 10 to 16 in steps of 1. From 20, "-" aims at 19, which is still too high, so 16
    // is reported. 12.5 steps to 13.5 in the report though the label reads "13 pt": the fraction
    // is hidden, not lost.
    const Case cases[] = {
        {12, "+", {13}, "13 pt", true, true},
        {12, "-", {11}, "11 pt", true, true},
        {15, "+", {16}, "16 pt", true, false},
        {16, "+", {}, "16 pt", true, false},
        {10, "-", {}, "10 pt", false, true},
        {12.5, "+", {13.5}, "13 pt", true, true}, // the label shows the whole part
        {12, "Up", {13}, "13 pt", true, true},
        {11, "Down", {10}, "10 pt", false, true},
        {16, "Up", {}, "16 pt", true, false},
        {20, "-", {16}, "16 pt", true, false}, // a value from a file beyond the range comes back in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " " + c.gesture);
        Shown<InspectorStepper> shown(new InspectorStepper(
            c.value, 10, 16, 1, [](double x) -> QString { return NumberText::wholePart(x) + " pt"; },
            "Label Size"));
        InspectorStepper* stepper = shown.control;
        QSignalSpy spy(stepper, &InspectorStepper::stepped);
        // A QString makes the == below compare the text. Two const char pointers would compare
        // addresses.
        const QString gesture = c.gesture;
        if (gesture == "+")
            QTest::mouseClick(stepper->incrementButton(), Qt::LeftButton);
        else if (gesture == "-")
            QTest::mouseClick(stepper->decrementButton(), Qt::LeftButton);
        else {
            // The keys go to the stepper itself, so disabled buttons do not stop them. The row
            // with 16 and "Up" needs the range check in the stepping itself.
            stepper->setFocus(Qt::TabFocusReason);
            QTest::keyClick(stepper, gesture == "Up" ? Qt::Key_Up : Qt::Key_Down);
        }
        EXPECT_EQ(committedValues(spy), c.reports);
        EXPECT_EQ(stepper->valueText(), c.shown);
        // The buttons mirror what the next step could still change: at 10 only the increase
        // remains, at 16 only the decrease.
        EXPECT_EQ(stepper->decrementButton()->isEnabled(), c.canDecrease);
        EXPECT_EQ(stepper->incrementButton()->isEnabled(), c.canIncrease);
    }
}

TEST(InspectorStepper, AScreenReaderFindsItAndPressesItsButtonsByName) {
    InspectorStepper stepper(12, 10, 16, 1, {}, "Label Size");
    QSignalSpy spy(&stepper, &InspectorStepper::stepped);
    EXPECT_EQ(accessibleName(&stepper), "Label Size");
    EXPECT_EQ(accessibleName(stepper.incrementButton()), "Increase");
    EXPECT_EQ(accessibleName(stepper.decrementButton()), "Decrease");
    // These are plain push buttons, so the press action is asked for by name instead of the
    // helper's default toggle.
    accessiblePress(stepper.incrementButton(), QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(spy.size(), 1); // a press animates its click
    EXPECT_EQ(spy.at(0).at(0).toDouble(), 13);
}

TEST(WheelSafePicker, TheWheelOverItUnfocusedScrollsTheInspectorAndChangesNothing) {
    QScrollArea area;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* picker = new WheelSafePicker({"Light", "Regular", "Medium", "Semibold", "Bold"}, 1, 130, "Weight");
    auto* text = new QLineEdit;
    column->addWidget(text);
    column->addWidget(picker);
    // The spacing makes the content much taller than the area's 300 pixels, so there is something
    // to scroll. The ASSERT below confirms it, as otherwise a wheel event that was passed on would
    // move nothing.
    column->addSpacing(2000);
    area.setWidget(content);
    area.resize(200, 300);
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_GT(area.verticalScrollBar()->maximum(), 0);
    // The focus is put on the line edit so that the picker certainly lacks it when the wheel
    // turns.
    text->setFocus();
    QSignalSpy spy(picker, &WheelSafePicker::chosen);

    const QPointF inside(10, picker->height() / 2.0);
    QWheelEvent down(inside, picker->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // As from the mouse: only such a wheel event goes on to the parents that the picker leaves it to.
    // (sendEvent() would make it the program's own again).
    QSpontaneKeyEvent::setSpontaneous(&down);
    // notify() delivers the event with its spontaneous mark intact. The scroll bar moving proves
    // that the picker left the event to its parents instead of merely ignoring it.
    qApp->notify(picker, &down);
    EXPECT_GT(area.verticalScrollBar()->value(), 0) << "the inspector scrolls";
    EXPECT_EQ(picker->currentIndex(), 1);
    EXPECT_FALSE(picker->hasFocus()) << "the wheel gives it no focus";
    EXPECT_TRUE(spy.isEmpty());

    // With the keyboard focus the picker is the user's: the keys and the wheel change it.
    area.verticalScrollBar()->setValue(0);
    picker->setFocus(Qt::TabFocusReason);
    // Down moves from entry 1 to 2 and the wheel turned upwards goes from 2 back to 1, which
    // explains the two reports expected in that order.
    QTest::keyClick(picker, Qt::Key_Down);
    QWheelEvent up(inside, picker->mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(picker, &up);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 1);
    // The pop-up's choice of the entry already shown is no change.
    Q_EMIT picker->activated(1);
    // activated is emitted by hand because the pop-up sends it for any choice, also for the one
    // already current. The picker has to compare before it reports.
    EXPECT_EQ(spy.size(), 2);
    // A combo box's accessible name on Linux is its current text; the name a row gives it stays
    // on the widget for the row's label relation.
    EXPECT_EQ(picker->accessibleName(), "Weight");
}

TEST(GrowingTextField, GrowsFromOneLineToFourAndThenScrolls) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new GrowingTextField;
    layout->addWidget(field);
    // The stretch takes up the spare room, so the field's height is its own wish and not the
    // window's 400 pixels.
    layout->addStretch();
    window.resize(240, 400);
    window.show();
    QApplication::processEvents();
    // The height of the empty field is the measure for one line. Events are processed before each
    // reading because the layout applies a new height only when the event loop runs.
    const int oneLine = field->height();
    QList<int> heights;
    for (const char* text : {"a", "a\nb", "a\nb\nc", "a\nb\nc\nd", "a\nb\nc\nd\ne\nf"}) {
        field->setText(text);
        QApplication::processEvents();
        heights << field->height();
    }
    EXPECT_EQ(heights[0], oneLine);
    EXPECT_LT(heights[0], heights[1]);
    EXPECT_LT(heights[1], heights[2]);
    EXPECT_LT(heights[2], heights[3]);
    EXPECT_EQ(heights[3], heights[4]) << "no taller than four lines";
    // The last text has six lines, so the count is cut to kMaxLines and the rest is reached by the
    // scroll bar.
    EXPECT_EQ(field->visibleLines(), GrowingTextField::kMaxLines);
    EXPECT_TRUE(field->verticalScrollBar()->isVisible());
    EXPECT_LT(oneLine, 2 * field->fontMetrics().height()) << "one line is one line high";

    // A long line wraps and grows the field as new lines do.
    field->setText(QString(200, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("word ")));
    // Each of the 200 letters became "word ", which makes 1000 characters without a line break. In
    // a window 240 wide that wraps to far more than four lines, so the height must equal the
    // capped one.
    QApplication::processEvents();
    EXPECT_EQ(field->height(), heights[3]);
}

TEST(GrowingTextField, ReportsTheUsersEditsAndKeepsAFieldThatAlreadyShowsTheText) {
    Shown<GrowingTextField> shown(new GrowingTextField("Drag"));
    GrowingTextField* field = shown.control;
    QSignalSpy spy(field, &GrowingTextField::edited);
    field->setFocus();
    // The cursor is moved to the end first, as typing at the start would give " meDrag". The three
    // characters give three reports, one for each key.
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, " me");
    ASSERT_EQ(spy.size(), 3);
    EXPECT_EQ(spy.last().at(0).toString(), "Drag me");

    // The project comes back with the same text: the cursor and the field's undo stay.
    const int cursor = field->textCursor().position();
    field->setText("Drag me");
    // Setting the text a field already shows must leave the document alone. Replacing it would
    // throw the cursor back and empty the undo history after each keystroke that the owner echoes.
    EXPECT_EQ(field->textCursor().position(), cursor);
    EXPECT_TRUE(field->document()->isUndoAvailable());
    // Another text (an undo in the window) replaces it and the field's undo with it.
    field->setText("Drag");
    EXPECT_FALSE(field->document()->isUndoAvailable());
    EXPECT_EQ(spy.size(), 3);
    // Tab moves on instead of writing a tab.
    QTest::keyClick(field, Qt::Key_Tab);
    // The line edit that Shown adds gives Tab somewhere to go. The text is checked too, since a
    // tab character could have been written before the focus moved.
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), "Drag");
}

TEST(CompactButton, IsSmallAndNamedByItsPlainLabel) {
    CompactButton button("Save & Close");
    CompactButton remove("Remove", std::nullopt, CompactButton::Role::destructive);
    CompactButton symbol("Edit Background", QString("paintbrush"));
    // In a Qt button text "&" marks a shortcut letter and is not shown. The accessible name must
    // still carry the label as it was given, with its "&".
    EXPECT_EQ(accessibleName(&button), "Save & Close");
    EXPECT_EQ(button.sizeHint().height(), CompactButton::kHeight);
    // Both buttons have the same label, so the extra width can only come from the symbol.
    EXPECT_GT(symbol.sizeHint().width(), CompactButton("Edit Background").sizeHint().width());
    EXPECT_EQ(remove.role(), CompactButton::Role::destructive);
    // With Qt::TabFocus the button is reached by Tab, but a mouse click does not take the focus
    // from the widget that has it.
    EXPECT_EQ(button.focusPolicy(), Qt::TabFocus);
    QSignalSpy clicked(&button, &QPushButton::clicked);
    accessiblePress(&button, QAccessibleActionInterface::pressAction());
    // The press releases the button after a short animation, so clicked arrives later and the
    // check has to keep the event loop running until then.
    QTRY_COMPARE(clicked.size(), 1);
}
