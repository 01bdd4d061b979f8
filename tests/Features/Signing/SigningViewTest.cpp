#include "Features/Signing/SigningView.h"

#include "Application/AppFixture.h"
#include "Components/AppDropZone.h"
#include "Components/ChecklistView.h"
#include "Components/LogView.h"
#include "DMGEngine/QtPrinters.h"
#include "DesignSystem/DSLabel.h"
#include "DesignSystem/Typo.h"
#include "Features/Editing/ProjectEditor.h"
#include "Features/Editing/WorkspaceState.h"
#include "Features/Exporting/RunningBuilds.h"
#include "Features/Signing/SigningJobs.h"
#include "Features/Signing/SubmissionLine.h"
#include "Features/Validation/ValidationView.h"
#include "Platform/UserDefaults.h"
#include "Services/BusyDiskImages.h"
#include "Services/RecordingTools.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using test::RecordingTools;

const QString kSubmission = QStringLiteral("2efe2717-52ef-43a5-96dc-0797e4ca1041");
const SigningIdentity kDevelopment{QStringLiteral("1111111111111111111111111111111111111111"),
                                   QStringLiteral("Apple Development: Ann (T1)")};
const SigningIdentity kDeveloperID{QStringLiteral("2222222222222222222222222222222222222222"),
                                   QStringLiteral("Developer ID Application: Ann (T1)")};

bool waitFor(const std::function<bool()>& done, int milliseconds = 15000) {
    return QTest::qWaitFor(done, milliseconds);
}

struct SigningWindow : ::testing::Test, AppFixture {
    QTemporaryDir folder;
    RecordingTools tools;
    QString dmg;
    platform::UserDefaults& defaults = platform::UserDefaults::standard();

