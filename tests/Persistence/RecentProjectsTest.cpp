#include "Persistence/RecentProjects.h"

#include "Persistence/ProjectDocument.h"
#include "Persistence/SystemRecentDocuments.h"
#include "PersistenceTestSupport.h"
#include "Platform/ProcessOwner.h"
#include "Platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <atomic>

namespace vantle {
namespace {

using testing::writeFile;

// Keeps the order of the summaries, so a comparison with a list of names checks their order as
// well as their presence.
QStringList names(const QList<ProjectSummary>& summaries) {
    QStringList result;
    for (const ProjectSummary& summary : summaries)
        result.append(summary.name);
    return result;
}

// The members depend on the order they are declared in: the settings file lies in the folder, and
// the list refers to the settings and calls back into the fixture. Being declared last, the list
// is built last and destroyed first.
class RecentProjectsTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    platform::UserDefaults defaults{root.filePath(QStringLiteral("defaults.conf"))};
    QStringList systemList; // read on the worker, while the test waits
    // The list under test gets a lambda that looks this up at each call, so a test can replace the
    // function after the list has been built, for instance with one that blocks.
    std::function<QStringList()> systemListCall = [this] { return systemList; };
    RecentProjects recents{QStringLiteral("recentProjectPaths"), defaults,
                           [this] { return systemListCall(); }};

    // A refresh overtaken by a newer one may still be reading the system list of this fixture.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    // The packages are read on a worker: waits until the newest refresh has landed.
    void settle() {
        // Waiting this way runs the event loop, which the worker's result needs in order to
        // arrive; a plain sleep would hold it back. On a timeout the assertion leaves only this
        // function, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !recents.isRefreshing(); }, 10000));
    }

