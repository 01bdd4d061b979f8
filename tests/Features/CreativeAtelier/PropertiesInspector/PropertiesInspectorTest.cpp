/*
 * Drives the real inspector pane with simulated keys, clicks and drags, then checks three things:
 * the project's values, the names of the undo steps, and what the controls show. PaneFixture sets
 * up a project, a selection and the pane in a shown window; tests fetch the current inspector from
 * it and work its controls. Edits pass through the editor into the project, and the inspector
 * refreshes from there. Typing stays open as one edit until it is committed, so several tests call
 * commit before they read the steps. A change of selection can replace the inspector, after which
 * it must be fetched again. Pictures are read and decoded off the GUI thread, so those tests wait
 * with a time limit.
 */
#include "Features/CreativeAtelier/PropertiesInspector/PropertiesInspector.h"

#include "Components/InspectorControls/AlignmentGrid.h"
#include "Components/InspectorControls/CommitSlider.h"
#include "Components/InspectorControls/InspectorRow.h"
#include "Components/InspectorControls/InspectorSection.h"
#include "Components/InspectorControls/InspectorSlider.h"
#include "Components/InspectorControls/InspectorStepper.h"
#include "Components/InspectorControls/NumberField.h"
#include "Components/InspectorControls/SegmentedPicker.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "DesignSystem/DSButton.h"
#include "Features/CreativeAtelier/PropertiesInspector/BackgroundInspector.h"
#include "Features/CreativeAtelier/PropertiesInspector/BackgroundPicturePreview.h"
#include "Features/CreativeAtelier/PropertiesInspector/BackgroundPresetCell.h"
#include "Features/CreativeAtelier/PropertiesInspector/FinderItemInspector.h"
#include "Features/CreativeAtelier/PropertiesInspector/WindowInspector.h"
#include "Features/Editing/EditingFixture.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Platform/UserDefaults.h"
#include "SamplePictures.h"
#include "Support/AccessibleText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// Encodes in memory, with the buffer writing into the returned array. Different colours give
// different bytes, which lets a test tell which picture was stored.
QByteArray pngBytes(const QColor& color) {
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A window's editing core and its inspector pane, 280 points wide, in a shown and active window
// so fields take the keyboard focus.
struct PaneFixture : test::EditingFixture {
    // Declared in the derived struct, so it is destroyed before the base's members. The pane, a
    // child of this window, goes with it while the editor, workspace and defaults it was given
    // still exist.
    QWidget window;
    PropertiesInspector* pane = nullptr;
    // A field outside the pane, to take the focus away from an inspector's field. Adding it to the
    // layout makes the window its owner, as with the pane.
    QLineEdit* elsewhere = new QLineEdit;
    // The files the picture chooser returns, one per call; none when used up.
    QStringList chosenFiles;

    // The order matters: setUp changes the project and the selection is set before the pane
    // exists, so the first inspector is built from the finished state and the preparation leaves
    // no undo step.
    explicit PaneFixture(std::optional<CanvasSelection> selection = CanvasSelection::window(),
                         const std::function<void(DMGProject&)>& setUp = {}) {
        if (setUp)
            setUp(project);
        workspace.setCanvasSelection(selection);
        pane = new PropertiesInspector(editor, workspace, defaults);
        // Stands in for the file dialog, which would block the test. No value means that the
        // person cancelled.
        pane->setPictureChooser([this](QWidget*) -> std::optional<QString> {
            if (chosenFiles.isEmpty())
                return std::nullopt;
            return chosenFiles.takeFirst();
        });
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(pane);
        layout->addWidget(elsewhere);
        window.resize(280, 1100);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Gives null when the pane shows another type of inspector, so tests use it to check the type
    // as well as to reach the controls. The pointer is good only until the pane replaces that
    // inspector.
    template <class Inspector> Inspector* inspector() const {
        QApplication::processEvents(); // a replaced inspector goes on the next turn
        return qobject_cast<Inspector*>(pane->inspector());
    }

    // The QFile closes as the function returns, so the bytes are flushed to the file before the
    // caller hands the path on.
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
};

// Replaces a field's text as a person would and presses Return.
void typeAndReturn(QLineEdit* field, const QString& text) {
    field->setFocus();
    // With all text selected, the first key replaces the old text; otherwise the keys would be
    // inserted at the cursor.
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// A layer can't be selected by kind alone, as it needs an id, so that kind ends in the default
// with the window.
CanvasSelection selectionFor(InspectorTarget::Kind kind) {
    switch (kind) {
    case InspectorTarget::Kind::background:
        return CanvasSelection::background();
    case InspectorTarget::Kind::appIcon:
        return CanvasSelection::appIcon();
    case InspectorTarget::Kind::applications:
        return CanvasSelection::applications();
    default:
        return CanvasSelection::window();
    }
}

// The background refers to its picture by asset id and the bytes lie apart in the assets. A test
// can therefore put other bytes under PIC and keep the reference.
void withPicture(DMGProject& project) {
    project.assets.insert(QStringLiteral("PIC"), pngBytes(Qt::red));
    BackgroundImage image;
    image.assetID = QStringLiteral("PIC");
    project.background.image = image;
}

TEST(PropertiesInspector, EveryNumberFieldCommitsOnReturnAsOneNamedStepThatUndoes) {
    using Kind = InspectorTarget::Kind;
    // One row per field: the text typed, the value the project should then hold, and the name of
    // the undo step. Typed and expected differ where the value is clamped or written with a comma.
    struct Case {
        const char* name;
        Kind kind;
        std::function<NumberField*(QWidget*)> field;
        const char* typed;
        std::function<double(const DMGProject&)> read;
        double expected;
        const char* step;
    };
    // These three wrappers turn a getter of one inspector class into a function on QWidget, so
    // that a single table can hold fields of different classes. The row's kind must lead to the
    // class its wrapper casts to, since the result of the cast is used directly.
    const auto window = [](auto getter) {
        return [getter](QWidget* w) { return (qobject_cast<WindowInspector*>(w)->*getter)(); };
    };
    const auto item = [](auto getter) {
        return [getter](QWidget* w) { return (qobject_cast<FinderItemInspector*>(w)->*getter)(); };
    };
    const auto background = [](auto getter) {
        return [getter](QWidget* w) { return (qobject_cast<BackgroundInspector*>(w)->*getter)(); };
    };
    // Out-of-range input is pulled to the nearest limit rather than refused: width 2000 → 1600,
    // height 150 → 200, screen y 3500 → 3000, image offset -20000 → -10000. A comma is read as the
    // decimal separator, so 700,5 becomes 700.5.
    for (const Case& c : {
             Case{"width clamps", Kind::window, window(&WindowInspector::widthField), "2000",
                  [](const DMGProject& p) { return p.window.width; }, 1600, "Resize Window"},
             Case{"width with a comma", Kind::window, window(&WindowInspector::widthField), "700,5",
                  [](const DMGProject& p) { return p.window.width; }, 700.5, "Resize Window"},
             Case{"height clamps", Kind::window, window(&WindowInspector::heightField), "150",
                  [](const DMGProject& p) { return p.window.height; }, 200, "Resize Window"},
             Case{"screen x", Kind::window, window(&WindowInspector::originXField), "12",
                  [](const DMGProject& p) { return p.window.originX; }, 12, "Move Window"},
             Case{"screen y", Kind::window, window(&WindowInspector::originYField), "3500",
                  [](const DMGProject& p) { return p.window.originY; }, 3000, "Move Window"},
             Case{"app x", Kind::appIcon, item(&FinderItemInspector::xField), "2000",
                  [](const DMGProject& p) { return p.appItem.center.x; }, 1600, "Move Icon"},
             Case{"app y", Kind::appIcon, item(&FinderItemInspector::yField), "1200",
                  [](const DMGProject& p) { return p.appItem.center.y; }, 1000, "Move Icon"},
             Case{"link x", Kind::applications, item(&FinderItemInspector::xField), "12.5",
                  [](const DMGProject& p) { return p.applicationsItem.center.x; }, 12.5, "Move Icon"},
             Case{"image offset x", Kind::background, background(&BackgroundInspector::offsetXField), "25",
                  [](const DMGProject& p) { return p.background.image->offset.x; }, 25, "Image Offset"},
             Case{"image offset y", Kind::background, background(&BackgroundInspector::offsetYField),
                  "-20000", [](const DMGProject& p) { return p.background.image->offset.y; }, -10000,
                  "Image Offset"},
         }) {
        // Each row gets a fresh fixture, so the step count starts at zero. All rows get the
        // picture, because the offset rows read through the optional background image, which must
        // hold a value.
        PaneFixture f(selectionFor(c.kind), withPicture);
        QWidget* inspector = f.inspector<QWidget>();
        ASSERT_NE(inspector, nullptr) << c.name;
        NumberField* field = c.field(inspector);
        const double before = c.read(f.project);
        typeAndReturn(field->lineEdit(), QString::fromUtf8(c.typed));
        EXPECT_EQ(c.read(f.project), c.expected) << c.name;
        EXPECT_EQ(f.steps(), QStringList{QString::fromUtf8(c.step)}) << c.name;
        // The current value again, or text that is no number, records nothing.
        typeAndReturn(field->lineEdit(), field->lineEdit()->text());
        // Common number parsers accept this word as infinity, so the field has to refuse it
        // separately from plain letters.
        typeAndReturn(field->lineEdit(), QStringLiteral("inf"));
        typeAndReturn(field->lineEdit(), QStringLiteral("abc"));
        EXPECT_EQ(f.undoStack.count(), 1) << c.name;
        // The focus leaves the field before the undo, so the value checked below is shown in a
        // field that is no longer being edited.
        f.elsewhere->setFocus();
        f.editor.undo();
        EXPECT_EQ(c.read(f.project), before) << c.name;
        // The shown text is parsed, not compared as text, so the check doesn't depend on how the
        // number is formatted.
        EXPECT_EQ(NumberField::parse(field->lineEdit()->text()), before) << c.name;
    }
}

TEST(PropertiesInspector, TheHeaderNamesTheSelectionAndAGoneLayerShowsTheWindow) {
    // Starts with no selection at all, which the pane treats like a selected window.
    PaneFixture f(std::nullopt);
    EXPECT_EQ(f.pane->headerTitle(), QStringLiteral("Window"));
    EXPECT_EQ(f.pane->headerSymbol(), QStringLiteral("macwindow"));
    EXPECT_NE(f.inspector<WindowInspector>(), nullptr);

    f.workspace.setCanvasSelection(CanvasSelection::appIcon());
    auto* app = f.inspector<FinderItemInspector>();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->isApp());
    EXPECT_EQ(f.pane->headerTitle(), QStringLiteral("Application"));
    f.workspace.setCanvasSelection(CanvasSelection::applications());
    auto* link = f.inspector<FinderItemInspector>();
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->isApp());
    EXPECT_EQ(f.pane->headerTitle(), QStringLiteral("Applications Link"));
    EXPECT_EQ(f.pane->headerSymbol(), QStringLiteral("folder"));

    DesignLayer layer = DesignLayer::shape(ShapeKind::rectangle, CanvasRect{0, 0, 10, 10});
    layer.name = QStringLiteral("Badge");
    // Added through the editor, not straight into the project, so that the undo further down can
    // take the layer away again.
    f.editor.change(QStringLiteral("Add"), [&](DMGProject& p) { p.layers.append(layer); });
    f.workspace.setCanvasSelection(CanvasSelection::layer(layer.id));
    // Header text is read with no event processing in between, so it has to follow the selection
    // immediately.
    EXPECT_EQ(f.pane->headerTitle(), QStringLiteral("Badge"));
    EXPECT_EQ(f.pane->headerSymbol(), QStringLiteral("square.on.square"));
    // The selection doesn't change here; the header must pick the new name up from the project.
    f.editor.change(QStringLiteral("Rename Layer"),
                    [](DMGProject& p) { p.layers[0].name = QStringLiteral("Seal"); });
    EXPECT_EQ(f.pane->headerTitle(), QStringLiteral("Seal"));
    // This one takes back the rename and the next one the layer itself. The selection goes on
    // naming the removed layer, which is why the header keeps the layer symbol.
    f.editor.undo();
    f.editor.undo(); // the layer is gone: the window inspector under an empty title
    EXPECT_EQ(f.pane->headerTitle(), QString());
    EXPECT_EQ(f.pane->headerSymbol(), QStringLiteral("square.on.square"));
    EXPECT_NE(f.inspector<WindowInspector>(), nullptr);
}

TEST(PropertiesInspector, ANameErasedInTheLayerInspectorLeavesTheHeaderItsSymbolAlone) {
    DesignLayer layer = DesignLayer::shape(ShapeKind::ellipse, CanvasRect{0, 0, 10, 10});
    layer.name = QStringLiteral("Badge");
    // The layer is in the project before the pane is built, so the selection resolves to it from
    // the start.
    PaneFixture f(CanvasSelection::layer(layer.id), [&](DMGProject& p) { p.layers.append(layer); });
    QLineEdit* name = nullptr;
    // Looks the field up by its accessible name, the one a screen reader would announce, so the
    // test needs no accessor of the layer's inspector.
    for (QLineEdit* field : f.pane->findChildren<QLineEdit*>())
        if (field->accessibleName() == QStringLiteral("Name"))
            name = field;
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(f.project.layers[0].name, QString());
    EXPECT_EQ(f.pane->headerTitle(), QString());
    EXPECT_EQ(f.pane->headerSymbol(), QStringLiteral("square.on.square"));
    // An erased name and a removed layer give the same header, an empty title beside the layer
    // symbol. The inspector's type is what tells them apart.
    EXPECT_EQ(f.inspector<WindowInspector>(), nullptr) << "still the layer's inspector";
    // The field stays empty as well: the refresh after the edit puts no substitute name in it.
    EXPECT_EQ(name->text(), QString());
}

TEST(PropertiesInspector, AnEditKeepsTheInspectorAndAFocusedFieldsTyping) {
    PaneFixture f;
    auto* inspector = f.inspector<WindowInspector>();
    ASSERT_NE(inspector, nullptr);
    QLineEdit* name = inspector->volumeNameField();
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("ab"));
    // Moves the cursor between a and b. Had a refresh set the text anew, QLineEdit would put the
    // cursor at the end, at 3; after the X it must be at 2.
    name->setCursorPosition(1);
    QTest::keyClicks(name, QStringLiteral("X"));
    // Each keystroke wrote the project, which refreshed the inspector: the cursor stayed.
    EXPECT_EQ(f.project.export_.volumeName, QStringLiteral("aXb"));
    EXPECT_EQ(name->cursorPosition(), 2);
    // The very same object, not just the same type: writing to the project didn't rebuild the
    // inspector.
    EXPECT_EQ(f.inspector<WindowInspector>(), inspector);
    // Closes the open edit. Three keystrokes in two bursts come out as one step.
    f.editor.commit();
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Volume Name")});
    f.editor.undo();
    // The field still has the focus, yet an undo must show in it; keeping the person's typing
    // doesn't mean ignoring the project.
    EXPECT_EQ(name->text(), QString());
}