    void SetUp() override {
        dmg = folder.filePath(QStringLiteral("App.dmg"));
        QFile file(dmg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("image");
        file.close();
        defaults.setValue(QStringLiteral("notaryKeychainProfile"), QString());
        defaults.setValue(QStringLiteral("defaultSigningIdentity"), QString());
    }

    DMGProject exportedTo(const QString& path, bool signedBefore = false, bool notarizedBefore = false) {
        DMGProject project = named(QStringLiteral("Installer"));
        project.lastExport = ExportRecord{path, {}, 5, true, signedBefore, notarizedBefore};
        return project;
    }

    static SigningView* signingPage(MainWindow& window) {
        window.workspace().setSelection(SidebarItem::signing);
        return qobject_cast<SigningView*>(window.page());
    }

    // A page of the window made by hand, so that its outside world is the test's; the test
    // deletes it before the window goes, as the window would.
    SigningView* ownPage(MainWindow& window, SigningView::Outside outside) {
        auto* page = new SigningView(window.editor(), window.workspace(), defaults, std::move(outside));
        page->show();
        return page;
    }

    static SigningView::Outside listing(IdentityChoice::Listing identities) {
        SigningView::Outside outside;
        outside.listIdentities = [identities](const CancellationToken&) { return identities; };
        outside.checkProfile = [](const QString&, const CancellationToken&) { return true; };
        return outside;
    }

    QString stored() const { return defaults.stringValue(QStringLiteral("defaultSigningIdentity")); }

    // The Signing page of a document window `width` points wide, notarizing the last export while
    // the notary service answers `status` for kSubmission; "In Progress" keeps the job waiting.
    SigningView* notarizing(int width, const QString& status) {
        const bool waits = status == QStringLiteral("In Progress");
        tools.add(QStringLiteral("xcrun"),
                  {RecordingTools::rule({QStringLiteral("submit")}, 0,
                                        QStringLiteral("{\"id\":\"%1\"}\n").arg(kSubmission)),
                   RecordingTools::rule(
                       {QStringLiteral("wait")}, 0,
                       QStringLiteral("{\"id\":\"%1\",\"status\":\"%2\"}\n").arg(kSubmission, status), {},
                       waits ? 30000 : 0)});
        defaults.setValue(QStringLiteral("notaryKeychainProfile"), QStringLiteral("p"));
        MainWindow& window = documentWindow(exportedTo(dmg));
        window.resize(width, 700);
        window.show();
        SigningView* page = signingPage(window);
        if (!page->jobs().notarize(dmg, QStringLiteral("p")))
            return nullptr;
        return page;
    }
};

// Whether the submission's id fits its field whole, once the row has settled: a row that has just
// shown takes a few layout passes, more on a busy machine.
bool showsWhole(const QLineEdit* id) {
    return waitFor(
        [id] { return id->contentsRect().width() >= id->fontMetrics().horizontalAdvance(kSubmission) + 4; },
        2000);
}

QStringList pickerEntries(const SigningView& page) {
    QStringList entries;
    for (int i = 0; i < page.identityPicker()->count(); ++i)
        entries << page.identityPicker()->itemText(i);
    return entries;
}

// Opening the page lists the identities; only a listing that worked may change the stored one.
TEST_F(SigningWindow, TheStoredIdentityChangesOnlyAfterAWorkingListing) {
    struct Case {
        const char* name;
        QString stored;
        IdentityChoice::Listing listing;
        QString expected;
        QStringList entries;
        bool canSign;
    };
    const QString none = QStringLiteral("No signing identities");
    const Case cases[] = {
        {"listed",
         kDevelopment.hash,
         QList{kDevelopment, kDeveloperID},
         kDevelopment.hash,
         {kDevelopment.name, kDeveloperID.name},
         true},
        {"not listed",
         QStringLiteral("GONE"),
         QList{kDevelopment, kDeveloperID},
         kDeveloperID.hash,
         {kDevelopment.name, kDeveloperID.name},
         true},
        {"an empty keychain", kDeveloperID.hash, QList<SigningIdentity>{}, QString(), {none}, false},
        {"listing failed", kDeveloperID.hash, std::nullopt, kDeveloperID.hash, {none}, false},
    };
    MainWindow& window = documentWindow(exportedTo(dmg));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setValue(QStringLiteral("defaultSigningIdentity"), c.stored);
        SigningView* page = ownPage(window, listing(c.listing));
        EXPECT_EQ(pickerEntries(*page), QStringList{none}); // until the listing lands
        EXPECT_FALSE(page->signButton()->isEnabled());
        ASSERT_TRUE(waitFor([page] { return page->startedUp(); }));
        EXPECT_EQ(stored(), c.expected);
        EXPECT_EQ(pickerEntries(*page), c.entries);
        EXPECT_EQ(page->signButton()->isEnabled(), c.canSign);
        EXPECT_EQ(page->warningLine()->isVisibleTo(page), c.expected == kDevelopment.hash);
        delete page;
    }

    // Cancelled: the page goes while the listing runs; a late answer changes nothing.
    defaults.setValue(QStringLiteral("defaultSigningIdentity"), kDeveloperID.hash);
    SigningView::Outside slow = listing(QList<SigningIdentity>{});
    slow.listIdentities = [](const CancellationToken& cancellation) -> IdentityChoice::Listing {
        cancellation.sleepFor(std::chrono::seconds(10));
        return QList<SigningIdentity>{};
    };
    delete ownPage(window, slow);
    QTest::qWait(300);
    EXPECT_EQ(stored(), kDeveloperID.hash);
}

// The window's own page lists through the keychain tool: a tool that fails keeps the identity.
TEST_F(SigningWindow, AFailingKeychainToolKeepsTheStoredIdentity) {
    tools.add(QStringLiteral("security"),
              {RecordingTools::rule({}, 1, {}, QStringLiteral("security: keychain locked\n"))});
    defaults.setValue(QStringLiteral("defaultSigningIdentity"), kDeveloperID.hash);
    SigningView* page = signingPage(documentWindow(exportedTo(dmg)));
    ASSERT_TRUE(waitFor([page] { return page->startedUp(); }));
    EXPECT_EQ(stored(), kDeveloperID.hash);
    EXPECT_EQ(pickerEntries(*page), QStringList{QStringLiteral("No signing identities")});
    EXPECT_FALSE(page->signButton()->isEnabled());
    // Choosing the one entry there is (the picker reports a choice of the current entry too)
    // keeps the stored identity.
    Q_EMIT page->identityPicker()->activated(0);
    EXPECT_EQ(stored(), kDeveloperID.hash);
}

