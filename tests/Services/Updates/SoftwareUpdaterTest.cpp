/*
 * Tests the update component from its stored settings up to the object the application talks to.
 * UpdateSettings is checked alone first, for defaults, persistence and damaged files.
 * SoftwareUpdater then runs against a local feed server with a short start delay, and signal spies
 * tell apart what a scheduled check and a user-started one announce. The last tests cover
 * AppUpdater, which passes on the component's values on a later turn of the event loop. Settings
 * are written before an updater is built, because it reads them from the same file.
 */
#include "Services/Updates/SoftwareUpdater.h"

#include "Services/Updates/AppUpdater.h"
#include "UpdateFeedServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace vantle {
namespace {

using namespace std::chrono_literals;

// Adds a settings file and a short schedule to the feed server, key and package of the base
// fixture. In the schedule, 24h is the time between checks, 10ms the delay before a due one starts
// and 1h the wait after a failure, as the expected times in ChecksOfItsOwn show.
struct SoftwareUpdaterFixture : testing::UpdateCheckerFixture {
    QTemporaryDir settingsFolder;
    QString settingsPath() const { return settingsFolder.filePath(QStringLiteral("Updates.conf")); }

    // Checks of the component's own start at once; the next would come a day later.
    static SoftwareUpdater::Schedule quickSchedule() { return {24h, 10ms, 1h}; }

    // Signs the very bytes it publishes, with the hash and size of the real package, so that both
    // the check and a later download can succeed.
    void publishVersion(const char* version) {
        const QByteArray feed = feedFor(version, packageHash(), package.size());
        publish(feed, key.sign(feed));
    }
};

TEST(UpdateSettings, DefaultsAndValuesKeptAcrossInstances) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Updates.conf"));
    {
        // The block ends this instance before the next one opens the path, so the values below
        // must come from the file and not from memory.
        UpdateSettings settings(path);
        EXPECT_TRUE(settings.automaticallyChecks());
        EXPECT_FALSE(settings.automaticallyDownloads());
        EXPECT_FALSE(settings.lastCheck());
        settings.setAutomaticallyChecks(false);
        settings.setAutomaticallyDownloads(true);
        // The 890 milliseconds are there on purpose: a format that kept whole seconds would fail
        // the comparison after reading back.
        settings.setLastCheck(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC));
    }
    UpdateSettings again(path);
    EXPECT_FALSE(again.automaticallyChecks());
    EXPECT_TRUE(again.automaticallyDownloads());
    EXPECT_EQ(again.lastCheck(), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC));

    // Written past UpdateSettings, since its setter takes a real date. A text that is no date has
    // to read as "never checked".
    QSettings(path, QSettings::IniFormat).setValue(QStringLiteral("lastCheck"), QStringLiteral("yesterday"));
    EXPECT_FALSE(UpdateSettings(path).lastCheck());
}

// A damaged line costs no other setting: the file is set aside whole and what can be read of it,
// above and below the line, stays in force; a change is saved beside it.
TEST(UpdateSettings, ADamagedFileIsSetAsideAndItsReadableSettingsKept) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Updates.conf"));
    const QByteArray damaged = "[General]\nautomaticallyChecks=false\n[[[[announcedVersion=2.0\n"
                               "automaticallyDownloads=true\nlastCheck=2026-03-04T05:06:07.890Z\n";
    {
        // The block closes the file, which flushes the damaged bytes to disk before UpdateSettings
        // reads them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    UpdateSettings settings(path);
    ASSERT_TRUE(
        QFileInfo(settings.setAsidePath()).fileName().startsWith(QStringLiteral("Updates (damaged ")));
    QFile aside(settings.setAsidePath());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    // Byte for byte, so setting the file aside must not repair or reformat it.
    EXPECT_EQ(aside.readAll(), damaged);
    // Saving one change must also write out the settings recovered from the damaged file; the next
    // instance reads all of them from the new file.
    settings.setAnnouncedVersion(QStringLiteral("2.1"));

    const UpdateSettings next(path);
    // Empty because the file at path is readable again, so nothing is set aside a second time.
    EXPECT_TRUE(next.setAsidePath().isEmpty());
    EXPECT_FALSE(next.automaticallyChecks());
    EXPECT_TRUE(next.automaticallyDownloads());
    EXPECT_EQ(next.lastCheck(), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC));
    EXPECT_EQ(next.announcedVersion(), QStringLiteral("2.1"));
}