TEST(PropertiesInspector, TextTypedForOneItemCommitsToItWhenTheSelectionMoves) {
    PaneFixture f(CanvasSelection::appIcon());
    auto* app = f.inspector<FinderItemInspector>();
    ASSERT_NE(app, nullptr);
    app->xField()->lineEdit()->setFocus();
    app->xField()->lineEdit()->selectAll();
    // Typed without Return, so the number is still pending in the field when the selection moves.
    QTest::keyClicks(app->xField()->lineEdit(), QStringLiteral("300"));
    // Kept to prove that the pending 300 doesn't land on the newly selected item, whose inspector
    // has an x field of its own.
    const double linkX = f.project.applicationsItem.center.x;
    f.workspace.setCanvasSelection(CanvasSelection::applications());
    // Checked before events are processed: the pending text must be committed during the change of
    // selection itself.
    EXPECT_EQ(f.project.appItem.center.x, 300);
    EXPECT_EQ(f.project.applicationsItem.center.x, linkX);
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Move Icon")});
    auto* link = f.inspector<FinderItemInspector>();
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->isApp());
    EXPECT_EQ(NumberField::parse(link->xField()->lineEdit()->text()), linkX);
}

// A screen reader or voice control sets a field's text through the accessibility interface, which
// emits no textEdited: the project takes it as it takes typing (a number on Return), as one step,
// and the undo shown in the field records nothing more.
TEST(PropertiesInspector, TextSetThroughTheAccessibilityInterfaceIsOneStepThatUndoes) {
    // Values are read back as strings, so text fields and a number field fit in one table; the
    // icon's x of 300 reads as "300".
    const struct {
        const char* step;
        CanvasSelection selection;
        std::function<QLineEdit*(PaneFixture&)> field;
        QString text;
        std::function<QString(const DMGProject&)> read;
    } cases[] = {
        {"Volume Name", CanvasSelection::window(),
         [](PaneFixture& f) { return f.inspector<WindowInspector>()->volumeNameField(); },
         QStringLiteral("Demo Installer"), [](const DMGProject& p) { return p.export_.volumeName; }},
        {"Rename Item", CanvasSelection::applications(),
         [](PaneFixture& f) { return f.inspector<FinderItemInspector>()->labelField(); },
         QStringLiteral("Programme"), [](const DMGProject& p) { return p.applicationsItem.label; }},
        {"Move Icon", CanvasSelection::appIcon(),
         [](PaneFixture& f) { return f.inspector<FinderItemInspector>()->xField()->lineEdit(); },
         QStringLiteral("300"), [](const DMGProject& p) { return QString::number(p.appItem.center.x); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // The getter for the field runs after the fixture is complete, because it looks the
        // inspector up in the pane.
        PaneFixture f(c.selection);
        QLineEdit* field = c.field(f);
        ASSERT_NE(field, nullptr);
        const QString before = c.read(f.project);
        test::setTextAccessibly(*field, c.text);
        // The number field takes its text on Return. The text fields share the same path, and the
        // commit that follows closes whatever edit is still open.
        QTest::keyClick(field, Qt::Key_Return);
        f.editor.commit();
        EXPECT_EQ(c.read(f.project), c.text);
        EXPECT_EQ(f.steps(), QStringList{QString::fromLatin1(c.step)});

        f.editor.undo();
        EXPECT_EQ(c.read(f.project), before);
        EXPECT_EQ(f.undoStack.count(), 1);
        // The count alone can't show that the undo recorded nothing: QUndoStack drops undone
        // commands on a push, so a new step would take the old one's place and the count would
        // still be 1. It would leave nothing to redo, though.
        ASSERT_TRUE(f.editor.canRedo());
        f.editor.redo();
        EXPECT_EQ(c.read(f.project), c.text);
    }
}

TEST(WindowInspector, PresetsStepperSwitchAndEditBackground) {
    // The centres are whole and sit in a 640 × 400 layout, so the largest preset scales them by
    // 1.25; the text size starts at 12 to make the stepper's result predictable.
    PaneFixture f(CanvasSelection::window(), [](DMGProject& p) {
        p.appItem.center = {173, 192};
        p.applicationsItem.center = {467, 192};
        p.window.textSize = 12;
    });
    auto* inspector = f.inspector<WindowInspector>();
    ASSERT_NE(inspector, nullptr);
    const QList<QAction*> presets = inspector->presetMenu()->menu()->actions();
    // Stops the test if the menu is shorter, as index 5 is read next.
    ASSERT_EQ(presets.size(), 6);
    EXPECT_EQ(presets.at(5)->text(), QStringLiteral("800 × 500"));
    presets.at(5)->trigger();
    EXPECT_EQ(f.project.window.width, 800);
    EXPECT_EQ(f.project.appItem.center, (CanvasPoint{216, 240}));
    EXPECT_EQ(f.project.applicationsItem.center, (CanvasPoint{584, 240}));
    // The preset wrote the project, not the field, so this shows that the inspector refreshed.
    EXPECT_EQ(NumberField::parse(inspector->widthField()->lineEdit()->text()), 800);
    presets.at(5)->trigger(); // the size it has: nothing

    QTest::mouseClick(inspector->labelSizeStepper()->incrementButton(), Qt::LeftButton);
    EXPECT_EQ(f.project.window.textSize, 13);
    EXPECT_EQ(inspector->labelSizeStepper()->valueText(), QStringLiteral("13 pt"));
    QTest::mouseClick(inspector->iconPreviewSwitch(), Qt::LeftButton);
    EXPECT_FALSE(f.project.window.showIconPreview);
    // Three names for four edits: the second trigger of the same preset left the project equal and
    // so recorded no step.
    EXPECT_EQ(f.steps(), (QStringList{"Resize Window", "Label Size", "Icon Preview"}));

    const auto* editBackground = qobject_cast<DSButton*>(inspector->editBackgroundButton());
    ASSERT_NE(editBackground, nullptr);
    EXPECT_EQ(editBackground->symbol(), QStringLiteral("paintbrush"));
    // Changes the selection, not the project, so the step count below stays 3. The pane then swaps
    // its inspector, and the window inspector's pointer must not be used any more.
    QTest::mouseClick(inspector->editBackgroundButton(), Qt::LeftButton);
    EXPECT_EQ(f.workspace.canvasSelection(), CanvasSelection::background());
    EXPECT_NE(f.inspector<BackgroundInspector>(), nullptr);
    EXPECT_EQ(f.undoStack.count(), 3);
}

TEST(WindowInspector, ASliderDragIsOneStepAndAClickWithoutMoveLeavesOthersTypingAlone) {
    PaneFixture f;
    auto* inspector = f.inspector<WindowInspector>();
    ASSERT_NE(inspector, nullptr);
    CommitSlider* track = inspector->iconSizeSlider()->slider();
    const int y = track->height() / 2;
    // The press, three moves and release form one drag. The project may change on the way, but
    // there must be a single step for the whole.
    QTest::mousePress(track, Qt::LeftButton, Qt::NoModifier, QPoint(2, y));
    for (int x : {10, 20, 30})
        QTest::mouseMove(track, QPoint(x, y));
    QTest::mouseRelease(track, Qt::LeftButton, Qt::NoModifier, QPoint(30, y));
    // Where the thumb lands depends on the style and the width of the track, so the test asks only
    // that the size has left its starting value.
    EXPECT_NE(f.project.window.iconSize, 128);
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Icon Size")});
    f.editor.undo();
    EXPECT_EQ(f.project.window.iconSize, 128);

    // Pending typing, then a press and release on the thumb that moves nothing.
    QTest::keyClicks(inspector->volumeNameField(), QStringLiteral("Disk"));
    // Asks the style where the thumb is, from the slider's current range and position. A press
    // beside the thumb could move the value, and then this would no longer be a click without
    // movement.
    QStyleOptionSlider option;
    option.initFrom(track);
    option.orientation = Qt::Horizontal;
    option.minimum = track->minimum();
    option.maximum = track->maximum();
    option.sliderPosition = track->sliderPosition();
    option.sliderValue = track->value();
    const QPoint thumb =
        track->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, track).center();
    QTest::mousePress(track, Qt::LeftButton, Qt::NoModifier, thumb);
    QTest::mouseRelease(track, Qt::LeftButton, Qt::NoModifier, thumb);
    f.editor.commit();
    // The last step bears the typing's name, so the click on the slider put no step of its own
    // after it.
    EXPECT_EQ(f.steps().last(), QStringLiteral("Volume Name"));
}

TEST(FinderItemInspector, PlacementButtonsAndTheLabelEditTheRightItem) {
    // An odd width makes the centre a half, 320.5, which shows that the button doesn't round.
    PaneFixture f(CanvasSelection::applications(), [](DMGProject& p) {
        p.window.width = 641;
        p.appItem.center = {160, 200};
        p.applicationsItem.center = {480, 260};
    });
    auto* link = f.inspector<FinderItemInspector>();
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link->centerButton(), Qt::LeftButton);
    EXPECT_EQ(f.project.applicationsItem.center, (CanvasPoint{320.5, 260}));
    // The inspected item sets the row: the link stays at y 260 and the app comes down from 200.
    QTest::mouseClick(link->alignRowsButton(), Qt::LeftButton);
    QTest::mouseClick(link->alignRowsButton(), Qt::LeftButton); // already aligned: nothing
    EXPECT_EQ(f.project.appItem.center, (CanvasPoint{160, 260}));
    // The link sits in the middle, so its mirror image is the same spot: 641 - 320.5 = 320.5. The
    // app ends up exactly on the link.
    QTest::mouseClick(link->mirrorButton(), Qt::LeftButton);
    EXPECT_EQ(f.project.appItem.center, (CanvasPoint{320.5, 260}));
    link->labelField()->setFocus();
    link->labelField()->selectAll();
    QTest::keyClicks(link->labelField(), QStringLiteral("Programme"));
    f.editor.commit();
    EXPECT_EQ(f.project.applicationsItem.label, QStringLiteral("Programme"));
    // Both items have a label and share the inspector class, so the other one is checked too.
    EXPECT_NE(f.project.appItem.label, QStringLiteral("Programme"));
    // The second click on align found the rows equal and is absent here.
    EXPECT_EQ(f.steps(), (QStringList{"Center Icon", "Align Icons", "Mirror Icons", "Rename Item"}));
    EXPECT_TRUE(link->appSection()->isHidden());
}

