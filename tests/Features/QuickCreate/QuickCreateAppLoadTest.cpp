/*
 * Checks how loading an app into the quick create state behaves when its two stages end in
 * different orders or fail. A load first inspects the app, through a promise the test finishes by
 * hand on its own thread, and then inspects the signature on a pool worker. Both stages report
 * into one shared state, whose loading flag stays on until the newest load is over. The tests
 * therefore end inspections explicitly, wait for the flag or the pool, and only then read the
 * state.
 */
#include "Features/QuickCreate/QuickCreateAppLoad.h"

#include "AppBundle/AppInspectorError.h"
#include "Features/QuickCreate/QuickCreateState.h"
#include "Services/SignatureInspection.h"

#include <QCoreApplication>
#include <QMap>
#include <QPromise>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace vantle {
namespace {

const QString kFirst = QStringLiteral("/Apps/First.app");
const QString kSecond = QStringLiteral("/Apps/Second.app");

// The path is built from the name, so infoOf("First") carries /Apps/First.app, the same as kFirst.
// The icon bytes contain the name as well, which shows whose icon ended up in the project.
AppInfo infoOf(const QString& name) {
    AppInfo info;
    info.reference.path = QStringLiteral("/Apps/%1.app").arg(name);
    info.reference.name = name;
    info.iconPNG = name.toUtf8() + "-icon";
    return info;
}

// A signature report that names the file it was made for.
SignatureReport reportOf(const QString& path) {
    SignatureReport report = SignatureReport::empty(SignatureReport::Target::app);
    report.identifier = path;
    return report;
}

// Inspections the test ends by hand, in the order it chooses; signatures are made on a worker,
// each naming its file, at once or, while `holdSignatures`, once `release` is cancelled.
struct Loads {
    QMap<QString, std::shared_ptr<QPromise<AppInfo>>> pending;
    // Atomic because the test thread sets the flags while pool workers read them. Set them before
    // the app inspection succeeds, or the worker may already have passed the check.
    std::atomic<bool> holdSignatures = false;
    std::atomic<bool> signaturesFail = false;
    // Serves as a gate: a held worker sleeps on it until it is cancelled, or for ten seconds at
    // most.
    CancellationToken release;
    // The pool and the state are declared before the load that uses them. Members are destroyed in
    // reverse order, so the load goes first.
    QThreadPool pool;
    QuickCreateState state{DMGProject()};
    QuickCreateAppLoad load{state,
                            [this](const QString& path) {
                                // The promise is started but left unfinished, so the inspection
                                // stays pending until succeed() or fail() is called for its path.
                                // Loading the same path again replaces the earlier entry.
                                auto promise = std::make_shared<QPromise<AppInfo>>();
                                promise->start();
                                pending.insert(path, promise);
                                return promise->future();
                            },
                            new SignatureInspection(pool, [this](const QString& path, SignatureReport::Target,
                                                                 const CancellationToken&) {
                                if (holdSignatures)
                                    release.sleepFor(std::chrono::seconds(10));
                                if (signaturesFail)
                                    throw std::runtime_error("codesign crashed");
                                return reportOf(path);
                            })};

    ~Loads() {
        // Cancelling comes first so that a held worker wakes at once; otherwise the wait below
        // could last the full ten seconds. The wait is needed because workers still read members
        // of this object.
        release.cancel();
        pool.waitForDone();
    }

