#include "Features/Signing/NotarySetupState.h"

#include "Platform/CancellationError.h"
#include "Platform/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace vantle {
namespace {

using namespace std::chrono_literals;
using platform::UserDefaultKeys::notaryKeychainProfile;

struct Defaults {
    QTemporaryDir folder;
    platform::UserDefaults defaults{folder.filePath(QStringLiteral("Vantle.conf"))};
    QString profile() const { return defaults.stringValue(QString::fromLatin1(notaryKeychainProfile)); }
};

TEST(NotarySetupState, SaveNeedsAProfileNameAndTheKeysFileAndIDAndNeverAnAppleID) {
    const struct {
        const char* name;
        NotarySetupMethod method;
        const char* profile;
        const char* keyPath;
        const char* keyID;
        bool enabled;
    } cases[] = {
        {"fresh sheet", NotarySetupMethod::appleID, "Vantle", "", "", false},
        {"API key without file", NotarySetupMethod::apiKey, "Vantle", "", "K", false},
        {"API key without id", NotarySetupMethod::apiKey, "Vantle", "/k.p8", "", false},
        {"API key without profile name", NotarySetupMethod::apiKey, "", "/k.p8", "K", false},
        {"API key, issuer optional", NotarySetupMethod::apiKey, "Vantle", "/k.p8", "K", true},
        {"blanks count as filled", NotarySetupMethod::apiKey, " ", " ", " ", true},
        {"Apple ID never saves", NotarySetupMethod::appleID, "Vantle", "/k.p8", "K", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults defaults;
        NotarySetupState state(defaults.defaults);
        state.method = c.method;
        state.name = QString::fromUtf8(c.profile);
        state.keyPath = QString::fromUtf8(c.keyPath);
        state.keyID = QString::fromUtf8(c.keyID);
        state.appleID = state.teamID = state.password = QStringLiteral("filled");
        EXPECT_EQ(state.canSave(), c.enabled);
    }
}

// The user may type on while the tool runs: what is stored is the name the run started with, and
// the other method's values are never sent.
TEST(NotarySetupState, SaveHandsOverTheAPIKeyAsTypedAndStoresTheNameItStartedWith) {
    Defaults defaults;
    QString storedProfile;
    Notarization::Credentials handedOver;
    NotarySetupState state(
        defaults.defaults,
        [&](const QString& profile, const Notarization::Credentials& credentials, const CancellationToken&) {
            storedProfile = profile;
            handedOver = credentials;
        });
    QSignalSpy succeeded(&state, &NotarySetupState::succeeded);
    state.method = NotarySetupMethod::apiKey;
    state.name = QStringLiteral(" Team ");
    state.keyPath = QStringLiteral("/keys/AuthKey_K.p8");
    state.keyID = QStringLiteral("K");
    state.appleID = QStringLiteral("me@example.com");
    state.save();
    EXPECT_TRUE(state.working());
    EXPECT_FALSE(state.canSave());
    state.name = QStringLiteral("Typed later");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.working(); }, 10000));

    EXPECT_EQ(storedProfile, " Team ");
    EXPECT_EQ(handedOver, (Notarization::Credentials{Notarization::APIKeyCredentials{
                              QStringLiteral("/keys/AuthKey_K.p8"), QStringLiteral("K"), QString()}}));
    EXPECT_EQ(defaults.profile(), " Team ");
    EXPECT_EQ(succeeded.count(), 1);
}

// Cancel closes the sheet at once, but a tool that finishes anyway (or a store that ignores the
// token) must not store the profile name or report success afterwards.
TEST(NotarySetupState, AResultArrivingAfterCancelIsDropped) {
    for (const bool useExisting : {false, true}) {
        SCOPED_TRACE(useExisting ? "use existing" : "save");
        Defaults defaults;
        defaults.defaults.setValue(QString::fromLatin1(notaryKeychainProfile), QStringLiteral("Old"));
        std::atomic<bool> release = false;
        std::atomic<bool> ended = false;
        const auto holdThenSucceed = [&] {
            while (!release)
                std::this_thread::sleep_for(5ms);
            ended = true;
        };
        NotarySetupState state(
            defaults.defaults,
            [&](const QString&, const Notarization::Credentials&, const CancellationToken&) {
                holdThenSucceed();
            },
            [&](const QString&, const CancellationToken&) -> std::exception_ptr {
                holdThenSucceed();
                return nullptr;
            });
        QSignalSpy succeeded(&state, &NotarySetupState::succeeded);
        state.method = NotarySetupMethod::apiKey;
        state.keyPath = QStringLiteral("/k.p8");
        state.keyID = QStringLiteral("K");
        state.existing = QStringLiteral("New");
        useExisting ? state.useExisting() : state.save();
        ASSERT_TRUE(state.working());

        state.cancel();
        EXPECT_FALSE(state.working());
        release = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.load(); }, 10000));
        QTest::qWait(50);

        EXPECT_EQ(defaults.profile(), "Old");
        EXPECT_EQ(succeeded.count(), 0);
        EXPECT_FALSE(state.error().has_value());
    }
}

TEST(NotarySetupState, AFailedCheckKeepsEverythingAndTheNextStartClearsTheError) {
    Defaults defaults;
    bool fail = true;
    NotarySetupState state(defaults.defaults, NotarySetupState::defaultStore(),
                           [&](const QString&, const CancellationToken&) -> std::exception_ptr {
                               if (fail)
                                   return std::make_exception_ptr(std::runtime_error("no such profile"));
                               return nullptr;
                           });
    state.existing = QStringLiteral("Team");
    state.useExisting();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.working(); }, 10000));
    EXPECT_EQ(state.error(), "no such profile");
    EXPECT_EQ(state.existing, "Team");
    EXPECT_EQ(defaults.profile(), "");

    fail = false;
    state.useExisting();
    EXPECT_FALSE(state.error().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.working(); }, 10000));
    EXPECT_EQ(defaults.profile(), "Team");
}

} // namespace
} // namespace vantle
