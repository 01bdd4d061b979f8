#include "DMGEngine/BuildEventStream.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace vantle {
namespace {

TEST(BuildEventStream, DeliversEverySentEventInOrderToAnotherThreadThenEnds) {
    BuildEventStream events;
    constexpr int kCount = 20000;
    std::vector<int> received;
    std::thread consumer([&] {
        while (const std::optional<BuildEvent> event = events.next())
            received.push_back(int(event->fraction().value_or(-1)));
    });
    for (int i = 0; i < kCount; ++i)
        events.send(BuildEvent::progress(double(i)));
    events.finish();
    consumer.join();

    ASSERT_EQ(received.size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(received[size_t(i)], i);
}

TEST(BuildEventStream, KeepsWhatWasQueuedWhenFinishedAndDropsWhatComesAfter) {
    BuildEventStream events;
    events.send(BuildEvent::step(BuildStep::prepare));
    events.finish();
    events.send(BuildEvent::log(QStringLiteral("late")));
    events.finish();

    EXPECT_TRUE(events.isFinished());
    EXPECT_EQ(events.next(), BuildEvent::step(BuildStep::prepare));
    EXPECT_EQ(events.next(), std::nullopt);
    EXPECT_EQ(events.next(std::chrono::milliseconds(1)), std::nullopt);
}

TEST(BuildEventStream, SendersOnSeveralThreadsLoseNothing) {
    BuildEventStream events;
    std::vector<std::thread> senders;
    for (int sender = 0; sender < 4; ++sender)
        senders.emplace_back([&events] {
            for (int i = 0; i < 1000; ++i)
                events.send(BuildEvent::log(QStringLiteral("line")));
        });
    for (std::thread& sender : senders)
        sender.join();
    events.finish();
    int received = 0;
    while (events.next())
        ++received;
    EXPECT_EQ(received, 4000);
}

} // namespace
} // namespace vantle