// What a check of the component's own does, by the settings and the feed.
TEST_F(SoftwareUpdaterFixture, ChecksOfItsOwn) {
    struct Case {
        const char* name;
        bool automaticallyChecks;
        bool automaticallyDownloads;
        // None means that no check was ever made, which counts as due.
        std::optional<qint64> lastCheckSecondsAgo;
        const char* announced;                    // a version a check of its own offered or downloaded before
        const char* version;                      // published; nullptr: the server has no feed
        const char* outcome;                      // the signal that ends the check, or "nothing"
        bool checkedNow;                          // lastCheck set by this run
        std::optional<qint64> nextCheckInSeconds; // from now, about; none: nothing scheduled
    };
    // In seconds, as the table is. A check made an hour ago leaves 86400 - 3600 = 82800 seconds
    // until the next.
    const qint64 day = 86400, hour = 3600;
    const Case cases[] = {
        {"never checked, newer version", true, false, std::nullopt, "", "1.5", "updateFound", true, day},
        {"due, newer version, downloads by itself", true, true, 2 * day, "", "1.5", "updateDownloaded", true,
         day},
        {"due, newer version already offered", true, false, 2 * day, "1.5", "1.5", "nothing", true, day},
        {"due, newer version already downloaded", true, true, 2 * day, "1.5", "1.5", "nothing", true, day},
        {"due, a version newer than the one offered", true, false, 2 * day, "1.5", "1.6", "updateFound", true,
         day},
        {"due, same version", true, false, 2 * day, "", "1.4.0", "nothing", true, day},
        {"due, the feed is missing", true, false, 2 * day, "", nullptr, "nothing", false, hour},
        {"checked an hour ago", true, false, hour, "", "1.5", "nothing", false, day - hour},
        {"checking turned off", false, true, std::nullopt, "", "1.5", "nothing", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder and one server, so both are cleared; otherwise the announced
        // version or the feed of the case before would decide this one.
        QFile::remove(settingsPath());
        server.files.clear();
        if (c.version)
            publishVersion(c.version);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        std::optional<QDateTime> lastCheck;
        {
            UpdateSettings settings(settingsPath());
            settings.setAutomaticallyChecks(c.automaticallyChecks);
            settings.setAutomaticallyDownloads(c.automaticallyDownloads);
            settings.setAnnouncedVersion(QString::fromLatin1(c.announced));
            if (c.lastCheckSecondsAgo)
                settings.setLastCheck(before.addSecs(-*c.lastCheckSecondsAgo));
            // Read back instead of computed, so the comparison at the end uses the date exactly as
            // the file keeps it.
            lastCheck = settings.lastCheck();
        }
        // The check starts from a timer, which cannot fire before the event loop runs. The spies
        // below are therefore connected in time, although the updater already exists.
        SoftwareUpdater updater(configuration(), settingsPath(), quickSchedule());
        QSignalSpy found(&updater, &SoftwareUpdater::updateFound);
        QSignalSpy downloaded(&updater, &SoftwareUpdater::updateDownloaded);
        QSignalSpy failed(&updater, &SoftwareUpdater::updateFailed);
        QSignalSpy noUpdate(&updater, &SoftwareUpdater::noUpdateFound);
        QSignalSpy checked(&updater, &SoftwareUpdater::lastUpdateCheckDateChanged);
        QSignalSpy canCheck(&updater, &SoftwareUpdater::canCheckForUpdatesChanged);
        const QString expected = QString::fromLatin1(c.outcome);
        // Mirrors the 24h of the schedule: two days ago is due, an hour ago is not.
        const bool due = !c.lastCheckSecondsAgo || *c.lastCheckSecondsAgo >= 86400;
        if (c.automaticallyChecks && due) {
            // The check runs and ends: no user-started check while it runs, then one again.
            ASSERT_TRUE(QTest::qWaitFor([&] { return canCheck.size() == 2; }, 10000));
        } else {
            // Ten times the start delay of 10ms, so a check that wrongly began would have shown
            // itself by now.
            QTest::qWait(100);
            EXPECT_EQ(canCheck.size(), 0) << "no check ran";
        }
        EXPECT_EQ(found.size(), expected == QStringLiteral("updateFound") ? 1 : 0);
        if (found.size()) {
            // The second argument of updateFound says whether the user started the check.
            EXPECT_FALSE(found.front().at(1).toBool()) << "not a user-started check";
        }
        EXPECT_EQ(downloaded.size(), expected == QStringLiteral("updateDownloaded") ? 1 : 0);
        if (found.size() + downloaded.size() > 0) {
            // The version is stored as soon as it is offered or downloaded. That is what makes the
            // "already offered" and "already downloaded" cases end in nothing, while 1.6 after 1.5
            // is announced.
            EXPECT_EQ(UpdateSettings(settingsPath()).announcedVersion(), QString::fromLatin1(c.version))
                << "not announced again tomorrow";
        }
        EXPECT_EQ(failed.size(), 0) << "a check of its own shows no failure";
        EXPECT_EQ(noUpdate.size(), 0) << "nor that there is nothing new";
        EXPECT_EQ(checked.size(), c.checkedNow ? 1 : 0);
        if (c.checkedNow)
            EXPECT_GE(*updater.lastUpdateCheckDate(), before);
        else
            EXPECT_EQ(updater.lastUpdateCheckDate(), lastCheck);
        // The next check is on the schedule while checking is on: a day after the last successful
        // one, an hour after a failure.
        ASSERT_EQ(updater.nextScheduledCheck().has_value(), c.nextCheckInSeconds.has_value());
        if (c.nextCheckInSeconds) {
            // A minute of tolerance covers the time the case itself took; day, hour and day minus
            // hour are much further apart than that.
            EXPECT_NEAR(QDateTime::currentDateTimeUtc().secsTo(*updater.nextScheduledCheck()),
                        double(*c.nextCheckInSeconds), 60);
        }
        EXPECT_TRUE(updater.canCheckForUpdates());
    }
}

TEST_F(SoftwareUpdaterFixture, AUserStartedCheckSaysWhatItFoundAndTheDownloadNeedsTheUser) {
    publishVersion("1.5");
    // With checking off, any signal below can only come from the calls the test makes.
    UpdateSettings(settingsPath()).setAutomaticallyChecks(false);
    UpdateSettings(settingsPath()).setAutomaticallyDownloads(true);
    SoftwareUpdater updater(configuration(), settingsPath(), quickSchedule());
    QSignalSpy found(&updater, &SoftwareUpdater::updateFound);
    QSignalSpy downloaded(&updater, &SoftwareUpdater::updateDownloaded);
    updater.checkForUpdates();
    // Already false when the call returns, before any reply, so a second check cannot be started
    // in between.
    EXPECT_FALSE(updater.canCheckForUpdates());
    ASSERT_TRUE(found.wait(10000));
    EXPECT_TRUE(found.front().at(1).toBool());
    EXPECT_TRUE(updater.canCheckForUpdates());
    // Automatic downloads are on, yet a check the user started stops at the offer and leaves the
    // download to them.
    EXPECT_EQ(downloaded.size(), 0);

    // The offer travels inside the signal: its first argument is the UpdateFeed that
    // downloadUpdate needs.
    updater.downloadUpdate(found.front().at(0).value<UpdateFeed>());
    ASSERT_TRUE(downloaded.wait(10000));
    EXPECT_TRUE(QFile::exists(downloaded.front().front().toString()));

    // With no feed the user hears of the failure.
    server.files.clear();
    QSignalSpy failed(&updater, &SoftwareUpdater::updateFailed);
    updater.checkForUpdates();
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_TRUE(updater.canCheckForUpdates());
}

TEST_F(SoftwareUpdaterFixture, TurningCheckingOnAndOffSchedulesAndCancels) {
    // A check made just now puts the next one a day ahead, so none runs while the test switches
    // the setting.
    UpdateSettings(settingsPath()).setLastCheck(QDateTime::currentDateTimeUtc());
    SoftwareUpdater updater(configuration(), settingsPath(), quickSchedule());
    EXPECT_TRUE(updater.nextScheduledCheck());
    updater.setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(updater.nextScheduledCheck());
    // Read through a second instance, which shows that the switch reached the file and not only
    // the running updater.
    EXPECT_FALSE(UpdateSettings(settingsPath()).automaticallyChecks());
    updater.setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(updater.nextScheduledCheck());

    // Reads the same settings, where checking was just turned on again, so it is the empty
    // configuration alone that keeps the schedule empty.
    SoftwareUpdater unconfigured(UpdateChecker::Configuration{}, settingsPath(), quickSchedule());
    EXPECT_FALSE(unconfigured.nextScheduledCheck());
}

TEST(AppUpdater, WithoutAFeedAddressNoCheckCanBeginAndItSaysWhy) {
    QTemporaryDir folder;
    AppUpdater updater(UpdateChecker::Configuration{}, folder.filePath(QStringLiteral("Updates.conf")));
    QSignalSpy changed(&updater, &AppUpdater::canCheckForUpdatesChanged);
    // Gives the event loop a few turns, since a value passed on late would otherwise go unnoticed.
    QTest::qWait(20);
    EXPECT_FALSE(updater.canCheckForUpdates());
    EXPECT_EQ(changed.size(), 0);
    EXPECT_FALSE(updater.unavailableReason().isEmpty());
}

TEST_F(SoftwareUpdaterFixture, AppUpdaterTakesTheComponentsValuesOnALaterTurnAndOnlyWhenTheyChange) {
    publishVersion("1.4.0");
    // A minute old, so no check of its own is due and the one started below is the only one.
    const QDateTime stored = QDateTime::currentDateTimeUtc().addSecs(-60);
    UpdateSettings(settingsPath()).setLastCheck(stored);
    AppUpdater updater(configuration(), settingsPath(), quickSchedule());
    // Nothing is known during construction, not even the stored date.
    EXPECT_FALSE(updater.canCheckForUpdates());
    EXPECT_FALSE(updater.lastCheck());
    QSignalSpy canCheck(&updater, &AppUpdater::canCheckForUpdatesChanged);
    QSignalSpy lastCheck(&updater, &AppUpdater::lastCheckChanged);
    ASSERT_TRUE(canCheck.wait(1000));
    EXPECT_TRUE(updater.canCheckForUpdates());
    // Both values have arrived by the time the first signal is seen, so a listener to one may read
    // the other.
    EXPECT_EQ(updater.lastCheck(), stored);
    EXPECT_EQ(lastCheck.size(), 1);

    // The same value announced again reaches no one.
    Q_EMIT updater.controller().canCheckForUpdatesChanged(true);
    Q_EMIT updater.controller().lastUpdateCheckDateChanged(stored);
    QTest::qWait(20);
    EXPECT_EQ(canCheck.size(), 1);
    EXPECT_EQ(lastCheck.size(), 1);

    QSignalSpy noUpdate(&updater.controller(), &SoftwareUpdater::noUpdateFound);
    updater.checkForUpdates();
    ASSERT_TRUE(noUpdate.wait(10000));
    // noUpdateFound comes straight from the component, while AppUpdater follows on a later turn,
    // so its values are read only after a short wait.
    QTest::qWait(20);
    EXPECT_TRUE(updater.canCheckForUpdates());
    // One signal from the start plus two from this check make three.
    EXPECT_EQ(canCheck.size(), 3) << "false while the check ran, then true";
    ASSERT_TRUE(updater.lastCheck());
    EXPECT_GT(*updater.lastCheck(), stored);
}

} // namespace
} // namespace vantle
