/*
 * Checks that TaskCrew runs the pieces given to add(), on its threads or on the caller when it has
 * none. finish() waits for them and passes on a failure, while destroying the crew without it
 * drops what is still queued. The counters are atomic because pieces change them from several
 * threads.
 */
#include "Platform/TaskCrew.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace vantle;

TEST(TaskCrewTest, RunsEveryPieceOnItsThreadsOrInlineWithoutThreads) {
    for (const unsigned threads : {0u, 1u, 4u}) {
        TaskCrew crew(threads);
        std::atomic<int> sum{0};
        std::atomic<bool> offCaller{false};
        const auto caller = std::this_thread::get_id();
        for (int i = 1; i <= 200; ++i)
            crew.add([&, i] {
                // i is captured by value, since the loop moves on before a queued piece runs.
                sum += i;
                if (std::this_thread::get_id() != caller)
                    offCaller = true;
            });
        // The sum is complete only after this: 200 * 201 / 2 = 20100.
        crew.finish();
        EXPECT_EQ(sum, 200 * 201 / 2) << threads;
        EXPECT_EQ(offCaller, threads > 0) << threads;
    }
}

TEST(TaskCrewTest, FirstFailureStopsTheRestAndReachesTheCaller) {
    TaskCrew crew(2);
    std::atomic<int> ranAfter{0};
    crew.add([] { throw std::runtime_error("disk full"); });
    // Whatever is handed out once the failure is known is refused with it.
    bool refused = false;
    // When the failure becomes known depends on the worker thread, so the loop keeps adding until
    // a call is refused, up to 1000 times.
    for (int i = 0; i < 1000 && !refused; ++i) {
        try {
            crew.add([&] {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                ++ranAfter;
            });
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "disk full");
            refused = true;
        }
    }
    EXPECT_TRUE(refused);
    EXPECT_LT(ranAfter.load(), 1000);
    EXPECT_THROW(crew.finish(), std::runtime_error);
}

TEST(TaskCrewTest, LeavingEarlyWaitsForRunningPiecesAndDropsQueuedOnes) {
    std::atomic<int> started{0}, finished{0};
    {
        // One thread and four pieces of 20 ms: the block ends while most are still queued.
        TaskCrew crew(1);
        for (int i = 0; i < 4; ++i)
            crew.add([&] {
                ++started;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++finished;
            });
    }
    // Every piece that started also ended before the crew was gone; the queued ones never ran.
    EXPECT_EQ(started.load(), finished.load());
    EXPECT_LT(started.load(), 4);
}
