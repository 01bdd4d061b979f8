/*
 * Checks that work posted from a worker thread waits for the GUI thread's event loop, turned here
 * by qWaitFor, and is dropped if its receiver is deleted first.
 */
#include "Platform/GUIThread.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace vantle::platform {
namespace {

TEST(GUIThread, WorkPostedFromAWorkerRunsOnTheGUIThreadLater) {
    QThread* ranOn = nullptr;
    std::thread([&] { postToGUIThread([&] { ranOn = QThread::currentThread(); }); }).join();
    EXPECT_EQ(ranOn, nullptr) << "never on the worker, never at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ranOn != nullptr; }, 5000));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(GUIThread, WorkForAReceiverGoneBeforeItRunsIsDropped) {
    auto* gone = new QObject;
    QObject kept;
    // One bit per outcome: 1 for the deleted receiver, 2 for the kept one under its new name, 4
    // for the kept one reached before it was renamed.
    std::atomic<int> ranFor = 0;
    const QPointer<QObject> goneReceiver(gone);
    const QPointer<QObject> keptReceiver(&kept);
    std::thread([&] {
        postToGUIThread(goneReceiver, [&](QObject&) { ranFor |= 1; });
        postToGUIThread(keptReceiver,
                        [&](QObject& receiver) { ranFor |= receiver.objectName() == "kept" ? 2 : 4; });
    }).join();
    delete gone;
    kept.setObjectName(QStringLiteral("kept"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ranFor.load() != 0; }, 5000));
    // Gives work for the deleted receiver a last chance to run, which would turn the 2 into 3.
    QCoreApplication::processEvents();
    EXPECT_EQ(ranFor.load(), 2) << "only the work of the receiver still there runs, and with it";
}

} // namespace
} // namespace vantle::platform
