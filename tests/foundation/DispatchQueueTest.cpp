/*
 * Exercises a serial queue, the shared background jobs and the way back to the main loop. Tasks
 * write into locals of the test, so each test waits for its tasks before it reads them or lets
 * them go out of scope.
 */
#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/RunLoop.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(DispatchQueue, SerialQueueRunsInOrderOffTheMainThread)
{
    std::vector<int> order;
    // Starts as true so that the final check also fails if the first task never stores its answer.
    std::atomic<bool> onMain{true};
    {
        platform::SerialQueue queue("parse");
        EXPECT_EQ(queue.name(), "parse");
        for (int i = 0; i < 50; ++i)
            queue.async([&, i] {
                order.push_back(i);
                if (i == 0)
                    onMain = platform::RunLoop::main().isMainThread();
            });
        queue.drain();
        EXPECT_EQ(order.size(), 50u);
        queue.async([&] { order.push_back(50); }); // the destructor runs what is left
    }
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i <= 50; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_FALSE(onMain);
}

TEST(DispatchQueue, BackgroundResultsReturnToTheMainLoop)
{
    std::atomic<int> done{0};
    MainLoopWait wait;
    std::vector<int> results;
    for (int i = 0; i < 8; ++i)
        platform::dispatchBackground([&, i, signal = wait.signal()] {
            ++done;
            // Only main-loop callbacks touch results, so it needs no lock, while done is changed
            // by background jobs and must be atomic.
            platform::RunLoop::main().post([&, i, signal] {
                results.push_back(i);
                signal();
            });
        });
    platform::drainBackground();
    EXPECT_EQ(done.load(), 8);
    ASSERT_TRUE(wait.wait(8));
    EXPECT_EQ(results.size(), 8u);
}

TEST(DispatchQueue, QueueMayBeDestroyedByItsOwnTask)
{
    auto queue = std::make_shared<platform::SerialQueue>("self");
    std::atomic<bool> ran{false};
    queue->async([&ran, owner = queue]() mutable {
        ran = true;
        owner.reset(); // the last reference: the queue ends inside its own task
    });
    // If the task has not yet dropped its copy, that copy keeps the queue alive past this line.
    queue.reset();
    platform::RunLoop::main().runUntil([&] { return ran.load(); }, 30);
    EXPECT_TRUE(ran);
}
