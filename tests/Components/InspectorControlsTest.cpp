/*
 * Checks a set of inspector controls by sending them mouse, key and wheel events and comparing the
 * signals recorded by a QSignalSpy with the text and state left behind. Number field tests share a
 * fixture with a second widget, because leaving the field is one of the ways to commit. Sliders
 * are checked for live values during a gesture and one commit at its end, and the colour well is
 * driven through a scripted picker. Where a control leaves its value to an owner, the test either
 * connects that feedback itself or expects the old value to stay.
 */
#include "Components/InspectorControls/AlignmentGrid.h"
#include "Components/InspectorControls/ColorPicker.h"
#include "Components/InspectorControls/ColorWell.h"
#include "Components/InspectorControls/CommitSlider.h"
#include "Components/InspectorControls/InspectorSection.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Components/InspectorControls/NumberField.h"
#include "DesignSystem/DisclosureButton.h"
#include "DesignSystem/RoundedShape.h"
#include "Platform/UserDefaults.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vantle;

namespace {

// Turns the recorded calls into plain numbers, so one comparison covers both how many commits came
// and which values they carried.
QList<double> committedValues(const QSignalSpy& spy) {
    QList<double> result;
    for (const QList<QVariant>& call : spy)
        result << call.at(0).toDouble();
    return result;
}

// A field inside a window with a second widget to move the focus to.
struct FieldFixture {
    QWidget window;
    NumberField* field;
    QLineEdit* elsewhere;
    // The layout gives both widgets to the window, which deletes them. The window is shown and
    // made active at the end, since focus events reach only widgets of an active window.
    FieldFixture(double value, double minimum, double maximum) {
        auto* layout = new QVBoxLayout(&window);
        field = new NumberField(value, QString("pt"), minimum, maximum, 60);
        elsewhere = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(elsewhere);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void type(const QString& text) {
        field->lineEdit()->setFocus();
        field->lineEdit()->selectAll();
        // An empty string would send no keys, so Backspace is used to delete the selected text.
        if (text.isEmpty())
            QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        else
            QTest::keyClicks(field->lineEdit(), text);
    }
};

// A picker without a window of its own: the test reads open_ to see what the well asked for, and
// pick() plays the user's choice.
class ScriptedPicker : public ColorPicker {
public:
    bool open_ = false;
    void open(const QColor&, bool, QWidget*) override { open_ = true; }
    void close() override {
        // A close() on a closed picker sends no signal, so one picking session ends with one
        // closed().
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
    // Out of range input is clamped and committed, as 100 becomes 320. Text that is no usable
    // number commits nothing and the old value returns. "1,5" shows that a comma counts as the
    // decimal separator, and "1e999" is too large for a double.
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
    for (const Case& c : cases) {
        FieldFixture fixture(c.value, c.minimum, c.maximum);
        QSignalSpy spy(fixture.field, &NumberField::committed);
        fixture.type(c.typed);
        EXPECT_TRUE(spy.isEmpty()) << c.typed; // never while typing
        QTest::keyClick(fixture.field->lineEdit(), Qt::Key_Return);
        // Both halves matter: a field could report the right value and still show the raw text, or
        // tidy its text without reporting.
        EXPECT_EQ(committedValues(spy), c.commits) << c.typed;
        EXPECT_EQ(fixture.field->lineEdit()->text(), c.shown) << c.typed;
    }
}

TEST(NumberField, ArrowKeysStepFromTheValueWithinTheRange) {
    FieldFixture fixture(600, 320, 1600);
    QSignalSpy spy(fixture.field, &NumberField::committed);
    // The unfinished "7" has no part in the steps. Both are counted from 600, which stays the
    // value because no one answers the first commit with setValue().
    fixture.type("7");
    QTest::keyClick(fixture.field->lineEdit(), Qt::Key_Up);
    QTest::keyClick(fixture.field->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(committedValues(spy), (QList<double>{601, 599}));
    // A second field that starts at its maximum: the step to 1601 is clamped, and the commit is
    // sent with 1600.
    FieldFixture top(1600, 320, 1600);
    QSignalSpy topSpy(top.field, &NumberField::committed);
    top.field->lineEdit()->setFocus();
    QTest::keyClick(top.field->lineEdit(), Qt::Key_Up);
    EXPECT_EQ(committedValues(topSpy), QList<double>{1600});
    EXPECT_EQ(top.field->lineEdit()->text(), "1600");
}

TEST(NumberField, LeavingTheFieldCommitsOnlyWhatTheUserTyped) {
    FieldFixture fixture(600, 320, 1600);
    QSignalSpy spy(fixture.field, &NumberField::committed);
    fixture.field->lineEdit()->setFocus();
    fixture.elsewhere->setFocus(); // focusing and leaving untouched commits nothing
    EXPECT_TRUE(spy.isEmpty());

    // The value changes elsewhere (an undo, a canvas drag) while the field has the focus.
    fixture.field->lineEdit()->setFocus();
    // Nothing has been typed, so the field takes the outside value even while it has the focus,
    // and there is nothing to commit on leaving.
    fixture.field->setValue(700);
    EXPECT_EQ(fixture.field->lineEdit()->text(), "700");
    fixture.elsewhere->setFocus();
    EXPECT_TRUE(spy.isEmpty()); // no stale text re-committed

    // Here typing came first, so the pending "800" wins over 650 until the focus leaves. The
    // commit ends the edit, and 900 is shown again at once.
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
    // One notch of the wheel, sent straight to the line edit inside the field, must neither step
    // the value nor report it.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(fixture.field->lineEdit(), &wheel);
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_EQ(fixture.field->lineEdit()->text(), "600");
}

TEST(InspectorSlider, ADragGivesLiveValuesAndOneCommit) {
    QWidget window;
    auto* slider = new InspectorSlider(0, 0, 100, std::nullopt, {}, &window);
    slider->resize(150, 28);
    window.resize(200, 40);
    window.show();
    QSignalSpy live(slider, &InspectorSlider::live);
    // Two spies keep the two kinds of report apart: live during the movement, committed at its
    // end.
    QSignalSpy commits(slider, &InspectorSlider::committed);
    // The owner writes every live value back, as the inspector does through the editor.
    QObject::connect(slider, &InspectorSlider::live, slider, &InspectorSlider::setValue);
    CommitSlider* track = slider->slider();
    const int y = track->height() / 2;
    // The release is at the place of the last move, so it brings no new position and simply ends
    // the gesture. Writing values back through setValue() during the drag must not add commits.
    QTest::mousePress(track, Qt::LeftButton, Qt::NoModifier, QPoint(10, y));
    for (int x : {20, 30, 40})
        QTest::mouseMove(track, QPoint(x, y));
    QTest::mouseRelease(track, Qt::LeftButton, Qt::NoModifier, QPoint(40, y));
    EXPECT_GE(live.count(), 3);
    EXPECT_EQ(commits.count(), 1);
    EXPECT_EQ(slider->valueText(), QString::number(std::lround(slider->value())));
}

TEST(InspectorSlider, AClickAKeyAndAWheelEachEndInOneCommit) {
    QWidget window;
    auto* slider = new InspectorSlider(50, 0, 100, 1.0, {}, &window);
    slider->resize(150, 28);
    window.resize(200, 40);
    window.show();
    QSignalSpy live(slider, &InspectorSlider::live);
    QSignalSpy commits(slider, &InspectorSlider::committed);
    CommitSlider* track = slider->slider();

    QTest::mouseClick(track, Qt::LeftButton, Qt::NoModifier, QPoint(track->width() - 10, track->height() / 2));
    // A click may or may not change the value on its way, so the live count has just an upper
    // limit, while one commit is required.
    EXPECT_LE(live.count(), 1);
    EXPECT_EQ(commits.count(), 1);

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
    // 50 plus one step of 1.0. The value is still 50 after the click, since this test does not
    // feed live values back into the slider.
    EXPECT_DOUBLE_EQ(live.at(0).at(0).toDouble(), 51);
    EXPECT_EQ(commits.count(), 1);
}

// The slider with the keyboard focus shows the design system's ring: somewhere it is drawn, a
// pixel takes the ring's translucent colour over what was there without the focus.
TEST(CommitSlider, WithTheFocusItShowsTheFocusRing) {
    QWidget window;
    auto* slider = new CommitSlider(&window);
    slider->setGeometry(10, 10, 150, 28);
    auto* elsewhere = new QLineEdit(&window);
    elsewhere->setGeometry(10, 50, 150, 24);
    window.resize(200, 90);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus(Qt::TabFocusReason);
    // The picture without the focus is the background for the calculation below, so it has to be
    // taken before the slider gets the focus and without any resize in between.
    const QImage unfocused = slider->grab().toImage();
    slider->setFocus(Qt::TabFocusReason);
    const QImage focused = slider->grab().toImage();

    const QColor ring = DS::focusRingColor();
    // Mixes the ring with the colour beneath by its alpha: at 0.25 over a channel of 0.8, a ring
    // channel of 0.4 gives 0.1 + 0.6 = 0.7.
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
            // Each match adds 1. A difference of up to 3 steps per channel is accepted, as colours
            // are rounded to bytes when drawn.
            ringPixels += std::abs(seen.red() - expected.red()) <= 3 &&
                          std::abs(seen.green() - expected.green()) <= 3 &&
                          std::abs(seen.blue() - expected.blue()) <= 3;
        }
    EXPECT_GT(ringPixels, 100);
}

TEST(ColorWell, ReportsEveryPickedColourAndClosesThePickerOnANewTarget) {
    ColorWell well(RGBAColor{1, 0.5, 0, 0.25}, true);
    EXPECT_EQ(well.hexText(), "#FF8000"); // alpha is not shown
    auto* picker = new ScriptedPicker;
    well.setPicker(picker);
    QSignalSpy changed(&well, &ColorWell::changed);
    QSignalSpy ended(&well, &ColorWell::pickingEnded);
    well.well()->click();
    EXPECT_TRUE(picker->isOpen());
    // Repeated picks are passed on too, so two equal colours and a third make three reports.
    picker->pick(QColor(10, 20, 30));
    picker->pick(QColor(10, 20, 30));
    picker->pick(QColor(255, 255, 255, 128));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(well.hexText(), "#FFFFFF");
    // Retargeting has two effects in one call: the open picker closes, with one pickingEnded, and
    // the text changes to the new colour.
    well.retarget(RGBAColor{0, 0, 0, 1});
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(well.hexText(), "#000000");
}

TEST(AlignmentGrid, CellsReadRowByRowAndEveryClickReports) {
    AlignmentGrid grid(ImageAlignment::center);
    const char* names[] = {"topLeading",    "top",    "topTrailing",   "leading", "center",
                           "trailing", "bottomLeading", "bottom", "bottomTrailing"};
    // Dividing by 3 gives the row and the remainder the column, so index 7 is row 2, column 1,
    // "bottom".
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(grid.cell(i / 3, i % 3)->accessibleName(), names[i]);
    QSignalSpy selected(&grid, &AlignmentGrid::selected);
    grid.cell(1, 1)->click(); // already the selection
    grid.cell(2, 0)->click();
    // An ASSERT rather than an EXPECT, because the next lines read entries 0 and 1 and must not
    // run if they are missing.
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(0).at(0).value<ImageAlignment>(), ImageAlignment::center);
    EXPECT_EQ(selected.at(1).at(0).value<ImageAlignment>(), ImageAlignment::bottomLeading);
    EXPECT_EQ(grid.selection(), ImageAlignment::center); // until the owner passes it back
}

TEST(InspectorSection, SectionsOfOneTitleCollapseTogetherAndRemember) {
    QTemporaryDir folder;
    // A settings file in a temporary folder gives each run an empty start, which the first check
    // for an open section needs.
    platform::UserDefaults defaults(folder.filePath("Vantle.conf"));
    InspectorSection background("Image", defaults);
    InspectorSection layer("Image", defaults);
    InspectorSection other("Text", defaults);
    EXPECT_FALSE(background.isCollapsed());
    // The click reaches one section, and the other with the same title follows. The stored key
    // contains the title, so "Text" is left as it was.
    background.header()->click();
    EXPECT_TRUE(background.isCollapsed());
    EXPECT_TRUE(layer.isCollapsed());
    EXPECT_FALSE(other.isCollapsed());
    EXPECT_TRUE(defaults.value("inspector.collapsed.Image").toBool());

    // Opening the same path again shows that the state is read back from the settings and not just
    // held by the sections that are alive.
    platform::UserDefaults reopened(folder.filePath("Vantle.conf"));
    InspectorSection later("Image", reopened);
    EXPECT_TRUE(later.isCollapsed());
}
