/*
 * Checks the export options form against the settings behind its binding: what it shows, which
 * rows it hides or greys, and what it writes back. A control's change goes out through the binding
 * as a whole ExportSettings value, and the form then shows what the binding holds, even if that is
 * not what was written. The first tests bind plain settings and count the writes; the last goes
 * through a ProjectEditor with an undo stack. The form is never shown on screen, so visibility is
 * asked relative to it.
 */
#include "Features/ExportOptions/ExportOptionsForm.h"

#include "Components/FormSection.h"
#include "Components/InspectorControls/ToggleSwitch.h"
#include "Components/InspectorControls/WheelSafePicker.h"
#include "DesignSystem/DSButton.h"
#include "DesignSystem/DSLabel.h"
#include "Features/Editing/ProjectEditor.h"
#include "Platform/UserFolders.h"

#include <QAbstractButton>
#include <QTest>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// Settings of the form's own, counting the writes that reach them.
struct BoundSettings {
    ExportSettings settings;
    QList<ExportSettings> writes;

    // The functions refer to this object, so it must outlive the form; the tests declare it first
    // for that reason. The getter returns a copy, and each write is noted before it becomes the
    // current value.
    ExportSettingsBinding binding() {
        return {[this] { return settings; },
                [this](const ExportSettings& written) {
                    writes << written;
                    settings = written;
                }};
    }
};

// Emitting the signal does not itself move the picker's index. Where a test reads currentIndex
// afterwards, it sees what the form made of the choice.
void pick(WheelSafePicker* picker, int index) {
    Q_EMIT picker->activated(index); // what the pop-up sends for the user's entry
}

// isVisible() would be false for every row, because the form has no window on screen. This asks
// whether the widget would appear if the form did.
bool shown(const QWidget* widget, const QWidget* form) {
    return widget->isVisibleTo(form);
}

enum class Destination { none, inHome, elsewhere };

// One combination of format and destination, with what the form should make of it. The folder text
// and the clear button follow the destination; the compression row and the checksum switch follow
// the format.
struct LayoutCase {
    const char* name;
    ImageFormatOption format;
    Destination destination;
    QString folderText;
    bool clearShown;
    bool compressionShown;
    bool verifyEnabled;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class ExportOptionsFormLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ExportOptionsFormLayout, ShowsAndEnablesRowsByFormatAndDestination) {
    const LayoutCase& c = GetParam();
    BoundSettings bound;
    bound.settings.imageFormat = c.format;
    // Set for every format, also those that hide the row, to show that the picker is filled all
    // the same.
    bound.settings.compression = CompressionFormat::lzma;
    bound.settings.verifyChecksum = true;
    bound.settings.mountTest = false;
    bound.settings.useAppIconForVolume = false;
    // Built from the real home folder, so the expected "~/Releases/2026" holds for whichever user
    // runs the test.
    if (c.destination == Destination::inHome)
        bound.settings.destinationPath = platform::UserFolders::home() + QStringLiteral("/Releases/2026");
    if (c.destination == Destination::elsewhere)
        bound.settings.destinationPath = QStringLiteral("/srv/releases");
    const ExportSettings before = bound.settings;

    ExportOptionsForm form(bound.binding(), QStringLiteral("Foo-1.2.dmg"));

    EXPECT_EQ(form.folderText()->fullText(), c.folderText);
    EXPECT_EQ(shown(form.clearFolderButton(), &form), c.clearShown);
    EXPECT_EQ(form.fileNameText()->fullText(), QStringLiteral("Foo-1.2.dmg"));
    // The cast works only while the picker's entries stand in the order of the enum's values; the
    // same goes for the compression below.
    EXPECT_EQ(form.imageFormatPicker()->currentIndex(), int(c.format));
    EXPECT_EQ(shown(form.compressionRow(), &form), c.compressionShown);
    EXPECT_EQ(form.compressionPicker()->currentIndex(), int(CompressionFormat::lzma));
    // The text below the picker is checked only when its row can be seen.
    if (c.compressionShown) {
        EXPECT_EQ(form.compressionDetail()->fullText(),
                  QStringLiteral("Smallest file. macOS 10.15 or later."));
    }
    EXPECT_EQ(form.verifyChecksumSwitch()->isEnabled(), c.verifyEnabled);
    EXPECT_EQ(form.verifyChecksumRow()->label()->isEnabled(), c.verifyEnabled);
    EXPECT_TRUE(form.verifyChecksumSwitch()->isOn()) << "greyed, it still shows its value";
    EXPECT_TRUE(form.mountTestSwitch()->isEnabled());
    EXPECT_FALSE(form.mountTestSwitch()->isOn());
    EXPECT_FALSE(form.appIconSwitch()->isOn());
    EXPECT_TRUE(bound.writes.isEmpty()) << "filling the form writes nothing";
    // Guards the settings themselves, in addition to the count of writes.
    EXPECT_EQ(bound.settings, before);
}