// The confirmation names the DMG and identity; the job signs those, whatever is chosen while the
// question is open, and records a signed, no longer notarized last export.
TEST_F(SigningWindow, SigningUsesWhatTheConfirmationNamedAndRecordsTheLastExport) {
    tools.add(QStringLiteral("codesign"),
              {RecordingTools::rule({QStringLiteral("--sign")}, 0, QStringLiteral("App.dmg: signed\n"))});
    MainWindow& window = documentWindow(exportedTo(dmg, true, true));
    const QString other = folder.filePath(QStringLiteral("Other.dmg"));
    QFile(dmg).copy(other);
    QStringList asked;
    SigningView* page = nullptr;
    SigningView::Outside outside = listing(QList{kDeveloperID, kDevelopment});
    outside.confirm = [&](QWidget*, const QString& title, const QString& message) {
        asked << title << message;
        page->setDMGPath(other);
        defaults.setValue(QStringLiteral("defaultSigningIdentity"), kDevelopment.hash);
        return true;
    };
    page = ownPage(window, outside);
    ASSERT_TRUE(waitFor([page] { return page->startedUp(); }));
    ASSERT_EQ(page->dmgPath(), dmg);
    ASSERT_TRUE(page->signButton()->isEnabled());

    page->signButton()->click();
    EXPECT_EQ(asked,
              (QStringList{QStringLiteral("Sign “App.dmg”?"),
                           QStringLiteral("The disk image file is signed with “Developer ID Application: "
                                          "Ann (T1)”. The app inside is not changed.")}));
    EXPECT_EQ(page->busyText(), QStringLiteral("Signing DMG…"));
    EXPECT_FALSE(page->signButton()->isEnabled());
    EXPECT_FALSE(page->stapleButton()->isEnabled());
    ASSERT_TRUE(waitFor([page] { return !page->jobs().running(); }));

    QList<QStringList> signings;
    for (const QStringList& run : tools.runs(QStringLiteral("codesign")))
        if (run.contains(QStringLiteral("--sign")))
            signings << run;
    EXPECT_EQ(signings, (QList<QStringList>{
                            {"--sign", kDeveloperID.hash, "--timestamp", "--force", "--verbose", dmg}}));
    EXPECT_EQ(page->logView()->lines(),
              (QStringList{QStringLiteral("— Signing DMG…"), QStringLiteral("App.dmg: signed")}));
    EXPECT_TRUE(page->errorRow()->isHidden());
    const ExportRecord& record = *window.editor()->project().lastExport;
    EXPECT_TRUE(record.signed_);
    EXPECT_FALSE(record.notarized);
    delete page;
}

