#include "Platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace vantle::platform {
namespace {

bool handledByDefault(int signal) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

// The stops a session, a service manager or a terminal sends end the event loop as a quit does:
// exec returns and aboutToQuit is emitted, instead of the process ending on the spot.
TEST(TerminationSignals, EachStopSignalEndsTheEventLoopAsAQuitDoes) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        {
            const TerminationSignals stops;
            QSignalSpy aboutToQuit(QCoreApplication::instance(), &QCoreApplication::aboutToQuit);
            QTimer::singleShot(0, [signal] { ::raise(signal); });
            // A loop the signal did not end fails the case instead of hanging the test.
            QTimer giveUp;
            giveUp.setSingleShot(true);
            QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(7); });
            giveUp.start(5000);
            EXPECT_EQ(QCoreApplication::exec(), 0);
            EXPECT_EQ(aboutToQuit.count(), 1);
        }
        EXPECT_TRUE(handledByDefault(signal));
    }
}

} // namespace
} // namespace vantle::platform