    // The path must have been loaded before, since an unknown one yields a null promise.
    // Processing events lets queued handling of the result run, so callers can check the state
    // right away.
    void succeed(const QString& path, const AppInfo& info) {
        pending.value(path)->addResult(info);
        pending.value(path)->finish();
        QCoreApplication::processEvents();
    }
    void fail(const QString& path) {
        pending.value(path)->setException(
            std::make_exception_ptr(AppInspectorError(AppInspectorError::Kind::unreadable, "Broken.app")));
        pending.value(path)->finish();
        QCoreApplication::processEvents();
    }
    // Gives false if the load is still running after ten seconds. It suits only the end of the
    // newest load, because an outdated one does not change the flag.
    bool settle() {
        return QTest::qWaitFor([&] { return !state.loadingApp(); }, 10000);
    }
};

TEST(QuickCreateAppLoad, RecordsTheAppThenItsSignatureAndClearsTheLoadingFlag) {
    Loads loads;
    // An old error is planted to show that starting a load clears it, before any result is in.
    loads.state.setImportError(QStringLiteral("An earlier failure"));
    loads.load.load(kFirst);
    EXPECT_TRUE(loads.state.loadingApp());
    EXPECT_FALSE(loads.state.importError());

    loads.succeed(kFirst, infoOf("First"));
    EXPECT_EQ(loads.state.project().app->name, "First");
    EXPECT_EQ(loads.state.appPath(), kFirst);
    EXPECT_EQ(loads.state.project().name, "First"); // a still untitled project takes the app's name
    // The signature comes from a worker, so unlike the app it is not yet certain to be there after
    // succeed().
    ASSERT_TRUE(loads.settle());
    EXPECT_EQ(loads.state.signature(), reportOf(kFirst));
}

TEST(QuickCreateAppLoad, AFailureShowsTheMessageAndKeepsTheAppChosenBefore) {
    Loads loads;
    loads.load.load(kFirst);
    loads.succeed(kFirst, infoOf("First"));
    ASSERT_TRUE(loads.settle());
    // Copied after the first load has fully settled, so that the comparison below covers
    // everything that load wrote.
    const DMGProject before = loads.state.project();

    loads.load.load(kSecond);
    loads.fail(kSecond);
    // No signature stage follows a failed inspection, so the flag is already off without waiting.
    EXPECT_FALSE(loads.state.loadingApp());
    EXPECT_EQ(loads.state.importError(),
              AppInspectorError(AppInspectorError::Kind::unreadable, "Broken.app").message());
    EXPECT_EQ(loads.state.project(), before);
    EXPECT_EQ(loads.state.appPath(), kFirst);
    EXPECT_EQ(loads.state.signature(), reportOf(kFirst));
}

// The fault this guards against: the older inspection ending last wrote its app over the newer
// one, and the signature of one app was shown under the other, giving wrong signing advice.
TEST(QuickCreateAppLoad, LoadsEndingInReverseOrderLeaveOnlyTheNewestOne) {
    struct Case {
        const char* name;
        bool olderFails;
    };
    for (const Case c : {Case{"older succeeds", false}, Case{"older fails", true}}) {
        SCOPED_TRACE(c.name);
        Loads loads;
        loads.load.load(kFirst);
        loads.load.load(kSecond);

        loads.succeed(kSecond, infoOf("Second"));
        ASSERT_TRUE(loads.settle());
        if (c.olderFails)
            loads.fail(kFirst);
        else
            loads.succeed(kFirst, infoOf("First"));
        // The flag went off with the newer load, so settle() would return at once. Draining the
        // pool and then the events gives a late result of the older load its chance to do harm
        // before the checks.
        loads.pool.waitForDone();
        QCoreApplication::processEvents();

        EXPECT_EQ(loads.state.project().app->name, "Second");
        EXPECT_EQ(loads.state.appPath(), kSecond);
        EXPECT_EQ(loads.state.project().assets.value("app-icon"), "Second-icon");
        EXPECT_EQ(loads.state.signature(), reportOf(kSecond));
        EXPECT_FALSE(loads.state.importError());
        EXPECT_FALSE(loads.state.loadingApp());
    }
}

TEST(QuickCreateAppLoad, TheLoadingFlagStaysOnUntilTheNewestLoadEnds) {
    Loads loads;
    loads.load.load(kFirst);
    loads.load.load(kSecond);
    loads.succeed(kFirst, infoOf("First"));
    loads.pool.waitForDone();
    QCoreApplication::processEvents();
    // The first app ended successfully but was already superseded, so it is not recorded and does
    // not end the loading.
    EXPECT_TRUE(loads.state.loadingApp());
    EXPECT_FALSE(loads.state.hasApp());

    loads.succeed(kSecond, infoOf("Second"));
    ASSERT_TRUE(loads.settle());
    EXPECT_EQ(loads.state.signature(), reportOf(kSecond));
}

// "Change…" while the signature is inspected: the report finds no app to belong to.
TEST(QuickCreateAppLoad, ASignatureArrivingAfterChangeIsNotShownButEndsTheLoad) {
    Loads loads;
    loads.holdSignatures = true;
    loads.load.load(kFirst);
    loads.succeed(kFirst, infoOf("First"));
    // The worker cannot deliver its report before release is cancelled, so the app is certain to
    // be gone when the report arrives.
    loads.state.clearApp();
    loads.release.cancel();
    ASSERT_TRUE(loads.settle());
    EXPECT_FALSE(loads.state.signature());
}

// The fault: a signature inspection that threw was never heard of, and the spinner turned for ever.
TEST(QuickCreateAppLoad, AFailedSignatureInspectionEndsTheLoadWithTheAppAndNoSignature) {
    Loads loads;
    loads.signaturesFail = true;
    loads.load.load(kFirst);
    loads.succeed(kFirst, infoOf("First"));
    ASSERT_TRUE(loads.settle());
    // The app was recorded before its signature was inspected, so it stays, and the failure is not
    // shown as an import error.
    EXPECT_EQ(loads.state.appPath(), kFirst);
    EXPECT_FALSE(loads.state.signature());
    EXPECT_FALSE(loads.state.importError());
}

} // namespace
} // namespace vantle
