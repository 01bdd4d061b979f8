#include "Platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QEventLoop>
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

// A question asked at the start (the offer of recovered work) waits in a loop of its own before
// the application's loop runs. A signal then ends the question, and the application's loop as
// soon as it runs instead of leaving the application up.
TEST(TerminationSignals, ASignalBeforeTheEventLoopRunsEndsItAsSoonAsItRuns) {
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        TerminationSignals stops;
        {
            QEventLoop question;
            QTimer::singleShot(0, [signal] { ::raise(signal); });
            QTimer giveUp;
            giveUp.setSingleShot(true);
            QObject::connect(&giveUp, &QTimer::timeout, [&question] { question.exit(7); });
            giveUp.start(5000);
            EXPECT_EQ(question.exec(), 0);
        }
        EXPECT_TRUE(stops.received());

        QSignalSpy aboutToQuit(QCoreApplication::instance(), &QCoreApplication::aboutToQuit);
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        giveUp.start(5000);
        EXPECT_EQ(stops.exec(), 0);
        EXPECT_EQ(aboutToQuit.count(), 1);
    }
}

} // namespace
} // namespace vantle::platform
