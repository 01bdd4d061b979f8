#include "Features/Setup/EnvironmentCheckRuns.h"

#include <QCoreApplication>
#include <QMap>
#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace vantle {
namespace {

// Checks whose profile test waits until the test lets the run of that profile go, noting the
// cancellation each test was handed.
struct HeldChecks {
    struct Gates {
        QMutex mutex;
        QMap<QString, std::shared_ptr<QSemaphore>> gates;
        QMap<QString, CancellationToken> cancellations;
        std::shared_ptr<QSemaphore> gate(const QString& profile) {
            QMutexLocker lock(&mutex);
            auto& gate = gates[profile];
            if (!gate)
                gate = std::make_shared<QSemaphore>(0);
            return gate;
        }
        void started(const QString& profile, const CancellationToken& cancellation) {
            QMutexLocker lock(&mutex);
            cancellations.insert(profile, cancellation);
        }
        std::optional<CancellationToken> cancellation(const QString& profile) {
            QMutexLocker lock(&mutex);
            const auto found = cancellations.constFind(profile);
            return found == cancellations.constEnd() ? std::nullopt : std::optional(*found);
        }
    };
    std::shared_ptr<Gates> gates = std::make_shared<Gates>();

    EnvironmentChecks::Probes probes() const {
        EnvironmentChecks::Probes probes;
        probes.findDiskImageTool = [] { return QStringLiteral("/bin/hdiutil"); };
        probes.findNotaryTool = [](const CancellationToken&) { return true; };
        probes.listIdentities = [](const CancellationToken&) { return SigningIdentityListing::found({}); };
        // The gate is waited for whatever the cancellation says, as a tool slow to stop would be.
        probes.testProfile = [gates = gates](const QString& profile, const CancellationToken& cancellation) {
            gates->started(profile, cancellation);
            gates->gate(profile)->acquire();
            return true;
        };
        return probes;
    }
    void release(const char* profile) const { gates->gate(QString::fromLatin1(profile))->release(); }
    // The cancellation the profile's test was handed, once that test has started.
    std::optional<CancellationToken> cancellation(const char* profile) const {
        return gates->cancellation(QString::fromLatin1(profile));
    }
};

QString shownProfile(const EnvironmentCheckRuns& runs) {
    return runs.checks() ? runs.checks()->checkedProfile : QStringLiteral("(none)");
}

void settle() {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST(EnvironmentCheckRuns, OnlyTheNewestRunIsShownWhicheverFinishesLast) {
    HeldChecks held;
    EnvironmentCheckRuns runs(held.probes());

    runs.start(QStringLiteral("first"), EnvironmentCheckRuns::Shown::keep);
    runs.start(QStringLiteral("second"), EnvironmentCheckRuns::Shown::keep);
    EXPECT_TRUE(runs.running());

    // The older run ends first: it was overtaken, so nothing is shown yet.
    held.release("first");
    QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownProfile(runs), QStringLiteral("(none)"));
    EXPECT_TRUE(runs.running());

    held.release("second");
    QTRY_COMPARE(shownProfile(runs), QStringLiteral("second"));
    EXPECT_FALSE(runs.running());

    // A newer run that ends before an older one still decides.
    runs.start(QStringLiteral("third"), EnvironmentCheckRuns::Shown::keep);
    runs.start(QStringLiteral("fourth"), EnvironmentCheckRuns::Shown::keep);
    held.release("fourth");
    QTRY_COMPARE(shownProfile(runs), QStringLiteral("fourth"));
    held.release("third");
    settle();
    EXPECT_EQ(shownProfile(runs), QStringLiteral("fourth"));
}

TEST(EnvironmentCheckRuns, CheckingAgainClearsTheRowsWhileAnotherRunKeepsThem) {
    HeldChecks held;
    EnvironmentCheckRuns runs(held.probes());
    held.release("done");
    runs.start(QStringLiteral("done"), EnvironmentCheckRuns::Shown::keep);
    QTRY_COMPARE(shownProfile(runs), QStringLiteral("done"));

    runs.start(QStringLiteral("kept"), EnvironmentCheckRuns::Shown::keep);
    EXPECT_EQ(shownProfile(runs), QStringLiteral("done")) << "the old rows stay until the answer comes";
    runs.start(QStringLiteral("cleared"), EnvironmentCheckRuns::Shown::clear);
    EXPECT_EQ(shownProfile(runs), QStringLiteral("(none)"));

    held.release("kept");
    held.release("cleared");
    QTRY_COMPARE(shownProfile(runs), QStringLiteral("cleared"));
}

// The credentials sheet stored a profile and started a check of it, keeping the old rows: until
// that check answers, the profile's row says it is being checked.
TEST(EnvironmentCheckRuns, AStoredProfileIsBeingCheckedWhileItsRunIsInFlight) {
    HeldChecks held;
    EnvironmentCheckRuns runs(held.probes());
    runs.start(QString(), EnvironmentCheckRuns::Shown::keep);
    QTRY_VERIFY(runs.checks().has_value());
    EXPECT_EQ(runs.profileBeingChecked(), std::nullopt);
    const auto credentials = [&runs] {
        return runs.checks()->items(QStringLiteral("Ship"), runs.profileBeingChecked())[3];
    };
    EXPECT_TRUE(credentials().advice.value_or(QString()).contains(QStringLiteral("Check Again")));

    runs.start(QStringLiteral("Ship"), EnvironmentCheckRuns::Shown::keep);
    EXPECT_EQ(runs.profileBeingChecked(), QStringLiteral("Ship"));
    EXPECT_EQ(credentials().status, CheckStatus::info);
    EXPECT_EQ(credentials().detail, QStringLiteral("Checking notary profile “Ship”…"));
    EXPECT_EQ(credentials().advice, std::nullopt);

    held.release("Ship");
    QTRY_VERIFY(!runs.running());
    EXPECT_EQ(runs.profileBeingChecked(), std::nullopt);
    EXPECT_EQ(credentials().status, CheckStatus::pass);
}

// The wizard went while its tools ran: they are told to stop, and what they answer reaches no one.
TEST(EnvironmentCheckRuns, TheWizardGoingStopsItsRunningTools) {
    HeldChecks held;
    auto runs = std::make_unique<EnvironmentCheckRuns>(held.probes());
    runs->start(QStringLiteral("late"), EnvironmentCheckRuns::Shown::keep);
    QTRY_VERIFY(held.cancellation("late").has_value());
    const CancellationToken cancellation = *held.cancellation("late");
    EXPECT_FALSE(cancellation.isCancelled());

    runs.reset();
    EXPECT_TRUE(cancellation.isCancelled());
    held.release("late");
    settle(); // nothing reaches the deleted object
}

} // namespace
} // namespace vantle
