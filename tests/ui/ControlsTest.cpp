// The small controls through taps, and view animations on the clock.
#include "support/UiDriver.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
// Puts small controls on an empty screen, taps them through a driver and counts the value changes
// they report. A test adds its control to the screen, registers it with count and then compares
// the control's state and the number of changes after each touch. The fixture is built anew for
// each test, so the count starts at zero. The spinner is driven by direct calls alone, and the
// animation test uses the driver to move the clock.
class ControlsTest : public ::testing::Test {
protected:
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    // Members are initialised in the order they are declared: the window needs the screen, and the
    // driver the window.
    std::shared_ptr<Window> window = UiDriver::showInWindow(screen);
    UiDriver driver{window};
    int changes = 0;
    void count(Control& c)
    {
        c.addAction(ControlEvent::ValueChanged, [this](Control&) { ++changes; });
    }
};
} // namespace

TEST_F(ControlsTest, SwitchFlipsOnTapOnly)
{
    auto sw = std::make_shared<Switch>(Rect(100, 100, 200, 200));
    // The 200 by 200 asked for is ignored: a switch keeps its own fixed size.
    EXPECT_EQ(sw->frame().size, (Size{Switch::kWidth, Switch::kHeight}));
    screen->view()->addSubview(sw);
    count(*sw);
    ASSERT_TRUE(driver.tap(*sw));
    EXPECT_TRUE(sw->isOn());
    sw->setOn(false); // in code: no event
    EXPECT_EQ(changes, 1);
    driver.touch(TouchPhase::Began, {110, 110});
    driver.touch(TouchPhase::Moved, {110, 400});
    driver.touch(TouchPhase::Ended, {110, 400}); // released far away: no change
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(changes, 1);
}

TEST_F(ControlsTest, SegmentedControlSelectsTheTappedSegment)
{
    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"收件箱", "发件箱", "收藏"});
    seg->setFrame(Rect(10, 100, 300, 29));
    seg->setSelectedSegmentIndex(0);
    screen->view()->addSubview(seg);
    count(*seg);
    // Three segments share 300 points, 100 each, starting at x 10. An offset of 250 falls in the
    // third, index 2; the offset of 150 further down falls in the middle one.
    driver.tapAt({10 + 250, 110});
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    driver.tapAt({10 + 250, 110}); // the selected one again: no event
    EXPECT_EQ(changes, 1);
    // Disables segment 1 alone, so the tap on it leaves the selection at 2.
    seg->setEnabled(false, 1);
    driver.tapAt({10 + 150, 110});
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    // An index past the last segment clears the selection; it is not clamped to the last one.
    seg->setSelectedSegmentIndex(7);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
}

TEST_F(ControlsTest, PageControlStepsByHalf)
{
    // Covers x 130 to 190, so the halves meet at 160: a tap at 185 steps forward, one at 131 back.
    auto pc = std::make_shared<PageControl>(Rect(130, 400, 60, 16));
    pc->setNumberOfPages(3);
    screen->view()->addSubview(pc);
    count(*pc);
    driver.tapAt({185, 405});
    driver.tapAt({185, 405});
    driver.tapAt({185, 405}); // already on the last page
    EXPECT_EQ(pc->currentPage(), 2);
    driver.tapAt({131, 405});
    EXPECT_EQ(pc->currentPage(), 1);
    // Two steps forward and one back; the tap on the last page changed nothing and sent no event.
    EXPECT_EQ(changes, 3);
    pc->setNumberOfPages(1);
    pc->setHidesForSinglePage(true);
    EXPECT_FALSE(pc->showsDots());
}

TEST_F(ControlsTest, SpinnerHidesWhenStopped)
{
    ActivityIndicatorView spinner(ActivityIndicatorStyle::WhiteLarge);
    EXPECT_EQ(spinner.frame().size, (Size{37, 37}));
    // Hidden before it has ever run, since hiding when stopped is the default.
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_FALSE(spinner.isHidden());
    spinner.setHidesWhenStopped(false);
    spinner.stopAnimating();
    EXPECT_FALSE(spinner.isHidden());
}

TEST_F(ControlsTest, AnimationsSetValuesAtOnceAndCompleteOnTheClock)
{
    auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
    screen->view()->addSubview(v);
    std::vector<std::string> done;
    View::animate(
        0.3, [&] { v->setAlpha(0); }, [&](bool finished) { done.push_back(finished ? "a" : "a-cut"); });
    // The last argument is a delay: this one ends at 0.5 + 0.2 = 0.7 seconds, the first at 0.3.
    // The clock is read at 0.29, 0.31 and 0.81, so nothing, then a, then b has completed. The
    // delay holds back only the completion; the new frame can be read at once.
    View::animate(
        0.2, [&] { v->setFrame(Rect(50, 0, 10, 10)); }, [&](bool) { done.push_back("b"); }, 0.5);
    EXPECT_EQ(v->alpha(), 0);
    EXPECT_EQ(v->frame().x(), 50);
    driver.advance(0.29);
    EXPECT_TRUE(done.empty());
    driver.advance(0.02);
    EXPECT_EQ(done, std::vector<std::string>{"a"});
    driver.advance(0.5);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b"}));
}
