/*
 * Exercises a document from creation through saving, reopening and failure to the prompt shown on
 * closing. The tests work on real packages in a temporary folder and judge a save by what can be
 * read back from disk. Being modified is a comparison with the last saved project, so edits, undo,
 * redo and saves all move the same state. Failed saves are provoked by a width that JSON cannot
 * hold or by a path that cannot be created, and must leave both the file and the document's state
 * as they were.
 */
#include "Features/Editing/Document.h"

#include "Features/Editing/DocumentClosing.h"
#include "Features/Editing/DocumentError.h"
#include "Features/Editing/ProjectEditor.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <cmath>
#include <gtest/gtest.h>

namespace vantle {
namespace {

// A file that cannot be opened gives the same empty result as an empty file, so callers that
// compare contents first have to check that they read something.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

DMGProject aDesign() {
    DMGProject project;
    project.name = QStringLiteral("Installer");
    project.window.width = 720;
    // The length is passed explicitly for the 8 signature bytes; with 64 filler bytes the asset is
    // 72 bytes long. It gives the round trip binary data to preserve besides the JSON.
    project.assets.insert(QStringLiteral("app-icon"),
                          QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'i'));
    return project;
}

// A project the package writer refuses: JSON has no form for a number that is not finite.
void breakTheWindow(DMGProject& project) {
    project.window.width = std::nan("");
}

struct DocumentFixture : ::testing::Test {
    QTemporaryDir folder;
    // Adds no extension, so a test can check whether saveAs supplies it.
    QString packagePath(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
};

// A number belongs to a living untitled document and is given back when that document is
// destroyed.
TEST_F(DocumentFixture, UntitledDocumentsAreNumberedFromTheLowestFreeNumber) {
    auto first = std::make_unique<Document>(DMGProject());
    auto second = std::make_unique<Document>(DMGProject());
    EXPECT_EQ(first->displayName(), QStringLiteral("Untitled"));
    EXPECT_EQ(second->displayName(), QStringLiteral("Untitled 2"));
    EXPECT_FALSE(first->filePath());
    EXPECT_FALSE(first->isModified());

    // Frees the plain "Untitled" while "Untitled 2" is still open, so the next document has to
    // fill the gap and not become number 3.
    first.reset();
    // This temporary document dies at the end of the statement and returns its number, which is
    // why the last check can get "Untitled" again.
    EXPECT_EQ(Document(DMGProject()).displayName(), QStringLiteral("Untitled"));
    second->saveAs(packagePath("Saved"));
    EXPECT_EQ(second->displayName(), QStringLiteral("Saved"));
    EXPECT_EQ(Document(DMGProject()).displayName(), QStringLiteral("Untitled"));
}

TEST_F(DocumentFixture, SaveAsWritesAPackageThatReopensEqual) {
    Document document(aDesign());
    QSignalSpy pathSpy(&document, &Document::filePathChanged);
    document.saveAs(packagePath("Installer"));
    // The name was given without an extension, and ".vantle" was added to it.
    EXPECT_EQ(document.filePath(), packagePath("Installer.vantle"));
    EXPECT_EQ(pathSpy.count(), 1);

    const std::unique_ptr<Document> reopened = Document::open(packagePath("Installer.vantle"));
    EXPECT_EQ(reopened->project(), document.project());
    EXPECT_EQ(reopened->displayName(), QStringLiteral("Installer"));
    EXPECT_FALSE(reopened->isModified());
}

// Follows one edit through undo, redo and save. The editor writes through the document's binding,
// so each step reaches the document without further calls.
TEST_F(DocumentFixture, ModifiedMeansTheProjectDiffersFromTheLastSavedOne) {
    Document document(aDesign());
    document.saveAs(packagePath("Installer.vantle"));
    QUndoStack stack;
    ProjectEditor editor(document.binding());
    editor.setUndoStack(&stack);
    // Attached after the first save so that it counts only the changes below.
    QSignalSpy modifiedSpy(&document, &Document::modifiedChanged);

    editor.change(QStringLiteral("Resize Window"), [](DMGProject& p) { p.window.width = 800; });
    EXPECT_TRUE(document.isModified());
    editor.undo();
    EXPECT_FALSE(document.isModified()) << "undoing back to the saved design";
    editor.redo();
    EXPECT_TRUE(document.isModified());
    document.save();
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(Document::open(packagePath("Installer.vantle"))->project().window.width, 800);
    // One signal for each flip: the edit sets it, undo clears it, redo sets it and save clears it,
    // which makes 4.
    EXPECT_EQ(modifiedSpy.count(), 4);

    // The last-export record is written outside undo and is still a change the file lacks.
    DMGProject exported = editor.project();
    exported.lastExport = ExportRecord{QStringLiteral("/tmp/Installer.dmg"), {}, 10, true, false, false};
    editor.setProject(exported);
    EXPECT_TRUE(document.isModified());
}

TEST_F(DocumentFixture, AFailedSaveKeepsThePreviousPackageAndStaysModified) {
    Document document(aDesign());
    document.saveAs(packagePath("Installer.vantle"));
    const QByteArray savedJSON = readFile(packagePath("Installer.vantle/project.json"));
    // Without this check, two failed reads would compare equal at the end and the test would pass
    // for nothing.
    ASSERT_FALSE(savedJSON.isEmpty());

    DMGProject broken = document.project();
    breakTheWindow(broken);
    document.setProject(broken);
    try {
        document.save();
        // Reached only if save() did not throw. An exception of another type is not caught here
        // and fails the test as well.
        FAIL() << "the save succeeded";
    } catch (const DocumentError& error) {
        EXPECT_TRUE(error.message().startsWith(
            QStringLiteral("The document \u201CInstaller\u201D could not be saved.")))
            << error.message().toStdString();
    }
    EXPECT_TRUE(document.isModified());
    // Compares bytes, so a package that was partly rewritten before the error would be noticed.
    EXPECT_EQ(readFile(packagePath("Installer.vantle/project.json")), savedJSON);
}

TEST_F(DocumentFixture, AFailedSaveAsKeepsTheDocumentWhereItWas) {
    // An ordinary file stands where the path needs a folder, so the package cannot be created
    // below it, whatever the user's permissions.
    QFile blocker(packagePath("NotAFolder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Document document(aDesign());
    // Replaces the design so that the document is modified before the save is tried; the failure
    // must not clear that.
    document.setProject(DMGProject());
    EXPECT_THROW(document.saveAs(packagePath("NotAFolder/Installer.vantle")), DocumentError);
    EXPECT_FALSE(document.filePath());
    EXPECT_EQ(document.displayName(), QStringLiteral("Untitled"));
    EXPECT_TRUE(document.isModified());
    EXPECT_THROW(document.save(), DocumentError) << "an untitled document is saved with Save As";
}

TEST_F(DocumentFixture, OpeningAPackageThatCannotBeReadNamesItAndTheReason) {
    // A package is a folder, so an empty one can be found but lacks its project.json.
    QDir().mkpath(packagePath("Empty.vantle"));
    try {
        Document::open(packagePath("Empty.vantle"));
        FAIL() << "opened";
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The document \u201C"
                                                  "Empty\u201D could not be opened. This project is damaged: "
                                                  "project.json is missing."));
    }
}

// One way through the close prompt: the state of the document, the answers given, and the
// outcome.
struct CloseCase {
    const char* rule;
    bool saved; // the document has a file
    bool modified;
    DocumentClosing::Answer answer;
    bool choosesLocation; // the save panel gives a location rather than being cancelled
    // Takes effect only together with modified, because the unwritable width is set as part of the
    // change.
    bool saveFails;
    bool closes;
    bool asked;
    bool stillModified;
};

// Uses WithParamInterface because the fixture already derives from Test; TestWithParam would bring
// in a second Test base.
class DocumentClosingCases : public DocumentFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(DocumentClosingCases, DecidesWhetherTheWindowMayClose) {
    using DocumentClosing::Answer;
    const CloseCase& row = GetParam();
    Document document(aDesign());
    // Saving comes before the change, so the document has a file and starts unmodified.
    if (row.saved)
        document.saveAs(packagePath("Installer.vantle"));
    if (row.modified) {
        DMGProject changed = document.project();
        changed.name = QStringLiteral("Changed");
        if (row.saveFails)
            breakTheWindow(changed);
        document.setProject(changed);
    }
    bool asked = false;
    QStringList errors;
    DocumentClosing::Dialogs dialogs;
    // The dialogs are replaced by callbacks that check the wording they receive and answer from
    // the row. They capture locals by reference, so they must not outlive this test.
    dialogs.askToSave = [&](const QString& question, const QString& warning, bool asksForLocation) {
        asked = true;
        EXPECT_EQ(question,
                  QStringLiteral("Do you want to save the changes made to the document \u201C%1\u201D?")
                      .arg(document.displayName()));
        EXPECT_EQ(warning, QStringLiteral("Your changes will be lost if you don't save them."));
        EXPECT_EQ(asksForLocation, !row.saved);
        return row.answer;
    };
    dialogs.chooseSaveLocation = [&](const QString& suggested) -> std::optional<QString> {
        // The suggestion is the untitled display name, although the project itself is named
        // "Changed" by now.
        EXPECT_EQ(suggested, QStringLiteral("Untitled"));
        if (!row.choosesLocation)
            return std::nullopt;
        return packagePath("Chosen.vantle");
    };
    dialogs.showError = [&](const QString& message) { errors << message; };

