/*
 * Drives the configure step through its own widgets and checks what each edit writes into the
 * shared QuickCreateState, and what the other controls show afterwards. The arrangement and preset
 * pickers follow the project's current values, so an edit made through a number field or the
 * colour well turns them to Custom. Sizes and positions are taken on Return, while names are
 * written on each keystroke. The expected numbers follow from the 640 by 400 project that the
 * fixture starts with.
 */
#include "Features/QuickCreate/QuickCreateConfigureStep.h"

#include "Application/AppFixture.h"
#include "Components/InspectorControls/ColorPicker.h"
#include "Components/InspectorControls/ColorWell.h"
#include "Components/InspectorControls/CommitSlider.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Components/InspectorControls/NumberField.h"
#include "Components/InspectorControls/WheelSafePicker.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/QuickCreate/QuickCreateLayout.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Models/BackgroundPreset.h"
#include "Support/AccessibleText.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// Answers every opening with the colour the test chose.
class ScriptedPicker : public ColorPicker {
public:
    QColor answer;
    void open(const QColor&, bool supportsOpacity, QWidget*) override {
        openedWithOpacity = supportsOpacity;
        // The answer comes inside open(), so the new colour has reached the project by the time
        // openPicker() returns.
        Q_EMIT colorPicked(answer);
    }
    void close() override {}
    bool isOpen() const override { return false; }
    // Starts as true, so a false value proves that open() was called and was told not to offer
    // opacity.
    bool openedWithOpacity = true;
};

// The size is set before the layout is applied because the icon centres are worked out from it:
// side by side in 640 by 400 puts the app at (173, 192).
DMGProject wizardProject() {
    DMGProject project = AppFixture::named(QStringLiteral("Demo"));
    project.window.width = 640;
    project.window.height = 400;
    project.window.iconSize = 128;
    QuickCreateLayout::applyLayout(project, QuickCreateLayout::kSideBySide);
    project.background.fill = BackgroundPreset::all().first().fill;
    return project;
}

// The member order matters: state is built before the step that is given it, and is destroyed
// after it.
struct QuickCreateConfigureStepTest : ::testing::Test, AppFixture {
    QuickCreateState state{wizardProject()};
    QuickCreateConfigureStep step{
        state, [this](const DMGProject& project) { app.documents().newDocument(project); }};

    QuickCreateConfigureStepTest() {
        // The step is shown because a hidden widget cannot take the keyboard focus that the typing
        // tests ask for.
        step.resize(1000, 800);
        step.show();
    }

    // Types into the field and presses Return, as a person does.
    static void type(NumberField* field, const QString& text) {
        QLineEdit* edit = field->lineEdit();
        edit->setFocus();
        // Without the selection the typed digits would be added to the old number instead of
        // replacing it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_F(QuickCreateConfigureStepTest, SizeFieldsClampToTheirRangesAndSetOnlyTheSize) {
    struct Case {
        bool width;
        const char* typed;
        double expectedWidth;
        double expectedHeight;
    };
    // The rows run on one step and build on each other, so each also states the size left by the
    // row before. Typing 2000 gives 1600 by 400, then a height of 100 becomes 200 while the width
    // stays 1600. The two rows for each field hit both ends of its range: 320 to 1600 for the
    // width, 200 to 1000 for the height.
    const Case cases[] = {
        {true, "2000", 1600, 400},
        {false, "100", 1600, 200},
        {true, "300", 320, 200},
        {false, "1200", 320, 1000},
    };
    const DMGProject before = state.project();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        NumberField* field = c.width ? step.widthField() : step.heightField();
        type(field, QString::fromLatin1(c.typed));
        EXPECT_EQ(state.project().window.width, c.expectedWidth);
        EXPECT_EQ(state.project().window.height, c.expectedHeight);
        // The field must show the clamped number, not the text that was typed.
        EXPECT_EQ(field->lineEdit()->text(), QString::number(c.width ? c.expectedWidth : c.expectedHeight));
    }

    // The Finder items stay where they were, so the arrangement no longer matches.
    EXPECT_EQ(state.project().appItem, before.appItem);
    EXPECT_EQ(state.project().applicationsItem, before.applicationsItem);
    // The items still have their centres for 640 by 400, while the window is now 320 by 1000.
    EXPECT_EQ(step.arrangementPicker()->selection(), QuickCreateLayout::kCustom);
}