// Notarizing: the busy titles in order, the log, the submission row and the record, for a
// verdict that accepts (in any letter case) and one that rejects; a DMG that is not the last
// export's file records nothing.
TEST_F(SigningWindow, NotarizingWalksThroughItsTitlesAndRecordsTheVerdict) {
    struct Case {
        const char* name;
        QString status;
        bool lastExportIsThisFile;
        QStringList titles;
        QStringList logEnd;
        QString error;
        QString symbol;
        bool notarized;
    };
    const QStringList all{QStringLiteral("Uploading to Apple…"),
                          QStringLiteral("Waiting for Apple (usually a few minutes)…"),
                          QStringLiteral("Stapling ticket…")};
    const QString rejected = QStringLiteral("Apple rejected the submission (Invalid). See the log below.");
    const Case cases[] = {
        {"accepted",
         QStringLiteral("Accepted"),
         true,
         all,
         {QStringLiteral("Notarized and stapled.")},
         {},
         QStringLiteral("checkmark.seal.fill"),
         true},
        {"accepted in lower case",
         QStringLiteral("accepted"),
         true,
         all,
         {QStringLiteral("Notarized and stapled.")},
         {},
         QStringLiteral("checkmark.seal.fill"),
         true},
        {"another file",
         QStringLiteral("Accepted"),
         false,
         all,
         {QStringLiteral("Notarized and stapled.")},
         {},
         QStringLiteral("checkmark.seal.fill"),
         false},
        {"rejected",
         QStringLiteral("Invalid"),
         true,
         all.mid(0, 2),
         {QStringLiteral("✕ ") + rejected, QStringLiteral("issue: the app is not signed"),
          QStringLiteral("second line")},
         rejected,
         QStringLiteral("xmark.octagon.fill"),
         false},
    };
    defaults.setValue(QStringLiteral("notaryKeychainProfile"), QStringLiteral("p"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString verdict =
            QStringLiteral("{\"id\":\"%1\",\"status\":\"%2\"}").arg(kSubmission, c.status);
        tools.add(
            QStringLiteral("xcrun"),
            {RecordingTools::rule({QStringLiteral("submit")}, 0,
                                  QStringLiteral("{\"id\":\"%1\"}\n").arg(kSubmission),
                                  QStringLiteral("Uploading\n")),
             RecordingTools::rule({QStringLiteral("wait")}, c.status == QLatin1String("Invalid") ? 1 : 0,
                                  verdict + QLatin1Char('\n')),
             RecordingTools::rule({QStringLiteral("log")}, 0,
                                  QStringLiteral("issue: the app is not signed\n\nsecond line\n")),
             RecordingTools::rule({QStringLiteral("staple")}, 0, QStringLiteral("The staple worked!\n"))});
        MainWindow& window = documentWindow(
            exportedTo(c.lastExportIsThisFile ? dmg : folder.filePath(QStringLiteral("X.dmg"))));
        SigningView* page = signingPage(window);
        ASSERT_TRUE(page);
        page->setDMGPath(dmg);
        QStringList titles;
        QObject::connect(&page->jobs(), &SigningJobs::changed, page, [&] {
            const QString title = page->jobs().busy().value_or(QString());
            if (!title.isEmpty() && (titles.isEmpty() || titles.last() != title))
                titles << title;
        });
        ASSERT_TRUE(page->jobs().notarize(dmg, QStringLiteral("p")));
        ASSERT_TRUE(waitFor([page] { return !page->jobs().running(); }));
        // Apple's log of a rejection arrives after the job's end.
        if (!c.error.isEmpty()) {
            ASSERT_TRUE(
                waitFor([page] { return page->logView()->lines().last() == QLatin1String("second line"); }));
        }

        EXPECT_EQ(titles, c.titles);
        const QStringList lines = page->logView()->lines();
        EXPECT_EQ(lines.first(), QStringLiteral("— Uploading to Apple…"));
        EXPECT_TRUE(lines.contains(QStringLiteral("Uploading")));
        EXPECT_EQ(lines.mid(lines.size() - c.logEnd.size()), c.logEnd);
        EXPECT_EQ(page->errorText(), c.error);
        EXPECT_EQ(page->errorRow()->isVisibleTo(page), !c.error.isEmpty());
        EXPECT_TRUE(page->submissionRow()->isVisibleTo(page));
        EXPECT_EQ(page->submissionSymbol(), c.symbol);
        EXPECT_EQ(page->submissionID()->text(), kSubmission);
        EXPECT_TRUE(page->appleLogButton()->isVisibleTo(page));
        EXPECT_EQ(window.editor()->project().lastExport->notarized, c.notarized);
    }
}

// The job belongs to the window: a page made while it runs shows it, and Cancel stops it there.
TEST_F(SigningWindow, LeavingAndReturningDuringAJobShowsTheRunningJob) {
    tools.add(QStringLiteral("xcrun"),
              {RecordingTools::rule({QStringLiteral("staple")}, 0, QStringLiteral("Processing: App.dmg\n"),
                                    {}, 30000)});
    MainWindow& window = documentWindow(exportedTo(dmg));
    SigningView* page = signingPage(window);
    ASSERT_TRUE(waitFor([&] { return page->dmgPath() == dmg; }));
    page->stapleButton()->click();
    ASSERT_TRUE(
        waitFor([page] { return page->logView()->lines().contains(QStringLiteral("Processing: App.dmg")); }));

    window.workspace().setSelection(SidebarItem::home);
    QTest::qWait(50);
    page = signingPage(window);
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitFor([&] { return page->dmgPath() == dmg; }));
    EXPECT_EQ(page->busyText(), QStringLiteral("Stapling ticket…"));
    EXPECT_TRUE(page->cancelButton()->isVisibleTo(page));
    EXPECT_FALSE(page->stapleButton()->isEnabled());
    EXPECT_EQ(page->logView()->lines(),
              (QStringList{QStringLiteral("— Stapling ticket…"), QStringLiteral("Processing: App.dmg")}));

    page->cancelButton()->click();
    ASSERT_TRUE(waitFor([page] { return !page->jobs().running(); }));
    EXPECT_EQ(page->logView()->lines().last(), QStringLiteral("Canceled."));
    EXPECT_TRUE(page->errorRow()->isHidden());
    EXPECT_TRUE(page->busyText().isEmpty());
    EXPECT_TRUE(page->stapleButton()->isEnabled());
}

