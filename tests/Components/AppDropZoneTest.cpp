/*
 * Tests the drop zone against real files in a temporary directory: which URL of a drop counts as
 * an app, how drag events change the zone, and what the chooser's answer leads to. Events go
 * straight to the widget, and a signal spy counts the picks. The chooser is replaced by a lambda,
 * so no dialog opens. Refusals are checked by their exact words.
 */
#include "Components/AppDropZone.h"

#include "DesignSystem/DSLabel.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantle;

namespace {

class AppDropZoneTest : public ::testing::Test {
protected:
    // An app bundle is a directory, so the three made with mkpath() count as apps, while Plain.app
    // is an ordinary file that only has the suffix. Opening the files for writing is enough to
    // create them; they stay empty.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath("One.app");
        QDir(root.path()).mkpath("Two.app");
        QDir(root.path()).mkpath("CAPS.APP");
        QFile file(path("notes.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QFile fake(path("Plain.app"));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    }
    QString path(const QString& name) const { return root.path() + "/" + name; }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }

    // Deleted with its contents along with the fixture. GoogleTest builds a new fixture for each
    // test, so a folder that one test adds does not reach the next.
    QTemporaryDir root;
};

} // namespace

TEST_F(AppDropZoneTest, PicksTheFirstAppBundleOfADrop) {
    struct Case {
        QList<QUrl> urls;
        std::optional<QString> expected;
    };
    // The order of the drop decides: Two.app ahead of One.app gives Two.app. The suffix matches in
    // capitals too, but the item must also be an existing local directory.
    const Case cases[] = {
        {{url("notes.txt"), url("One.app")}, path("One.app")},
        {{url("Two.app"), url("One.app")}, path("Two.app")},
        {{url("CAPS.APP")}, path("CAPS.APP")},
        {{url("Plain.app")}, std::nullopt},
        {{url("Missing.app")}, std::nullopt},
        {{QUrl("https://example.com/One.app")}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppDropZone::firstAppBundle(c.urls), c.expected);
}

TEST_F(AppDropZoneTest, ADropOfAnAppIsTakenOnceAndADropWithoutOneIsRefused) {
    AppDropZone zone("Drop your app", "or choose it", false);
    QSignalSpy picked(&zone, &AppDropZone::picked);

    QMimeData withApp;
    withApp.setUrls({url("notes.txt"), url("One.app"), url("Two.app")});
    // The enter event comes first because it sets the targeted state that the drop has to clear.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &withApp, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&zone, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(zone.isTargeted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &withApp, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&zone, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(zone.isTargeted());
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toString(), path("One.app"));

    QMimeData withoutApp;
    withoutApp.setUrls({url("notes.txt"), url("Plain.app")});
    // No enter event precedes this drop, so the drop handler has to judge the contents itself. The
    // count stays at the 1 of the drop before.
    QDropEvent refused(QPointF(5, 5), Qt::CopyAction, &withoutApp, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&zone, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(picked.count(), 1);
}

TEST_F(AppDropZoneTest, TheChooserHandsOverAnAppAndACancelChangesNothing) {
    AppDropZone zone("Drop your app", "or choose it", true);
    QSignalSpy picked(&zone, &AppDropZone::picked);
    // The chooser captures this by reference: empty, it acts as a cancel, and after the assignment
    // below the same chooser returns a path.
    std::optional<QString> answer;
    bool pickingWhileShown = false;
    zone.setChooser([&](QWidget*) {
        // The zone is picking only while the chooser runs, so the state has to be sampled from
        // inside it.
        pickingWhileShown = zone.isPicking();
        return answer;
    });
    zone.choose();
    EXPECT_TRUE(pickingWhileShown);
    EXPECT_FALSE(zone.isPicking());
    EXPECT_EQ(picked.count(), 0);
    answer = path("One.app");
    zone.choose();
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toString(), path("One.app"));
}

// The system's chooser takes any folder: one that is no app is refused with the words a failed
// inspection uses, and said until the next pick.
TEST_F(AppDropZoneTest, AChosenItemThatIsNoAppIsRefusedWithAMessage) {
    QDir(root.path()).mkpath("Documents");
    struct Case {
        const char* chosen;
        const char* message;
    };
    // QFileInfo::fileName() is empty for a path that ends in a slash; the second row checks that
    // the message names the folder all the same.
    const Case cases[] = {
        {"Documents", "“Documents” is not a Mac application. Choose a file that ends in .app."},
        {"Documents/", "“Documents” is not a Mac application. Choose a file that ends in .app."},
        {"Plain.app", "“Plain.app” is not a Mac application. Choose a file that ends in .app."},
        {"Gone.app", "“Gone.app” could not be found. It may have been moved or deleted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        AppDropZone zone("Drop your app", "or choose it", false);
        QSignalSpy picked(&zone, &AppDropZone::picked);
        std::optional<QString> answer = path(QString::fromUtf8(c.chosen));
        zone.setChooser([&](QWidget*) { return answer; });
        // isHidden() reports the widget's own hidden flag, so it works on a zone that was never
        // shown, where isVisible() would be false either way.
        EXPECT_TRUE(zone.refusal()->isHidden());

        zone.choose();
        EXPECT_EQ(picked.count(), 0);
        EXPECT_FALSE(zone.refusal()->isHidden());
        EXPECT_EQ(zone.refusal()->text(), QString::fromUtf8(c.message));

        answer.reset(); // cancelled
        zone.choose();
        // A cancel is not a pick, so the earlier refusal stays on show.
        EXPECT_FALSE(zone.refusal()->isHidden());

        answer = path("One.app");
        zone.choose();
        EXPECT_EQ(picked.count(), 1);
        EXPECT_TRUE(zone.refusal()->isHidden());
    }
}