TEST_F(QuickCreateConfigureStepTest, MovingAnItemByOnePointTurnsTheArrangementToCustomAndCustomMovesNothing) {
    ASSERT_EQ(step.arrangementPicker()->selection(), QuickCreateLayout::kSideBySide);
    // The two centres mirror each other across the window: 173 from the left edge, and 640 - 173 =
    // 467.
    EXPECT_EQ(step.appXField()->lineEdit()->text(), QStringLiteral("173"));
    EXPECT_EQ(step.applicationsXField()->lineEdit()->text(), QStringLiteral("467"));

    type(step.appXField(), QStringLiteral("174"));
    EXPECT_EQ(state.project().appItem.center, (CanvasPoint{174, 192}));
    EXPECT_EQ(step.arrangementPicker()->selection(), QuickCreateLayout::kCustom);

    const DMGProject moved = state.project();
    // Emitting the picker's signal stands in for a choice from its list, without opening a popup.
    Q_EMIT step.arrangementPicker()->chosen(QuickCreateLayout::kCustom);
    EXPECT_EQ(state.project(), moved);

    // Choosing an arrangement moves both items to it.
    Q_EMIT step.arrangementPicker()->chosen(QuickCreateLayout::kAppLeftWideGap);
    // In a 640 by 400 window the wide gap puts the centres at one fifth and four fifths of the
    // width, 128 and 512, and at half the height, 200.
    EXPECT_EQ(state.project().appItem.center, (CanvasPoint{128, 200}));
    EXPECT_EQ(state.project().applicationsItem.center, (CanvasPoint{512, 200}));
    EXPECT_EQ(step.arrangementPicker()->selection(), QuickCreateLayout::kAppLeftWideGap);
    EXPECT_EQ(step.applicationsYField()->lineEdit()->text(), QStringLiteral("200"));
}

TEST_F(QuickCreateConfigureStepTest, APresetSetsTheFillAndAPickedColourShowsCustom) {
    const BackgroundPreset& first = BackgroundPreset::all().first();
    // Custom takes row 0 of the picker, so a preset sits one row below its index in the list:
    // index 3 is row 4, and the first preset is row 1.
    const BackgroundPreset& ocean = BackgroundPreset::all().at(3);
    EXPECT_EQ(step.presetPicker()->selection(), 1);
    EXPECT_EQ(step.presetPicker()->itemText(0), QStringLiteral("Custom"));
    EXPECT_EQ(step.presetPicker()->itemText(4), ocean.name);

    Q_EMIT step.presetPicker()->chosen(4);
    EXPECT_EQ(state.project().background.fill, ocean.fill);
    EXPECT_EQ(step.presetPicker()->selection(), 4);

    // The colour well offers no opacity, and a picked colour replaces the gradient's start only.
    auto* picker = new ScriptedPicker;
    picker->answer = QColor(10, 200, 30);
    step.colorWell()->setPicker(picker);
    step.colorWell()->openPicker();
    EXPECT_FALSE(picker->openedWithOpacity);
    const BackgroundFill::Linear* linear = state.project().background.fill.asLinear();
    ASSERT_TRUE(linear);
    // rgb() leaves alpha out, so this compares the red, green and blue channels in 8 bits.
    EXPECT_EQ(ColorWell::toColor(linear->first).rgb(), QColor(10, 200, 30).rgb());
    EXPECT_EQ(linear->second, ocean.fill.asLinear()->second);
    EXPECT_EQ(linear->angle, ocean.fill.asLinear()->angle);
    // The second colour and the angle are still the preset's, but one changed colour is enough to
    // lose the match.
    EXPECT_EQ(step.presetPicker()->selection(), 0);

    // "Custom" changes nothing; a preset brings its fill back.
    const DMGProject picked = state.project();
    Q_EMIT step.presetPicker()->chosen(0);
    EXPECT_EQ(state.project(), picked);
    Q_EMIT step.presetPicker()->chosen(1);
    EXPECT_EQ(state.project().background.fill, first.fill);
}