// While a job works on a DMG, no other window starts a job, a validation or an export of it,
// however the path is spelt.
TEST_F(SigningWindow, ASecondJobOnTheSameDiskImageIsRefused) {
    tools.add(QStringLiteral("xcrun"), {RecordingTools::rule({QStringLiteral("staple")}, 0,
                                                             QStringLiteral("Processing\n"), {}, 30000)});
    MainWindow& first = documentWindow(exportedTo(dmg));
    MainWindow& second = documentWindow(exportedTo(dmg));
    SigningView* running = signingPage(first);
    ASSERT_TRUE(running->jobs().staple(dmg));

    SigningView* other = signingPage(second);
    const QString sameFile = folder.path() + QStringLiteral("/./App.dmg");
    EXPECT_FALSE(other->jobs().staple(sameFile));
    EXPECT_FALSE(other->jobs().sign(sameFile, kDeveloperID));
    EXPECT_FALSE(other->jobs().running());
    EXPECT_EQ(other->errorText(), BusyDiskImages::refusal(dmg));
    EXPECT_FALSE(running->jobs().staple(dmg)); // one job per window as well

    second.workspace().setSelection(SidebarItem::validation);
    auto* validation = qobject_cast<ValidationView*>(second.page());
    ASSERT_TRUE(validation);
    validation->validate(dmg);
    EXPECT_EQ(validation->errorText(), BusyDiskImages::refusal(dmg));
    EXPECT_FALSE(validation->state().running());

    running->jobs().cancel();
    ASSERT_TRUE(waitFor([running] { return !running->jobs().running(); }));
    EXPECT_FALSE(BusyDiskImages::shared().isBusy(dmg));
    other = signingPage(second);
    EXPECT_TRUE(other->jobs().staple(dmg));
    other->jobs().cancel();
    ASSERT_TRUE(waitFor([other] { return !other->jobs().running(); }));
}

// A chatty tool: thousands of lines land one by one. The view appends them and drops the oldest
// with the log, so a selection in it survives and the last line is there; the checklists above
// are left alone.
TEST_F(SigningWindow, ABurstOfLinesIsAppendedNotShownAnew) {
    MainWindow& window = documentWindow(exportedTo(dmg));
    SigningView* page = signingPage(window);
    ASSERT_TRUE(waitFor([page] { return page->dmgChecklist()->isVisibleTo(page); }));
    const QPointer<QWidget> checkRow = page->dmgChecklist()->row(0);
    ASSERT_TRUE(checkRow);
    SigningJobs& jobs = page->jobs();
    const auto line = [](int number) { return QStringLiteral("line %1").arg(number); };
    int next = 1;
    for (; next <= 3500; ++next)
        jobs.appendLine(line(next));

    LogView* view = page->logView();
    QTextCursor selection(view->document()->lastBlock());
    selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    view->setTextCursor(selection);
    ASSERT_EQ(view->textCursor().selectedText(), line(3500));

    for (; next <= 5000; ++next)
        jobs.appendLine(line(next));
    EXPECT_EQ(view->textCursor().selectedText(), line(3500));
    const QStringList shown = jobs.log().shown();
    EXPECT_EQ(view->lines(), shown);
    EXPECT_EQ(view->toPlainText(), shown.join(QLatin1Char('\n')));
    EXPECT_EQ(view->lines().last(), line(5000));
    EXPECT_EQ(view->document()->blockCount(), ActivityLog::kCapacity + 1);
    EXPECT_EQ(page->dmgChecklist()->row(0), checkRow.data());

    // A page made afresh shows the same log.
    window.workspace().setSelection(SidebarItem::home);
    page = signingPage(window);
    EXPECT_EQ(page->logView()->toPlainText(), shown.join(QLatin1Char('\n')));
}