// All 3 × 3 = 9 pairs of format and destination, so an influence of one on the rows of the other
// would show up. Only the read-write format disables the checksum check, and only the compressed
// one shows the compression.
INSTANTIATE_TEST_SUITE_P(
    Table, ExportOptionsFormLayout,
    ::testing::Values(LayoutCase{"CompressedAsking", ImageFormatOption::compressed, Destination::none,
                                 "Ask when exporting", false, true, true},
                      LayoutCase{"CompressedIntoHome", ImageFormatOption::compressed, Destination::inHome,
                                 "~/Releases/2026", true, true, true},
                      LayoutCase{"CompressedElsewhere", ImageFormatOption::compressed, Destination::elsewhere,
                                 "/srv/releases", true, true, true},
                      LayoutCase{"ReadOnlyAsking", ImageFormatOption::readOnly, Destination::none,
                                 "Ask when exporting", false, false, true},
                      LayoutCase{"ReadOnlyIntoHome", ImageFormatOption::readOnly, Destination::inHome,
                                 "~/Releases/2026", true, false, true},
                      LayoutCase{"ReadOnlyElsewhere", ImageFormatOption::readOnly, Destination::elsewhere,
                                 "/srv/releases", true, false, true},
                      LayoutCase{"ReadWriteAsking", ImageFormatOption::readWrite, Destination::none,
                                 "Ask when exporting", false, false, false},
                      LayoutCase{"ReadWriteIntoHome", ImageFormatOption::readWrite, Destination::inHome,
                                 "~/Releases/2026", true, false, false},
                      LayoutCase{"ReadWriteElsewhere", ImageFormatOption::readWrite, Destination::elsewhere,
                                 "/srv/releases", true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Hiding the compression and greying the checksum check change no setting: going back shows the
// earlier choices.
TEST(ExportOptionsForm, FormatChangesKeepHiddenAndGreyedValues) {
    BoundSettings bound;
    bound.settings.compression = CompressionFormat::bzip2;
    bound.settings.verifyChecksum = true;
    ExportOptionsForm form(bound.binding(), QString());

    // This one format has both effects: it hides the compression and greys the checksum switch.
    pick(form.imageFormatPicker(), int(ImageFormatOption::readWrite));
    ASSERT_EQ(bound.writes.size(), 1);
    EXPECT_EQ(bound.settings.imageFormat, ImageFormatOption::readWrite);
    EXPECT_EQ(bound.settings.compression, CompressionFormat::bzip2);
    EXPECT_TRUE(bound.settings.verifyChecksum);
    EXPECT_FALSE(shown(form.compressionRow(), &form));
    EXPECT_FALSE(form.verifyChecksumSwitch()->isEnabled());
    // The click goes to a disabled switch, so the count of writes must remain at the 1 made by the
    // format.
    QTest::mouseClick(form.verifyChecksumSwitch(), Qt::LeftButton);
    EXPECT_EQ(bound.writes.size(), 1) << "a greyed switch cannot be changed";

    pick(form.imageFormatPicker(), int(ImageFormatOption::compressed));
    ASSERT_EQ(bound.writes.size(), 2);
    EXPECT_TRUE(shown(form.compressionRow(), &form));
    // The bzip2 chosen at the start is back, though its row was hidden in between; a form that
    // reset hidden values would show another entry.
    EXPECT_EQ(form.compressionPicker()->currentIndex(), int(CompressionFormat::bzip2));
    EXPECT_EQ(form.compressionDetail()->fullText(), QStringLiteral("Legacy format, deprecated by Apple."));
    EXPECT_TRUE(form.verifyChecksumSwitch()->isEnabled());
    EXPECT_TRUE(form.verifyChecksumSwitch()->isOn());
}

// Each control writes its own field once, as the user changes it, and nothing else.
TEST(ExportOptionsForm, EachChangeIsOneWriteOfItsField) {
    BoundSettings bound;
    bound.settings.destinationPath = QStringLiteral("/srv/releases");
    ExportOptionsForm form(bound.binding(), QString());
    // Empty stands for a chooser the user cancels. A later step fills it in, and the chooser reads
    // it by reference at each call.
    std::optional<QString> chooserAnswer;
    int chooserShown = 0;
    // Takes the place of the folder dialog, which would otherwise wait for a user. It also checks
    // that the form passes on the folder set at that moment.
    form.setFolderChooser([&](QWidget*, const std::optional<QString>& current) {
        ++chooserShown;
        EXPECT_EQ(current, bound.settings.destinationPath);
        return chooserAnswer;
    });

    // One user action and its effect. An empty expected function means that the action must not
    // write at all.
    struct Step {
        const char* name;
        std::function<void()> act;
        std::function<void(ExportSettings&)> expected; // applied to the settings before the step
    };
    // The steps share one form and build on each other, so their order matters. Picking the same
    // compression again needs the pick before it, and the switch steps expect false because those
    // settings start out on.
    const std::vector<Step> steps{
        {"compression", [&] { pick(form.compressionPicker(), int(CompressionFormat::lzfse)); },
         [](ExportSettings& s) { s.compression = CompressionFormat::lzfse; }},
        {"same compression again", [&] { pick(form.compressionPicker(), int(CompressionFormat::lzfse)); },
         nullptr},
        {"volume icon", [&] { QTest::mouseClick(form.appIconSwitch(), Qt::LeftButton); },
         [](ExportSettings& s) { s.useAppIconForVolume = false; }},
        {"checksum", [&] { QTest::mouseClick(form.verifyChecksumSwitch(), Qt::LeftButton); },
         [](ExportSettings& s) { s.verifyChecksum = false; }},
        {"mount test", [&] { QTest::mouseClick(form.mountTestSwitch(), Qt::LeftButton); },
         [](ExportSettings& s) { s.mountTest = false; }},
        {"chooser cancelled", [&] { form.chooseButton()->click(); }, nullptr},
        {"folder chosen",
         [&] {
             chooserAnswer = QStringLiteral("/home/ana/Desktop/Builds");
             form.chooseButton()->click();
         },
         [](ExportSettings& s) { s.destinationPath = QStringLiteral("/home/ana/Desktop/Builds"); }},
        {"cleared", [&] { form.clearFolderButton()->click(); },
         [](ExportSettings& s) { s.destinationPath.reset(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Copied before the action, so the step's own change is applied to the old state.
        // Comparing the whole value then also catches a write that alters a second field.
        ExportSettings expected = bound.settings;
        const qsizetype writes = bound.writes.size();
        step.act();
        if (step.expected) {
            step.expected(expected);
            // Has to stop the test when it fails, because back() below needs an entry. For the
            // first step the count goes from 0 to 1.
            ASSERT_EQ(bound.writes.size(), writes + 1);
            EXPECT_EQ(bound.writes.back(), expected);
        } else {
            EXPECT_EQ(bound.writes.size(), writes);
        }
    }
    // Once for the cancelled choice and once for the accepted one.
    EXPECT_EQ(chooserShown, 2);
    EXPECT_EQ(form.folderText()->fullText(), QStringLiteral("Ask when exporting"));
    EXPECT_FALSE(shown(form.clearFolderButton(), &form));
}

// A binding that refuses a write leaves the form showing what it holds.
TEST(ExportOptionsForm, ShowsWhatTheBindingHoldsAfterAWrite) {
    // The getter always returns these untouched defaults, and the setter drops what it is given.
    ExportSettings held;
    ExportOptionsForm form({[&] { return held; }, [](const ExportSettings&) {}}, QString());
    QTest::mouseClick(form.mountTestSwitch(), Qt::LeftButton);
    // The click turns the switch off, the write is lost, and reading the binding again turns it
    // back on.
    EXPECT_TRUE(form.mountTestSwitch()->isOn());
    pick(form.imageFormatPicker(), int(ImageFormatOption::readOnly));
    // The picker is back at the held format as well, and the compression row that read-only would
    // hide is still there.
    EXPECT_EQ(form.imageFormatPicker()->currentIndex(), int(ImageFormatOption::compressed));
    EXPECT_TRUE(shown(form.compressionRow(), &form));
}

// On the Export page: one "Export Settings" step per change, none for filling, and the form
// follows undo and the output file name.
TEST(ExportOptionsForm, ThroughTheEditorEachChangeIsOneNamedUndoStep) {
    // Project and undo stack are declared before the editor and the form that use them, so they
    // are destroyed after them.
    DMGProject project;
    QUndoStack undoStack;
    ProjectEditor editor{ProjectBinding{[&]() -> const DMGProject& { return project; },
                                        [&](const DMGProject& written) { project = written; }}};
    editor.setUndoStack(&undoStack);
    // Written straight into the project, past the editor, so it adds no undo step and is in place
    // before the form reads it.
    project.export_.fileName = QStringLiteral("Foo");

    // forProject hands back a plain pointer without a parent to delete it here, so the test takes
    // ownership.
    const std::unique_ptr<ExportOptionsForm> form(ExportOptionsForm::forProject(editor));
    EXPECT_EQ(undoStack.count(), 0);
    EXPECT_EQ(form->fileNameText()->fullText(), QStringLiteral("Foo.dmg"));

    pick(form->imageFormatPicker(), int(ImageFormatOption::readOnly));
    QTest::mouseClick(form->mountTestSwitch(), Qt::LeftButton);
    // Two changes in a row under the same name stay two steps; if they were merged, the first undo
    // below would take back both.
    ASSERT_EQ(undoStack.count(), 2);
    EXPECT_EQ(undoStack.text(0), QStringLiteral("Export Settings"));
    EXPECT_EQ(undoStack.text(1), QStringLiteral("Export Settings"));
    EXPECT_EQ(project.export_.imageFormat, ImageFormatOption::readOnly);
    EXPECT_FALSE(project.export_.mountTest);

    // Undo runs backwards: the mount test returns first and the format only with the second call.
    // The form follows without being told by the test.
    editor.undo();
    EXPECT_TRUE(form->mountTestSwitch()->isOn());
    editor.undo();
    EXPECT_EQ(form->imageFormatPicker()->currentIndex(), int(ImageFormatOption::compressed));
    EXPECT_TRUE(shown(form->compressionRow(), form.get()));

    // Both steps are undone by now, but the stack still holds them. A new step discards what could
    // be redone, so the count goes from 2 to 1, and the one left is this change of name.
    editor.change(QStringLiteral("File Name"),
                  [](DMGProject& p) { p.export_.fileName = QStringLiteral("Bar"); });
    EXPECT_EQ(form->fileNameText()->fullText(), QStringLiteral("Bar.dmg"));
    EXPECT_EQ(undoStack.count(), 1) << "the form itself recorded nothing";
}

} // namespace
} // namespace vantle