TEST(FinderItemInspector, TheAppSectionShowsTheAppsFacts) {
    struct Case {
        std::optional<QString> version, build, bundleID;
        std::optional<qint64> size;
        const char* shownVersion;
        const char* shownBundleID;
        std::optional<QString> shownSize;
    };
    // A build equal to the version is not repeated, while a different one follows in brackets. A
    // missing bundle id shows a dash, but a missing size gives no text at all. Sizes count in
    // decimal units: 12,345,678 bytes are 12.3 MB, where binary units would give 11.8.
    for (const Case& c : {Case{"2.1", "2.1", std::nullopt, std::nullopt, "2.1", "—", std::nullopt},
                          Case{"2.1", "310", "com.example.Tool", 12'345'678, "2.1 (310)", "com.example.Tool",
                               QString("12.3 MB")}}) {
        PaneFixture f(CanvasSelection::appIcon(), [&](DMGProject& p) {
            AppReference app;
            app.name = QStringLiteral("Tool");
            app.version = c.version;
            app.build = c.build;
            app.bundleIdentifier = c.bundleID;
            app.byteSize = c.size;
            p.app = app;
        });
        auto* inspector = f.inspector<FinderItemInspector>();
        ASSERT_NE(inspector, nullptr);
        EXPECT_FALSE(inspector->appSection()->isHidden());
        EXPECT_EQ(inspector->appName(), QStringLiteral("Tool"));
        EXPECT_EQ(inspector->appVersion(), QString::fromUtf8(c.shownVersion));
        EXPECT_EQ(inspector->appBundleID(), QString::fromUtf8(c.shownBundleID));
        EXPECT_EQ(inspector->appSize(), c.shownSize);
    }
    // The app icon can be selected before an app has been chosen; with no facts to show, the
    // section is hidden.
    PaneFixture noApp(CanvasSelection::appIcon());
    EXPECT_TRUE(noApp.inspector<FinderItemInspector>()->appSection()->isHidden());
}