// The page scrolls only when it does not fit. Its activity log follows the newest line only while
// it stands at its end: a reader who scrolled up keeps the line they read, also while the oldest
// lines make way.
TEST_F(SigningWindow, ThePageAndItsLogScrollOnlyWhenTheyMust) {
    MainWindow& window = documentWindow(exportedTo(dmg));
    window.resize(1400, 1400);
    window.show();
    SigningView* page = signingPage(window);
    ASSERT_TRUE(waitFor([page] { return page->startedUp(); }));
    QScrollBar* pageBar = page->findChild<QScrollArea*>()->verticalScrollBar();
    QApplication::processEvents();
    EXPECT_FALSE(pageBar->isVisible());
    window.resize(1400, 500);
    QApplication::processEvents();
    EXPECT_TRUE(pageBar->isVisible());

    SigningJobs& jobs = page->jobs();
    int next = 1;
    for (; next <= 1900; ++next)
        jobs.appendLine(QStringLiteral("line %1").arg(next));
    LogView* log = page->logView();
    EXPECT_TRUE(log->isScrolledToEnd());
    log->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    const auto topLine = [log] { return log->cursorForPosition(QPoint(20, 4)).block().text(); };
    const QString reading = topLine();
    for (; next <= 2400; ++next)
        jobs.appendLine(QStringLiteral("line %1").arg(next));
    ASSERT_GT(jobs.log().dropped(), 0);
    EXPECT_FALSE(log->isScrolledToEnd());
    EXPECT_EQ(topLine(), reading);
}

// The submission's id is shown whole in a 1024-point window and copies as it is.
TEST_F(SigningWindow, TheSubmissionIDCanBeCopiedWhole) {
    SigningView* page = notarizing(1024, QStringLiteral("In Progress"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([page] { return page->submissionRow()->isVisibleTo(page); }));

    QLineEdit* id = page->submissionID();
    EXPECT_EQ(id->text(), kSubmission);
    EXPECT_TRUE(id->isReadOnly());
    EXPECT_TRUE(showsWhole(id)) << id->contentsRect().width();
    id->selectAll();
    id->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kSubmission);

    page->jobs().cancel();
    ASSERT_TRUE(waitFor([page] { return !page->jobs().running(); }));
}