    EXPECT_EQ(DocumentClosing::mayClose(document, dialogs), row.closes);
    EXPECT_EQ(asked, row.asked);
    EXPECT_EQ(document.isModified(), row.stillModified);
    // Only a failed save reports an error. Cancelling the prompt or the save panel keeps the
    // window open silently.
    EXPECT_EQ(errors.size(), row.saveFails ? 1 : 0);
}

using A = DocumentClosing::Answer;
// In the first two rows the answer is never used, as nothing is asked. It is cancel so that a
// needless prompt would also keep the window open and fail the row twice. After "don't save" the
// document closes while still modified, since the changes are dropped and not written.
INSTANTIATE_TEST_SUITE_P(
    Document, DocumentClosingCases,
    ::testing::Values(
        CloseCase{"AnUnchangedDocumentClosesWithoutAsking", true, false, A::cancel, false, false, true, false,
                  false},
        CloseCase{"AnUntouchedNewDocumentClosesWithoutAsking", false, false, A::cancel, false, false, true,
                  false, false},
        CloseCase{"CancelKeepsTheWindow", true, true, A::cancel, false, false, false, true, true},
        CloseCase{"DontSaveClosesWithoutSaving", true, true, A::dontSave, false, false, true, true, true},
        CloseCase{"SaveWritesTheFileAndCloses", true, true, A::save, false, false, true, true, false},
        CloseCase{"SaveOfAnUntitledDocumentAsksWhere", false, true, A::save, true, false, true, true, false},
        CloseCase{"CancellingTheSavePanelKeepsTheWindow", false, true, A::save, false, false, false, true,
                  true},
        CloseCase{"AFailedSaveIsShownAndKeepsTheWindow", true, true, A::save, false, true, false, true,
                  true}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.rule); });

} // namespace
} // namespace vantle
