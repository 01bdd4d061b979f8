#pragma once

#include "DMGEngine/BuildError.h"
#include "Features/Exporting/ExportSession.h"
#include "Platform/CancellationError.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>
#include <semaphore>
#include <vector>

namespace vantle::test {

// Runs the GUI thread's events until `done` holds or five seconds have passed; whether it held.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// A stand-in build that sends its events one at a time, each only when the test lets it, and
// then ends as told: with the result, with a failure, or, once cancelled, as a cancelled build.
class ScriptedBuild {
public:
    enum class Ending { succeed, fail, waitForCancel };

    ScriptedBuild(std::vector<BuildEvent> events, Ending ending, BuildResult result = {})
        : m_state(std::make_shared<State>()) {
        m_state->events = std::move(events);
        m_state->ending = ending;
        m_state->result = std::move(result);
    }

    // Lets the build send its next event, or, after the last one, end.
    void allowNext() { m_state->go.release(); }
    void allowAll() { m_state->go.release(std::ptrdiff_t(m_state->events.size() + 1)); }

    ExportSession::BuildFunction function() const {
        return [state = m_state](const BuildRequest&, BuildEventStream& events,
                                 const CancellationToken& cancellation) -> BuildResult {
            for (const BuildEvent& event : state->events) {
                state->go.acquire();
                events.send(event);
            }
            state->go.acquire();
            switch (state->ending) {
            case Ending::succeed:
                return state->result;
            case Ending::fail:
                throw BuildError::sameNames();
            case Ending::waitForCancel:
                while (!cancellation.isCancelled())
                    cancellation.sleepFor(std::chrono::milliseconds(5));
                events.send(BuildEvent::log(QStringLiteral("Canceled by user")));
                throw CancellationError();
            }
            return {};
        };
    }

private:
    struct State {
        std::vector<BuildEvent> events;
        Ending ending = Ending::succeed;
        BuildResult result;
        std::counting_semaphore<1 << 20> go{0};
    };
    std::shared_ptr<State> m_state;
};

} // namespace vantle::test