// The preview is decoded on a worker: true once it shows a picture.
bool previewShows(const BackgroundInspector* inspector) {
    // qWaitFor keeps the event loop running, which the worker's result needs to reach the widget.
    // Visibility is asked relative to the inspector, so the state of the windows around it doesn't
    // matter. A timeout gives false, for the caller to assert on.
    return QTest::qWaitFor(
        [&] { return inspector->preview()->hasPicture() && inspector->preview()->isVisibleTo(inspector); },
        10000);
}

TEST(BackgroundInspector, PreviewsAHEICPictureAndLeavesOutOneThatDoesNotDecode) {
    const QByteArray heicBytes =
        platform::images::samples::heic(platform::images::samples::twoColourImage(64, 32));
    // Encoding HEIC depends on the machine, so without an encoder the test is skipped rather than
    // failed.
    if (heicBytes.isEmpty())
        GTEST_SKIP() << "no HEVC encoder to make a sample";
    PaneFixture f(CanvasSelection::background(), [&](DMGProject& p) {
        withPicture(p);
        // Replaces the PNG bytes under the same id, so the reference set up by withPicture now
        // leads to the HEIC picture.
        p.assets.insert(QStringLiteral("PIC"), heicBytes);
    });
    auto* inspector = f.inspector<BackgroundInspector>();
    ASSERT_NE(inspector, nullptr);
    ASSERT_TRUE(previewShows(inspector));
    // The size identifies the sample: the PNG it replaced was 8 by 6.
    EXPECT_EQ(inspector->preview()->picture().image().size(), QSize(64, 32));
    EXPECT_GT(inspector->preview()->height(), 0);

    // Bytes that do not decode: the preview is left out and every row still works.
    f.editor.change(QStringLiteral("Damage"), [](DMGProject& p) {
        // A new id together with the bytes, so the background now points to a different asset and
        // the preview has something new to decode.
        p.assets.insert(QStringLiteral("BROKEN"), "not a picture");
        p.background.image->assetID = QStringLiteral("BROKEN");
    });
    // Waits for decoding to end rather than for a picture, since a failed decode never brings one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !inspector->preview()->picture().isDecoding(); }, 10000));
    EXPECT_FALSE(inspector->preview()->isVisibleTo(inspector));
    QTest::mouseClick(inspector->fillsWindowSwitch(), Qt::LeftButton);
    EXPECT_FALSE(f.project.background.image->fillsWindow);
    // Another change of the project does not try the broken picture again.
    EXPECT_FALSE(inspector->preview()->picture().isDecoding());
}

