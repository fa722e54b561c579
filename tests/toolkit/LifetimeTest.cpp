// Things a screen starts end with it: timers, delayed calls and notification
// observations never reach a screen that is gone (ASan would see the access).
#include "screenkit/HuoDongBaseVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TableViewCell.h"
#include "support/ScreenTest.h"

#include <gtest/gtest.h>

using namespace hs;

using namespace platform;

namespace {

// Pushes a screen that starts a repeating timer, a delayed call and a notification observation,
// pops it again, and checks that its counts stand still from then on. The counts sit in a struct
// shared with the test, so they can be read after the screen is freed. Two smaller tests cover a
// timer handle, which ends its timer when destroyed and passes it on when moved, and
// `className()`, which follows the object's runtime type.
struct Counts {
    int ticks = 0;
    int delayed = 0;
    int notices = 0;
};

class TickingScreen : public HuoDongBaseVC {
public:
    explicit TickingScreen(std::shared_ptr<Counts> counts) : counts_(std::move(counts)) { }

    void viewDidLoad() override
    {
        HuoDongBaseVC::viewDidLoad();
        scheduleTimer(1, true, &TickingScreen::tick);
        afterDelay(3, [this] { counts_->delayed += ownValue_; });
        observe("ToolkitTestNotice", &TickingScreen::notice);
    }

private:
    void tick() { counts_->ticks += ownValue_; }
    void notice(const Notification&) { counts_->notices += ownValue_; }

    std::shared_ptr<Counts> counts_;
    int ownValue_ = 1; // read through `this`, so a call into a freed screen shows
};

class LifetimeTest : public ScreenTest { };

TEST_F(LifetimeTest, TimersDelayedCallsAndObserversEndWithTheScreen)
{
    auto counts = std::make_shared<Counts>();
    UiDriver driver = show(std::make_shared<HuoDongBaseVC>());
    // Taken with the root screen already up, so the later comparison covers just the timers the
    // pushed screen added.
    const size_t timersBefore = RunLoop::main().timerCount();
    std::weak_ptr<TickingScreen> weak;
    {
        // The inner scope drops the test's own reference; otherwise `weak` could not expire after
        // the pop.
        auto screen = std::make_shared<TickingScreen>(counts);
        weak = screen;
        navigation->pushViewController(screen, false);
    }
    driver.layout();
    // At 1.5 s the 1 s timer has fired once and the 3 s call is still waiting, so the pop happens
    // with work outstanding.
    driver.advance(1.5);
    NotificationCenter::defaultCenter().post("ToolkitTestNotice");
    EXPECT_EQ(counts->ticks, 1);
    EXPECT_EQ(counts->notices, 1);
    EXPECT_EQ(counts->delayed, 0);

    navigation->popViewController(false);
    driver.finishAnimations();
    driver.runPending();
    ASSERT_TRUE(weak.expired());
    EXPECT_EQ(RunLoop::main().timerCount(), timersBefore);

    // Long enough for the delayed call and ten more ticks, had either survived.
    driver.advance(10);
    NotificationCenter::defaultCenter().post("ToolkitTestNotice");
    EXPECT_EQ(counts->ticks, 1);
    EXPECT_EQ(counts->delayed, 0);
    EXPECT_EQ(counts->notices, 1);
}

TEST_F(LifetimeTest, ATimerHandleEndsItsTimer)
{
    RunLoop::main().useManualClock(true);
    int fired = 0;
    {
        TimerHandle handle(Timer::scheduled(1, true, [&fired] { ++fired; }));
        RunLoop::main().advance(1.5);
        EXPECT_EQ(fired, 1);
        EXPECT_TRUE(handle.isValid());
        TimerHandle moved = std::move(handle);
        EXPECT_FALSE(handle.isValid());
        // The clock now stands at 2.5 s: the second firing, due at 2 s, came through the moved-to
        // handle.
        RunLoop::main().advance(1);
        EXPECT_EQ(fired, 2);
    }
    RunLoop::main().advance(5);
    EXPECT_EQ(fired, 2);
}

TEST_F(LifetimeTest, ClassNamesComeFromTheTypes)
{
    // Declared inside a function, yet the expected name is the bare one, without any scope.
    struct NoticeCell : TableViewCell { };
    EXPECT_EQ(std::make_shared<TableViewCell>()->className(), "TableViewCell");
    EXPECT_EQ(std::make_shared<NoticeCell>()->className(), "NoticeCell");
    EXPECT_EQ(std::make_shared<HuoDongBaseVC>()->className(), "HuoDongBaseVC");
    std::shared_ptr<View> asView = std::make_shared<NoticeCell>();
    EXPECT_EQ(asView->className(), "NoticeCell");
}

} // namespace