// The submission row reads "Submission " and the id in the monospaced font, on one line under the
// status; the id is the part that is selected and copied.
TEST_F(SigningWindow, TheSubmissionLineReadsSubmissionAndTheIDInTheMonospacedFont) {
    SigningView* page = notarizing(1600, QStringLiteral("In Progress"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([page] { return page->submissionRow()->isVisibleTo(page); }));
    QTest::qWait(50);

    const DSLabel* words = page->submissionLine()->words();
    const QLineEdit* id = page->submissionID();
    EXPECT_EQ(words->text(), QStringLiteral("Submission "));
    EXPECT_EQ(id->text(), kSubmission);
    EXPECT_EQ(words->font(), DS::Typo::mono());
    EXPECT_EQ(id->font(), DS::Typo::mono());
    const auto place = [page](const QWidget* widget) {
        return QRect(widget->mapTo(page, QPoint()), widget->size());
    };
    const QRect status = place(page->submissionStatus());
    // Wide: the id follows the words on their right, at the same height, under the status.
    EXPECT_FALSE(page->submissionLine()->isWrapped());
    EXPECT_EQ(place(id).left(), place(words).right() + 1);
    EXPECT_EQ(place(id).center().y(), place(words).center().y());
    EXPECT_EQ(place(words).left(), status.left());
    EXPECT_LT(status.bottom(), place(words).top());

    page->jobs().cancel();
    ASSERT_TRUE(waitFor([page] { return !page->jobs().running(); }));
}

// Like text that wraps, the id goes under "Submission " when the line is too narrow for both, and
// shows whole either way.
TEST(SubmissionLine, TheIDGoesUnderTheWordsWhenBothDoNotFit) {
    for (const int width : {600, 260}) {
        QWidget holder;
        auto* line = new SubmissionLine(&holder);
        line->setID(kSubmission);
        line->setFixedWidth(width);
        line->adjustSize();
        holder.resize(width, 100);
        holder.show();
        QTest::qWait(10);
        const bool narrow = width < line->words()->sizeHint().width() +
                                        line->field()->fontMetrics().horizontalAdvance(kSubmission) + 4;
        const QRect words = line->words()->geometry(), id = line->field()->geometry();
        EXPECT_EQ(line->isWrapped(), narrow) << width;
        if (narrow) {
            EXPECT_EQ(id.left(), words.left()) << width;
            EXPECT_GT(id.top(), words.bottom()) << width;
        } else {
            EXPECT_EQ(id.left(), words.right() + 1) << width;
            EXPECT_NEAR(id.center().y(), words.center().y(), 1) << width;
        }
        EXPECT_GE(line->field()->contentsRect().width(),
                  line->field()->fontMetrics().horizontalAdvance(kSubmission) + 4)
            << width;
    }
}

// The Application column's "Choose…" is the chooser Home and Quick Create use (it opens where the
// last app was chosen), and a folder that is no app is refused in their words, the app shown
// staying as it was.
TEST_F(SigningWindow, ChoosingAFolderThatIsNoAppIsRefusedInTheDropZonesWords) {
    using Chooser = std::optional<QString> (*)(QWidget*);
    const SigningView::Outside standard = SigningView::Outside::standard();
    ASSERT_NE(standard.chooseApp.target<Chooser>(), nullptr);
    EXPECT_EQ(*standard.chooseApp.target<Chooser>(), &AppDropZone::chooseWithDialog);

    const QString app = folder.filePath(QStringLiteral("Demo.app"));
    const QString documents = folder.filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("/Contents")));
    ASSERT_TRUE(QDir().mkpath(documents));
    SigningView::Outside outside = listing(QList{kDeveloperID});
    QList<std::optional<QString>> answers = {app, documents, std::nullopt, app};
    outside.chooseApp = [&](QWidget*) { return answers.takeFirst(); };
    SigningView* page = ownPage(startWindow(), outside);
    QPushButton* choose = nullptr;
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
        if (button->accessibleName() == QStringLiteral("Choose Application"))
            choose = button;
    }
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->text(), QStringLiteral("Choose…"));

    choose->click();
    EXPECT_EQ(page->appPath(), app);
    EXPECT_FALSE(page->appRefusal()->isVisibleTo(page));

    choose->click();
    EXPECT_EQ(page->appPath(), app);
    EXPECT_TRUE(page->appRefusal()->isVisibleTo(page));
    EXPECT_EQ(page->appRefusal()->fullText(),
              QStringLiteral("“Documents” is not a Mac application. Choose a file that ends in .app."));

    choose->click(); // cancelled: the refusal stays
    EXPECT_TRUE(page->appRefusal()->isVisibleTo(page));
    choose->click();
    EXPECT_FALSE(page->appRefusal()->isVisibleTo(page));
    EXPECT_TRUE(answers.isEmpty());
    delete page;
}