TEST(BackgroundInspector, FillKindRowsFollowTheKindAndTheChosenKindAgainChangesNothing) {
    PaneFixture f(CanvasSelection::background(), [](DMGProject& p) {
        // An angle of 30 serves as a marker: if choosing Linear again built a new fill, this value
        // could be lost.
        p.background.fill = BackgroundFill::linear({1, 0, 0, 1}, {0, 0, 1, 1}, 30);
    });
    auto* inspector = f.inspector<BackgroundInspector>();
    ASSERT_NE(inspector, nullptr);
    // isHidden tells whether the row itself was hidden, whatever the state of its parents.
    EXPECT_FALSE(inspector->secondaryColorRow()->isHidden());
    EXPECT_FALSE(inspector->angleRow()->isHidden());
    EXPECT_EQ(inspector->angleSlider()->valueText(), QStringLiteral("30°"));
    QTest::mouseClick(inspector->kindPicker()->segment(1), Qt::LeftButton); // Linear, already chosen
    EXPECT_EQ(f.undoStack.count(), 0);
    EXPECT_EQ(f.project.background.fill.asLinear()->angle, 30);
    // A radial fill has no angle, so that row goes. The first segment then leaves a fill without a
    // second colour, and that row goes too.
    QTest::mouseClick(inspector->kindPicker()->segment(2), Qt::LeftButton);
    EXPECT_EQ(f.project.background.fill.kind(), BackgroundFill::Kind::radial);
    EXPECT_TRUE(inspector->angleRow()->isHidden());
    QTest::mouseClick(inspector->kindPicker()->segment(0), Qt::LeftButton);
    EXPECT_TRUE(inspector->secondaryColorRow()->isHidden());
    // Two steps of the same name stay apart, so each choice of a kind can be undone alone.
    EXPECT_EQ(f.steps(), (QStringList{"Fill Type", "Fill Type"}));
    f.editor.undo();
    // Back at the radial fill, not the linear one: one undo took back one choice, and the picker
    // followed.
    EXPECT_EQ(inspector->kindPicker()->selection(), 2);
}

