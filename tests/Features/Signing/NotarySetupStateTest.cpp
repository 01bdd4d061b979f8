#include "Features/Signing/NotarySetupState.h"

#include "Platform/UserDefaults.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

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
    int adopted = 0;
    state.setAdopted([&] { ++adopted; });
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
    EXPECT_EQ(adopted, 1);
}

// Leaving the sheet does not stop its run: by then the tool may have stored the credentials. A
// success still writes the name the run started with and tells the caller, even once the state
// has gone with its sheet; the state itself shows nothing more of the run, and a failure is said
// nowhere, having stored nothing.
TEST(NotarySetupState, ARunLeftBehindStillAdoptsTheProfileItStored) {
    const struct {
        const char* name;
        bool useExisting;
        bool succeeds;
        bool stateGoes;
    } cases[] = {
        {"a save that succeeds", false, true, false},
        {"a save that succeeds after its sheet is gone", false, true, true},
        {"a check that succeeds after its sheet is gone", true, true, true},
        {"a save that fails", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults defaults;
        defaults.defaults.setValue(QString::fromLatin1(notaryKeychainProfile), QStringLiteral("Old"));
        std::atomic<bool> release = false;
        // A failed assertion below must not leave the run waiting for ever.
        const auto releaseOnExit = qScopeGuard([&] {
            release = true;
            QThreadPool::globalInstance()->waitForDone();
        });
        const auto holdThenEnd = [&]() -> std::exception_ptr {
            while (!release)
                std::this_thread::sleep_for(5ms);
            return c.succeeds ? nullptr : std::make_exception_ptr(std::runtime_error("401"));
        };
        auto state = std::make_unique<NotarySetupState>(
            defaults.defaults,
            [&](const QString&, const Notarization::Credentials&, const CancellationToken&) {
                if (const std::exception_ptr failure = holdThenEnd())
                    std::rethrow_exception(failure);
            },
            [&](const QString&, const CancellationToken&) { return holdThenEnd(); });
        int adopted = 0;
        state->setAdopted([&] { ++adopted; });
        QSignalSpy succeeded(state.get(), &NotarySetupState::succeeded);
        state->method = NotarySetupMethod::apiKey;
        state->name = QStringLiteral("Team Key");
        state->keyPath = QStringLiteral("/k.p8");
        state->keyID = QStringLiteral("K");
        state->existing = QStringLiteral("Team Key");
        c.useExisting ? state->useExisting() : state->save();
        ASSERT_TRUE(state->working());

        state->leave();
        EXPECT_FALSE(state->working());
        state->name = QStringLiteral("Typed later");
        if (c.stateGoes)
            state.reset();
        release = true;
        // The run's end is posted before its worker is done.
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
        QCoreApplication::processEvents();

        EXPECT_EQ(defaults.profile(), c.succeeds ? "Team Key" : "Old");
        EXPECT_EQ(adopted, c.succeeds ? 1 : 0);
        if (state) {
            EXPECT_FALSE(state->working());
            EXPECT_FALSE(state->error().has_value());
            EXPECT_EQ(succeeded.count(), 0);
        }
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