TEST_F(QuickCreateConfigureStepTest, TheIconSizeMovesInStepsOfEightAndShowsPoints) {
    EXPECT_EQ(step.iconSizeSlider()->valueText(), QStringLiteral("128 pt"));
    CommitSlider* slider = step.iconSizeSlider()->slider();
    slider->setFocus();
    // One key press is one step: 128 + 8 = 136.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(state.project().window.iconSize, 136);
    EXPECT_EQ(step.iconSizeSlider()->valueText(), QStringLiteral("136 pt"));
    // End and Home jump to the limits of the range, 192 and 64.
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(state.project().window.iconSize, 192);
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(state.project().window.iconSize, 64);
}

TEST_F(QuickCreateConfigureStepTest, NamesWriteOnEveryKeystrokeAndTheResultFollows) {
    step.fileNameField()->setFocus();
    step.fileNameField()->selectAll();
    QTest::keyClicks(step.fileNameField(), QStringLiteral("Demo/Setup"));
    // Return is not pressed here. The project keeps the slash as typed; it becomes a hyphen only
    // in the resulting file name shown.
    EXPECT_EQ(state.project().export_.fileName, QStringLiteral("Demo/Setup"));
    EXPECT_EQ(step.resultText()->fullText(), QStringLiteral("Demo-Setup.dmg"));
    step.volumeNameField()->selectAll();
    QTest::keyClicks(step.volumeNameField(), QStringLiteral("Vol"));
    EXPECT_EQ(state.project().export_.volumeName, QStringLiteral("Vol"));
}

// A screen reader or voice control sets a field's text through the accessibility interface, which
// emits no textEdited: the names follow it as they follow typing, and a number is taken on Return.
TEST_F(QuickCreateConfigureStepTest, FieldsSetThroughTheAccessibilityInterfaceReachTheDesign) {
    test::setTextAccessibly(*step.fileNameField(), QStringLiteral("Demo/Setup"));
    EXPECT_EQ(state.project().export_.fileName, QStringLiteral("Demo/Setup"));
    EXPECT_EQ(step.resultText()->fullText(), QStringLiteral("Demo-Setup.dmg"));
    test::setTextAccessibly(*step.volumeNameField(), QStringLiteral("Vol"));
    EXPECT_EQ(state.project().export_.volumeName, QStringLiteral("Vol"));

    QLineEdit* width = step.widthField()->lineEdit();
    test::setTextAccessibly(*width, QStringLiteral("700"));
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(state.project().window.width, 700);
}

TEST_F(QuickCreateConfigureStepTest, OpenInCreativeAtelierOpensAWindowWithACopyOfTheDesign) {
    const int windowsBefore = int(app.documents().windows().size());
    step.openInAtelierButton()->click();
    ASSERT_EQ(app.documents().windows().size(), windowsBefore + 1);
    MainWindow* opened = app.documents().windows().last();
    EXPECT_EQ(opened->editor()->project(), state.project());

    // A later edit in the wizard must not reach the opened window, which keeps the 640 it was
    // given.
    type(step.widthField(), QStringLiteral("800"));
    EXPECT_EQ(opened->editor()->project().window.width, 640);
}

// The fault: the button takes no focus on a click, and the design went out with the old width.
TEST_F(QuickCreateConfigureStepTest, OpenInCreativeAtelierTakesANumberTypedWithoutReturn) {
    QLineEdit* width = step.widthField()->lineEdit();
    width->setFocus();
    width->selectAll();
    // Return is left out on purpose, so 700 is still mere text in the field when the button is
    // pressed.
    QTest::keyClicks(width, QStringLiteral("700"));
    // A real mouse click is sent, since a click() call would skip the mouse events and any focus
    // change they cause.
    QTest::mouseClick(step.openInAtelierButton(), Qt::LeftButton);
    ASSERT_FALSE(app.documents().windows().isEmpty());
    EXPECT_EQ(app.documents().windows().last()->editor()->project().window.width, 700);
    // The number must land in the wizard's own project too, not just in the copy that was handed
    // over.
    EXPECT_EQ(state.project().window.width, 700);
}

} // namespace
} // namespace vantle