TEST(BackgroundInspector, PresetCellsAlignmentOpacityAndRemove) {
    PaneFixture f(CanvasSelection::background(), [](DMGProject& p) {
        withPicture(p);
        // The offset is away from zero so that a click on the alignment already chosen still has
        // something to reset.
        p.background.image->offset = {12, -8};
        p.background.image->opacity = 0.3;
    });
    auto* inspector = f.inspector<BackgroundInspector>();
    ASSERT_NE(inspector, nullptr);
    EXPECT_TRUE(previewShows(inspector));

    BackgroundPresetCell* cell = inspector->presetCells().at(1);
    QTest::mouseClick(cell, Qt::LeftButton);
    QTest::mouseClick(cell, Qt::LeftButton); // its fill already: nothing
    EXPECT_EQ(f.project.background.fill, cell->preset().fill);
    // Which cell is marked follows from comparing fills, so the other cell must not be marked as
    // well.
    EXPECT_TRUE(cell->isCurrent());
    EXPECT_FALSE(inspector->presetCells().at(0)->isCurrent());

    QTest::mouseClick(inspector->alignmentGrid()->cell(1, 1), Qt::LeftButton); // the centre, already chosen
    EXPECT_EQ(f.project.background.image->offset, (CanvasPoint{0, 0}));
    // With the offset back at zero this click changes nothing, which is why the steps below list
    // the alignment once.
    QTest::mouseClick(inspector->alignmentGrid()->cell(1, 1), Qt::LeftButton);

    // One key step on the slider: 30 → 29, shown as 29 whatever 0.29 × 100 rounds to.
    CommitSlider* opacity = inspector->opacitySlider()->slider();
    opacity->setFocus();
    QTest::keyClick(opacity, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(f.project.background.image->opacity, 0.29);
    EXPECT_EQ(inspector->opacitySlider()->valueText(), QStringLiteral("29%"));

    QTest::mouseClick(inspector->removeButton(), Qt::LeftButton);
    EXPECT_FALSE(f.project.background.image);
    // Removing drops the reference from the background, while the picture's bytes stay in the
    // assets.
    EXPECT_TRUE(f.project.assets.contains(QStringLiteral("PIC")));
    EXPECT_TRUE(inspector->pictureControls()->isHidden());
    EXPECT_FALSE(inspector->noPictureControls()->isHidden());
    // One step for each kind of edit, in order; the repeated clicks on the preset cell and the
    // centre added none.
    EXPECT_EQ(f.steps(), (QStringList{"Background Preset", "Image Alignment", "Image Opacity",
                                      "Remove Background Image"}));
}

TEST(BackgroundInspector, ChoosingAPictureReadsItOffTheGUIThreadAndTheNewestWins) {
    PaneFixture f(CanvasSelection::background());
    auto* inspector = f.inspector<BackgroundInspector>();
    ASSERT_NE(inspector, nullptr);
    // Created before the first click, so no signal can be missed. The signal also comes when an
    // import fails, so the first wait below can end.
    QSignalSpy finished(inspector, &BackgroundInspector::importFinished);

    // Not a picture: nothing, silently.
    f.chosenFiles = {f.writeFile(QStringLiteral("fake.png"), "not a picture")};
    QTest::mouseClick(inspector->chooseButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(f.undoStack.count(), 0);

    const QByteArray blue = pngBytes(Qt::blue);
    f.chosenFiles = {f.writeFile(QStringLiteral("red.png"), pngBytes(Qt::red)),
                     f.writeFile(QStringLiteral("blue.png"), blue)};
    // The chooser hands out red first and blue second. The second import starts before the test
    // has waited for the first, so the older read must be dropped however the two finish.
    QTest::mouseClick(inspector->chooseButton(), Qt::LeftButton);
    QTest::mouseClick(inspector->chooseButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(5000));
    QTest::qWait(100); // the older read, had it not been dropped, would land meanwhile
    EXPECT_EQ(f.steps(), QStringList{QStringLiteral("Set Background Image")});
    ASSERT_TRUE(f.project.background.image);
    const BackgroundImage& image = *f.project.background.image;
    // The file's own bytes are stored, not a picture encoded again.
    EXPECT_EQ(f.project.assets.value(image.assetID), blue);
    // The id isn't known in advance and is taken from the result; the other fields must have their
    // starting values.
    EXPECT_EQ(image, (BackgroundImage{image.assetID, 1, {0, 0}, 1, ImageAlignment::center, true}));
    EXPECT_FALSE(inspector->pictureControls()->isHidden());
    EXPECT_TRUE(previewShows(inspector));

    f.chosenFiles.clear(); // cancelled
    QTest::mouseClick(inspector->replaceButton(), Qt::LeftButton);
    // A cancelled choice leaves the picture and the step count as they were.
    EXPECT_EQ(f.undoStack.count(), 1);
}

} // namespace
} // namespace vantle
