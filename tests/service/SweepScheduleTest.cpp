// The service's sweep comes when something is due, never sooner than a second
// after the last one, and not at all while nothing is: on a fixed clock, each
// sweep is seen at the time the test moved the clock to.
#include "server/SweepSchedule.h"

#include "platform/foundation/WallClock.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

using hs::service::SweepSchedule;
using platform::WallClock;

namespace {

class SweepScheduleTest : public ::testing::Test {
protected:
    static constexpr double kStart = 1'800'000'000;

    void SetUp() override
    {
        WallClock::set(kStart);
        sweeper_ = std::thread([this] {
            schedule_.run([this]() -> std::optional<double> {
                std::lock_guard lock(mutex_);
                sweptAt_.push_back(WallClock::now());
                std::optional<double> next;
                if (!nextDue_.empty()) {
                    next = nextDue_.front();
                    nextDue_.erase(nextDue_.begin());
                }
                return next;
            });
        });
    }
    void TearDown() override
    {
        schedule_.stop();
        sweeper_.join();
        WallClock::clear();
    }

    std::vector<double> sweptAt()
    {
        std::lock_guard lock(mutex_);
        return sweptAt_;
    }
    // Waits for the `count`-th sweep: the times of all so far.
    std::vector<double> sweeps(size_t count)
    {
        EXPECT_TRUE(MainLoopWait::until([&] { return sweptAt().size() >= count; })) << count << " sweeps";
        return sweptAt();
    }

    SweepSchedule schedule_;
    std::mutex mutex_;
    std::vector<double> sweptAt_;
    std::vector<double> nextDue_; // what the sweeps give as due next, in turn
    std::thread sweeper_;
};

TEST_F(SweepScheduleTest, SweepsWhenSomethingIsDueAndSleepsWhileNothingIs)
{
    EXPECT_EQ(sweeps(1), std::vector<double>{kStart}) << "once at the start";

    // Something due in five seconds: not swept at two, swept once the clock passes five.
    schedule_.dueBy(kStart + 5);
    WallClock::advance(2);
    WallClock::advance(4);
    EXPECT_EQ(sweeps(2), (std::vector<double>{kStart, kStart + 6}));

    // A sweep that leaves something due brings the next one, a second after it at the soonest.
    {
        std::lock_guard lock(mutex_);
        nextDue_ = {kStart + 6.25};
    }
    schedule_.dueBy(kStart + 6); // due at once, but the last sweep was at 6
    WallClock::advance(0.5);
    WallClock::advance(0.75);
    EXPECT_EQ(sweeps(3), (std::vector<double>{kStart, kStart + 6, kStart + 7.25}));
    WallClock::advance(0.5);
    WallClock::advance(0.75);
    EXPECT_EQ(sweeps(4), (std::vector<double>{kStart, kStart + 6, kStart + 7.25, kStart + 8.5}));

    // Nothing due: a day goes by without a sweep, until something is due again.
    WallClock::advance(86400);
    schedule_.dueBy(kStart + 86410);
    WallClock::advance(10);
    EXPECT_EQ(
        sweeps(5), (std::vector<double>{kStart, kStart + 6, kStart + 7.25, kStart + 8.5, kStart + 86418.5}));
}

} // namespace