    // Saves a package only when nothing is at the path, so a test can call this again with the
    // same name just to get the path. Once a test has moved a package away, another call would
    // make a new one in its place. The null image means the package is saved without a picture.
    QString project(const QString& name) const {
        const QString path = root.filePath(name + QStringLiteral(".vantle"));
        if (!QFileInfo::exists(path)) {
            DMGProject made;
            made.name = name;
            ProjectDocument::save(made, path, [](const DMGProject&) { return QImage(); });
        }
        return path;
    }
};

TEST_F(RecentProjectsTest, SummariesStayEmptyUntilTheFirstRefresh) {
    // Written straight into the settings rather than noted, because noting starts a refresh of its
    // own and the list would no longer be untouched.
    defaults.setValue(QStringLiteral("recentProjectPaths"), QStringList{project("A")});
    EXPECT_TRUE(recents.summaries().isEmpty());
    QSignalSpy changed(&recents, &RecentProjects::summariesChanged);
    QSignalSpy refreshed(&recents, &RecentProjects::refreshed);
    recents.refresh();
    EXPECT_TRUE(recents.isRefreshing());
    EXPECT_TRUE(recents.summaries().isEmpty()); // the packages are read on a worker
    settle();
    recents.refresh(); // the same list again: no one is told
    settle();
    // Both refreshes report that they ended, but only the first one changed the list from nothing
    // to A, so the two signals count 2 and 1.
    EXPECT_EQ(refreshed.count(), 2);
    EXPECT_EQ(names(recents.summaries()), QStringList{"A"});
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(RecentProjectsTest, TheFirstRefreshClearsWhatKilledSavesLeftBesideTheProjects) {
    const QString a = project("A"); // saved first: a save clears the folder too
    const platform::ProcessOwner self = platform::ProcessOwner::current();
    // The same pid with a start time one off names a process that is not running, so this stamp
    // stands for an owner that has ended, while the unchanged stamp below belongs to this live
    // test.
    const QString gone = platform::ProcessOwner{self.pid, self.startTime + 1, self.bootID}.stamp();
    const QString abandoned = root.filePath(QStringLiteral(".A.vantle.%1.0123456789ab.saving").arg(gone));
    const QString stillSaving =
        root.filePath(QStringLiteral(".A.vantle.%1.0123456789ab.saving").arg(self.stamp()));
    writeFile(abandoned + QStringLiteral("/project.json"), "{}");
    writeFile(stillSaving + QStringLiteral("/project.json"), "{}");
    // B's save was killed after it moved the package aside, before the new one took its name.
    const QString b = project("B");
    const QString movedAside = root.filePath(QStringLiteral(".B.vantle.%1.0123456789ab.old").arg(gone));
    // Comes after the last save in this test, since a save into the folder would itself put the
    // package back. From here nothing is at B's path until the refresh, and B can appear among the
    // summaries only if its copy has returned to its name.
    ASSERT_TRUE(QDir().rename(b, movedAside));
    defaults.setValue(QStringLiteral("recentProjectPaths"), QStringList{a, b});
    recents.refresh();
    settle();
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_TRUE(QFileInfo::exists(stillSaving));
    EXPECT_FALSE(QFileInfo::exists(movedAside));
    EXPECT_EQ(names(recents.summaries()), (QStringList{"A", "B"}));
}

TEST_F(RecentProjectsTest, NotingMovesAProjectToTheFrontAndKeepsThirty) {
    recents.note(project("Only"));
    EXPECT_EQ(recents.storedPaths(), QStringList{project("Only")}); // a one-element list reads back

    QStringList noted;
    // None of these packages exists: noting stores a path without needing a project there. With
    // "Only" that makes 32 notes, of which the 30 newest stay, P31 down to P2; "Only" and P1 drop
    // off the end.
    for (int number = 1; number <= 31; ++number) {
        const QString path = root.filePath(QStringLiteral("P%1.vantle").arg(number));
        noted.prepend(path);
        recents.note(path);
    }
    EXPECT_EQ(recents.storedPaths(), noted.mid(0, 30));

    // Index 5 of the newest-first list is P26. Noting it again must move the entry, not add a
    // second one, so the count stays at 30 and nothing falls off.
    recents.note(noted.at(5));
    EXPECT_EQ(recents.storedPaths().first(), noted.at(5));
    EXPECT_EQ(recents.storedPaths().count(noted.at(5)), 1);
    EXPECT_EQ(recents.storedPaths().size(), 30);
}

TEST_F(RecentProjectsTest, RefreshMergesTheSystemListAndLeavesOutWhatCannotBeSummarized) {
    const QString a = project("A");
    const QString b = project("B");
    const QString c = project("C");
    recents.note(b);
    recents.note(a);
    recents.note(root.filePath(QStringLiteral("Gone.vantle")));
    systemList = {c, a};
    recents.refresh();
    settle();
    // Stored paths come first, newest first, then those that only the system lists: Gone, A, B
    // from the store, then C, with the system's A skipped as a duplicate. Gone has no package to
    // summarize and is left out here.
    EXPECT_EQ(names(recents.summaries()), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(recents.storedPaths().size(), 3); // the missing one stays stored

    recents.remove(c); // not stored, and the system still lists it
    recents.remove(a);
    settle();
    // Removing touches only the stored paths and starts a refresh itself. Gone and B remain
    // stored, and the system still gives C and A, so A returns, now at its place in the system's
    // order behind B and C.
    EXPECT_EQ(names(recents.summaries()), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(recents.storedPaths().size(), 2);
}

TEST_F(RecentProjectsTest, ANewerRefreshWinsOverAnOlderOneFinishingLater) {
    const QString a = project("A");
    const QString b = project("B");
    QSemaphore olderMayFinish;
    std::atomic<int> calls = 0;
    systemListCall = [&]() -> QStringList {
        // Called from pool threads while the test reads the counter, hence the atomic. The first
        // call blocks until it is released; later ones return at once.
        if (calls++ == 0) {
            olderMayFinish.acquire(); // the first refresh reads slowly
            return {a};
        }
        return {b};
    };
    QSignalSpy changed(&recents, &RecentProjects::summariesChanged);
    recents.refresh();
    // The first refresh must have taken the slow branch before the second starts. Otherwise the
    // second could make the first call and block in its stead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 10000));
    recents.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }, 10000));
    EXPECT_EQ(names(recents.summaries()), QStringList{"B"});
    // Already false though the older refresh is still blocked on its worker: only the newest one
    // counts as refreshing.
    EXPECT_FALSE(recents.isRefreshing());

    olderMayFinish.release();
    // Waiting for the pool makes sure the older result has been produced before events are
    // processed. It also ends the use of the semaphore and counter, which are locals captured by
    // reference.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents(); // the older result arrives, and is dropped
    EXPECT_EQ(names(recents.summaries()), QStringList{"B"});
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(RecentProjectsTest, PreviewsAreDecodedOnceAndScaledDownToACard) {
    const QString large = root.filePath(QStringLiteral("Large.vantle"));
    const QString broken = root.filePath(QStringLiteral("Broken.vantle"));
    DMGProject made;
    made.name = QStringLiteral("Large");
    ProjectDocument::save(made, large, [](const DMGProject&) {
        QImage picture(2000, 1000, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        return picture;
    });
    made.name = QStringLiteral("Broken");
    ProjectDocument::save(made, broken, [](const DMGProject&) { return QImage(); });
    // Overwrites the preview after the save, so the package is otherwise whole and still gets a
    // summary.
    writeFile(broken + QStringLiteral("/preview.png"), "not a picture");
    systemList = {large, broken};
    recents.refresh();
    settle();
    ASSERT_EQ(recents.summaries().size(), 2);
    // 2000 by 1000 shrinks by the factor 0.4, which keeps the 2:1 shape.
    EXPECT_EQ(recents.summaries()[0].thumbnail.size(), QSize(800, 400));
    EXPECT_FALSE(recents.summaries()[1].previewDigest.isEmpty()); // read, though it does not decode
    EXPECT_TRUE(recents.summaries()[1].thumbnail.isNull());
}

TEST_F(RecentProjectsTest, TheListKeepsThumbnailsNotPreviewBytesAndSkipsAnOversizedPreview) {
    const QString small = root.filePath(QStringLiteral("Small.vantle"));
    const QString huge = root.filePath(QStringLiteral("Huge.vantle"));
    DMGProject made;
    made.name = QStringLiteral("Small");
    ProjectDocument::save(made, small, [](const DMGProject&) {
        QImage picture(40, 20, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        return picture;
    });
    made.name = QStringLiteral("Huge");
    ProjectDocument::save(made, huge, [](const DMGProject&) { return QImage(); });
    QFile oversized(huge + QStringLiteral("/preview.png"));
    ASSERT_TRUE(oversized.open(QIODevice::WriteOnly));
    // One byte over the limit, the smallest size that has to be skipped.
    ASSERT_TRUE(oversized.resize(ProjectDocument::kMaxPreviewBytes + 1)); // sparse: costs no disk
    oversized.close();

    // The summary itself is still there, without its preview: an oversized picture does not cost
    // the project its place in the list.
    EXPECT_FALSE(ProjectDocument::summary(huge)->preview);
    systemList = {small, huge};
    recents.refresh();
    settle();
    ASSERT_EQ(names(recents.summaries()), (QStringList{"Small", "Huge"}));
    // Already smaller than a card, so it keeps its size: previews are scaled down, not up.
    EXPECT_EQ(recents.summaries()[0].thumbnail.size(), QSize(40, 20));
    EXPECT_FALSE(recents.summaries()[0].preview); // decoded, then let go
    EXPECT_FALSE(recents.summaries()[0].previewDigest.isEmpty());
    EXPECT_TRUE(recents.summaries()[1].thumbnail.isNull()); // the card shows its placeholder
}

TEST_F(RecentProjectsTest, SpellingsOfOnePathAreOneEntry) {
    const QString a = project("A");
    // Doubled and trailing slashes and a "./" inside the path all reduce to the one plain path,
    // whether they come from the system's list or from noting.
    systemList = {a + QStringLiteral("//"), a};
    recents.note(a + QStringLiteral("/"));
    recents.note(root.filePath(QStringLiteral("./A.vantle")));
    EXPECT_EQ(recents.storedPaths(), QStringList{a});
    // No refresh is asked for here: noting has started one.
    settle();
    ASSERT_EQ(names(recents.summaries()), QStringList{"A"});
    EXPECT_EQ(recents.summaries()[0].url, QUrl::fromLocalFile(a));
    // With a slash left at its end, the path's parent would come out as the package itself instead
    // of the folder that holds it.
    EXPECT_EQ(QFileInfo(recents.summaries()[0].url.toLocalFile()).path(), QDir(root.path()).path());

    recents.remove(a + QStringLiteral("/"));
    EXPECT_TRUE(recents.storedPaths().isEmpty());
}

TEST_F(RecentProjectsTest, AStoredValueThatIsNoListOfTextsCountsAsEmpty) {
    // A map does not convert to a list of strings, so reading it must give an empty list rather
    // than a made-up entry.
    defaults.setValue(QStringLiteral("recentProjectPaths"), QVariantMap{{QStringLiteral("a"), 1}});
    EXPECT_TRUE(recents.storedPaths().isEmpty());
}

TEST(SystemRecentDocumentsTest, ListsThisApplicationsLocalFilesMostRecentFirst) {
    QTemporaryDir root;
    const QString xbel = root.filePath(QStringLiteral("recently-used.xbel"));
    writeFile(xbel, R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///home/u/Old%20One.vantle" added="2025-01-01T10:00:00Z" modified="2025-01-01T10:00:00Z" visited="2025-01-01T10:00:00Z">
    <info><metadata owner="http://freedesktop.org"><bookmark:applications>
      <bookmark:application name="Vantle" exec="vantle %u" modified="2025-01-01T10:00:00Z" count="1"/>
    </bookmark:applications></metadata></info>
  </bookmark>
  <bookmark href="file:///home/u/Other.txt" modified="2025-06-01T10:00:00Z">
    <info><metadata owner="http://freedesktop.org"><bookmark:applications>
      <bookmark:application name="Editor" exec="editor %u" modified="2025-06-01T10:00:00Z" count="1"/>
    </bookmark:applications></metadata></info>
  </bookmark>
  <bookmark href="https://example.com/remote.vantle" modified="2025-06-01T10:00:00Z">
    <info><metadata owner="http://freedesktop.org"><bookmark:applications>
      <bookmark:application name="Vantle" exec="vantle %u" modified="2025-06-01T10:00:00Z" count="1"/>
    </bookmark:applications></metadata></info>
  </bookmark>
  <bookmark href="file:///home/u/New.vantle" modified="2025-05-01T10:00:00Z">
    <info><metadata owner="http://freedesktop.org"><bookmark:applications>
      <bookmark:application name="Vantle" exec="vantle %u" modified="2025-05-01T10:00:00Z" count="2"/>
    </bookmark:applications></metadata></info>
  </bookmark>
</xbel>
)");
    // Of the four bookmarks two remain: the text file names only another program, and the https
    // one is not a local file, though both are newer. May comes before January, against the order
    // in the file, and "%20" is decoded to a space.
    EXPECT_EQ(SystemRecentDocuments::paths(xbel, QStringLiteral("Vantle")),
              (QStringList{"/home/u/New.vantle", "/home/u/Old One.vantle"}));
    // A file that does not exist and one cut off in the middle of a tag both give an empty list.
    EXPECT_TRUE(SystemRecentDocuments::paths(root.filePath(QStringLiteral("none.xbel")), "Vantle").isEmpty());
    writeFile(xbel, "<xbel><bookmark href=\"file:///a");
    EXPECT_TRUE(SystemRecentDocuments::paths(xbel, QStringLiteral("Vantle")).isEmpty());
}

TEST(SystemRecentDocumentsTest, NotingPutsTheFileFirstAndKeepsOtherProgramsBookmarks) {
    QTemporaryDir root;
    const QString xbel = root.filePath(QStringLiteral("recently-used.xbel"));
    // No file exists yet, so the first note has to create it.
    ASSERT_TRUE(
        SystemRecentDocuments::note(xbel, QStringLiteral("/projects/A.vantle"), QStringLiteral("Vantle")));
    // Slips another program's bookmark in before the closing tag, dated far ahead, to see that the
    // later notes keep it and that its date does not affect this program's order.
    writeFile(xbel,
              testing::readFile(xbel).replace(
                  "</xbel>", R"(<bookmark href="file:///docs/letter.txt" modified="2030-01-01T00:00:00Z">
  <info><metadata owner="http://freedesktop.org"><bookmark:applications>
    <bookmark:application name="Editor" exec="editor %u" modified="2030-01-01T00:00:00Z" count="2"/>
  </bookmark:applications></metadata></info></bookmark>
</xbel>)"));
    ASSERT_TRUE(
        SystemRecentDocuments::note(xbel, QStringLiteral("/projects/B.vantle"), QStringLiteral("Vantle")));
    ASSERT_TRUE(
        SystemRecentDocuments::note(xbel, QStringLiteral("/projects/A.vantle"), QStringLiteral("Vantle")));
    // A was noted twice, yet there are two entries and not three, with A ahead of B because it was
    // noted last.
    const QStringList ours = SystemRecentDocuments::paths(xbel, QStringLiteral("Vantle"));
    EXPECT_EQ(ours.size(), 2);
    // Uses value(), which gives an empty string when the list is too short; the size check above
    // does not stop the test.
    EXPECT_EQ(ours.value(0), QStringLiteral("/projects/A.vantle"));
    EXPECT_EQ(SystemRecentDocuments::paths(xbel, QStringLiteral("Editor")),
              QStringList{QStringLiteral("/docs/letter.txt")});

    // Of two noted within the same millisecond, the one written later is the newer.
    writeFile(xbel, R"(<xbel xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks">
<bookmark href="file:///projects/Old.vantle" modified="2030-01-01T00:00:00.000Z"><info><metadata>
  <bookmark:applications><bookmark:application name="Vantle" modified="2030-01-01T00:00:00.000Z"/></bookmark:applications>
</metadata></info></bookmark>
<bookmark href="file:///projects/New.vantle" modified="2030-01-01T00:00:00.000Z"><info><metadata>
  <bookmark:applications><bookmark:application name="Vantle" modified="2030-01-01T00:00:00.000Z"/></bookmark:applications>
</metadata></info></bookmark>
</xbel>)");
    // Both carry the same time, so the place in the file decides: New stands after Old and is
    // therefore listed first.
    EXPECT_EQ(SystemRecentDocuments::paths(xbel, QStringLiteral("Vantle")),
              (QStringList{QStringLiteral("/projects/New.vantle"), QStringLiteral("/projects/Old.vantle")}));

    // A list that cannot be read whole belongs to the desktop: it is left as it is.
    writeFile(xbel, "<xbel><bookmark href=\"file:///a");
    EXPECT_FALSE(
        SystemRecentDocuments::note(xbel, QStringLiteral("/projects/C.vantle"), QStringLiteral("Vantle")));
    EXPECT_EQ(testing::readFile(xbel), QByteArray("<xbel><bookmark href=\"file:///a"));
}

} // namespace
} // namespace vantle