// A finished submission shows "Show Apple’s Log" beside its status; the id still shows whole in a
// 1024-point window.
TEST_F(SigningWindow, AFinishedSubmissionsIDShowsWholeBesideItsLogButton) {
    SigningView* page = notarizing(1024, QStringLiteral("Invalid"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(
        waitFor([page] { return !page->jobs().running() && page->appleLogButton()->isVisibleTo(page); }));
    const QLineEdit* id = page->submissionID();
    EXPECT_EQ(id->text(), kSubmission);
    EXPECT_TRUE(showsWhole(id)) << id->contentsRect().width();
}

// Quitting cancels a running tool job and waits for it, as it does for builds.
TEST_F(SigningWindow, QuittingCancelsARunningJobAndWaitsForIt) {
    tools.add(QStringLiteral("xcrun"), {RecordingTools::rule({QStringLiteral("staple")}, 0,
                                                             QStringLiteral("Processing\n"), {}, 60000)});
    MainWindow& window = documentWindow(exportedTo(dmg));
    SigningView* page = signingPage(window);
    ASSERT_TRUE(page->jobs().staple(dmg));
    ASSERT_TRUE(waitFor([page] { return page->logView()->lines().contains(QStringLiteral("Processing")); }));
    EXPECT_GE(RunningBuilds::shared().count(), 1u);

    // What the application's aboutToQuit runs.
    EXPECT_TRUE(RunningBuilds::shared().cancelAllAndWait(RunningBuilds::kQuitWait));
    EXPECT_FALSE(BusyDiskImages::shared().isBusy(dmg));
    ASSERT_TRUE(waitFor([page] { return !page->jobs().running(); }));
    EXPECT_EQ(page->logView()->lines().last(), QStringLiteral("Canceled."));
}

// Without a project the page asks for both files and offers to set up notarization.
TEST_F(SigningWindow, WithoutAProjectThePageAsksForBothFiles) {
    SigningView* page = signingPage(startWindow());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->appPrompt()->isVisibleTo(page));
    EXPECT_TRUE(page->dmgPrompt()->isVisibleTo(page));
    EXPECT_FALSE(page->dmgJobRows()->isVisibleTo(page));
    EXPECT_TRUE(page->activity()->isHidden());
    page->setDMGPath(dmg);
    EXPECT_TRUE(page->dmgJobRows()->isVisibleTo(page));
    EXPECT_EQ(page->credentialsText(), QStringLiteral("Not set up"));
    EXPECT_TRUE(page->notarySetUpButton()->isVisibleTo(page));
    EXPECT_FALSE(page->notarizeButton()->isVisibleTo(page));
    defaults.setValue(QStringLiteral("notaryKeychainProfile"), QStringLiteral("Team"));
    EXPECT_EQ(page->credentialsText(), QStringLiteral("Notary profile “Team”"));
    EXPECT_TRUE(page->notarizeButton()->isVisibleTo(page));
    EXPECT_FALSE(page->notarizeButton()->isEnabled()); // not known to be signed
    EXPECT_EQ(page->notarizeButton()->toolTip(), QStringLiteral("Sign the DMG first"));
}

// "Set Up…" opens the credentials sheet; its success fills the profile and the row offers
// "Notarize"; a failed profile check says so in the row.
TEST_F(SigningWindow, TheSheetsSuccessTurnsSetUpIntoNotarize) {
    MainWindow& window = documentWindow(exportedTo(dmg));
    SigningView::Outside outside = listing(QList{kDeveloperID});
    outside.checkProfile = [](const QString&, const CancellationToken&) { return false; };
    int shown = 0;
    outside.showSetup = [&](QWidget*, std::function<void(bool)> done) {
        ++shown;
        defaults.setValue(QStringLiteral("notaryKeychainProfile"), QStringLiteral("Team"));
        done(true);
    };
    SigningView* page = ownPage(window, outside);
    ASSERT_TRUE(waitFor([page] { return page->startedUp(); }));
    EXPECT_TRUE(page->notarySetUpButton()->isVisibleTo(page));
    page->notarySetUpButton()->click();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(page->notarySetUpButton()->isVisibleTo(page));
    EXPECT_TRUE(page->notarizeButton()->isVisibleTo(page));
    EXPECT_EQ(page->credentialsText(), QStringLiteral("Notary profile “Team”"));
    delete page;

    // The next visit checks the profile; a failed check keeps notarizing possible.
    page = ownPage(window, outside);
    ASSERT_TRUE(waitFor([page] { return page->profileOK() == false; }));
    EXPECT_EQ(page->credentialsText(), QStringLiteral("Profile “Team” could not be verified"));
    EXPECT_TRUE(page->notarizeButton()->isVisibleTo(page));
    // "Check Again" forgets the report until the new one lands.
    ASSERT_TRUE(waitFor([page] { return !page->dmgChecking()->isVisibleTo(page); }));
    page->checkAgainButton()->click();
    EXPECT_TRUE(page->dmgChecking()->isVisibleTo(page));
    EXPECT_FALSE(page->notarizeButton()->isEnabled());
    delete page;
}

} // namespace
} // namespace vantle
