#include "platform/net/NetworkActivity.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

using platform::NetworkActivity;

// The network thread ends transfers while the main thread starts and cancels
// others: the indicator must still receive every count in the order of the
// changes, so that the last count it shows is the count now.
TEST(NetworkActivityTest, CountsChangedOnTwoThreadsReachTheObserverInOrder)
{
    platform::RunLoop::main().runUntilIdle();
    const int start = NetworkActivity::count();
    std::vector<int> seen;
    NetworkActivity::setObserver([&seen](int count) { seen.push_back(count); });

    constexpr int kRounds = 3000;
    std::thread network([] {
        for (int i = 0; i < kRounds; ++i) {
            NetworkActivity::decrement();
            NetworkActivity::increment();
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        NetworkActivity::increment();
        NetworkActivity::decrement();
    }
    network.join();
    platform::RunLoop::main().runUntilIdle();
    NetworkActivity::setObserver(nullptr);

    ASSERT_EQ(seen.size(), 4u * kRounds);
    int previous = start;
    for (size_t i = 0; i < seen.size(); ++i) {
        ASSERT_EQ(std::abs(seen[i] - previous), 1) << "change " << i << " seen out of order";
        previous = seen[i];
    }
    EXPECT_EQ(seen.back(), NetworkActivity::count());
    EXPECT_EQ(NetworkActivity::count(), start);
}
