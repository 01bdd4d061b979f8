#include "Application/AppFixture.h"
#include "Features/Editing/ProjectEditor.h"
#include "Persistence/ProjectDocument.h"
#include "Persistence/RecoveryCopies.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using Answer = DocumentClosing::Answer;

void rename(MainWindow& window, const char* name) {
    window.editor()->change(QStringLiteral("Rename"),
                            [&](DMGProject& project) { project.name = QString::fromLatin1(name); });
}

QList<RecoveryCopy> keptCopies() {
    return RecoveryCopies().list();
}

void closeNow(MainWindow& window) {
    window.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct RecoveredWork : ::testing::Test {
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Installer.vantle"));

    void SetUp() override { QDir(RecoveryCopies::standardFolder()).removeRecursively(); }
    void TearDown() override { QDir(RecoveryCopies::standardFolder()).removeRecursively(); }

    // A run that saved the package, changed it to `name` and was then ended without asking.
    void endedWithUnsavedName(const char* name) {
        AppFixture run;
        MainWindow& window = run.documentWindow(AppFixture::named(QStringLiteral("Installer")));
        run.saveLocation = package;
        ASSERT_TRUE(run.app.documents().save(window, false));
        rename(window, name);
        MainWindow& untouched = run.documentWindow();
        Q_UNUSED(untouched);
        // Ended as a termination signal or a session manager's "die" ends it: the event loop
        // quits with no window closed.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

TEST_F(RecoveredWork, ChangesKeptAtTheEndComeBackModifiedAndGoOnceSaved) {
    endedWithUnsavedName("Changed");
    ASSERT_EQ(keptCopies().size(), 1); // the document without changes has none
    EXPECT_EQ(keptCopies().first().filePath, package);
    EXPECT_EQ(ProjectDocument::read(package).name, QStringLiteral("Installer")); // the file is untouched

    AppFixture next;
    next.app.offerRecoveredWork();
    ASSERT_EQ(next.restoreQuestions.size(), 1);
    EXPECT_TRUE(next.restoreQuestions.first().contains(QStringLiteral("\u201CInstaller\u201D")));
    ASSERT_EQ(next.app.documents().windows().size(), 1);
    MainWindow& restored = *next.app.documents().windows().first();
    EXPECT_EQ(restored.document()->project().name, QStringLiteral("Changed"));
    EXPECT_EQ(restored.document()->filePath(), package);
    EXPECT_TRUE(restored.document()->isModified());
    // Opening the package again finds the restored window.
    EXPECT_EQ(next.app.documents().open(package), &restored);
    EXPECT_EQ(keptCopies().size(), 1); // until it is saved

    ASSERT_TRUE(next.app.documents().save(restored, false));
    EXPECT_TRUE(keptCopies().isEmpty());
    EXPECT_EQ(ProjectDocument::read(package).name, QStringLiteral("Changed"));
}

TEST_F(RecoveredWork, DiscardingOrClosingWithoutSavingRemovesTheCopy) {
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore);
        endedWithUnsavedName("Changed");
        AppFixture next;
        next.restoreAnswer =
            restore ? DocumentController::RestoreAnswer::restore : DocumentController::RestoreAnswer::discard;
        next.app.offerRecoveredWork();
        ASSERT_EQ(next.app.documents().windows().size(), restore ? 1 : 0);
        if (restore) {
            next.answer = Answer::dontSave;
            closeNow(*next.app.documents().windows().first());
            EXPECT_EQ(next.questions, 1);
        }
        EXPECT_TRUE(keptCopies().isEmpty());
        EXPECT_EQ(ProjectDocument::read(package).name, QStringLiteral("Installer"));
    }
}

// A termination signal ends the question without an answer: nobody chose to throw the changes
// away, so they stay, with those not asked about yet, for the next start.
TEST_F(RecoveredWork, AQuestionLeftWithoutAnAnswerKeepsEveryCopy) {
    endedWithUnsavedName("Changed");
    {
        AppFixture run;
        rename(run.documentWindow(), "Draft");
        run.app.keepUnsavedWork();
    }
    const QList<RecoveryCopy> kept = keptCopies();
    ASSERT_EQ(kept.size(), 2);

    {
        AppFixture ended;
        ended.restoreAnswer = DocumentController::RestoreAnswer::none;
        ended.app.offerRecoveredWork();
        EXPECT_EQ(ended.restoreQuestions.size(), 1) << "asked on after the application was being ended";
        EXPECT_TRUE(ended.app.documents().windows().isEmpty());
    }
    EXPECT_EQ(keptCopies(), kept);

    AppFixture next;
    next.app.offerRecoveredWork();
    EXPECT_EQ(next.restoreQuestions.size(), 2);
    EXPECT_EQ(next.app.documents().windows().size(), 2);
}

// Restored, then changed back to what its file holds and ended again: nothing is left to offer.
TEST_F(RecoveredWork, ARestoredDocumentChangedBackToItsFileKeepsNoCopy) {
    endedWithUnsavedName("Changed");
    AppFixture next;
    next.app.offerRecoveredWork();
    ASSERT_EQ(next.app.documents().windows().size(), 1);
    MainWindow& restored = *next.app.documents().windows().first();
    rename(restored, "Installer");
    ASSERT_FALSE(restored.document()->isModified());
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    EXPECT_TRUE(keptCopies().isEmpty());
}

// Ended twice before it is saved, a document keeps one copy with its latest changes.
TEST_F(RecoveredWork, AnUntitledDocumentComesBackUntitledAndKeepsOneCopy) {
    {
        AppFixture run;
        rename(run.documentWindow(), "Draft");
        run.app.keepUnsavedWork();
    }
    {
        AppFixture again;
        again.app.offerRecoveredWork();
        ASSERT_EQ(again.app.documents().windows().size(), 1);
        MainWindow& restored = *again.app.documents().windows().first();
        EXPECT_FALSE(restored.document()->filePath());
        EXPECT_TRUE(restored.document()->isModified());
        rename(restored, "Second draft");
        again.app.keepUnsavedWork();
    }
    ASSERT_EQ(keptCopies().size(), 1);
    EXPECT_EQ(RecoveryCopies().read(keptCopies().first().id).name, QStringLiteral("Second draft"));
}

TEST_F(RecoveredWork, ACopyThatCannotBeReadIsSaidAndStays) {
    endedWithUnsavedName("Changed");
    const RecoveryCopy copy = keptCopies().first();
    QFile::remove(RecoveryCopies().packagePath(copy.id) + QStringLiteral("/project.json"));
    AppFixture next;
    next.app.offerRecoveredWork();
    EXPECT_TRUE(next.app.documents().windows().isEmpty());
    ASSERT_EQ(next.errors.size(), 1);
    EXPECT_TRUE(next.errors.first().contains(RecoveryCopies().packagePath(copy.id)));
    EXPECT_EQ(keptCopies(), QList<RecoveryCopy>{copy});
}

// The session manager's "die" arrives as a Quit event, which would close each window and ask
// about its changes after the logout has gone ahead.
TEST_F(RecoveredWork, AQuitFromOutsideAsksNothingAndKeepsTheChanges) {
    AppFixture run;
    rename(run.documentWindow(), "Draft");
    QTimer::singleShot(0, [] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    giveUp.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(run.questions, 0);
    EXPECT_EQ(keptCopies().size(), 1);
}

// A session manager that lets us ask gets the windows' own question; one that does not gets the
// changes kept.
TEST_F(RecoveredWork, EndingTheSessionAsksWhenItMayAndKeepsTheChangesWhenItMayNot) {
    AppFixture run;
    MainWindow& window = run.documentWindow();
    rename(window, "Draft");

    run.answer = Answer::cancel;
    EXPECT_FALSE(run.app.agreeToEndSession(true));
    EXPECT_EQ(run.questions, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(keptCopies().isEmpty());

    EXPECT_TRUE(run.app.agreeToEndSession(false));
    EXPECT_EQ(run.questions, 1);
    EXPECT_EQ(keptCopies().size(), 1);
}

} // namespace
} // namespace vantle
