// Scroll views driven by a finger: the delegate's events and where the content
// comes to rest.
#include "support/UiDriver.h"
#include "support/UiMotion.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Sends drags, flings, taps and pinches into one ScrollView, then checks which delegate callbacks
// come back, in what order, and which offset the content settles on. Recorder turns callbacks into
// short strings, so a whole gesture is compared in a single equality; its other members carry
// values out of the callbacks or hand answers back in. ScrollFixture wires view, delegate, window
// and driver together before each test. Motion after release needs ui->advance to move the clock,
// so an offset read straight after a gesture is the one at release, and one read after advancing
// is where the content rests.
struct Recorder : ScrollViewDelegate {
    std::vector<std::string> events;
    Point velocity;
    bool decelerate = false;
    // Null until a test sets it; this is the answer given when the scroll view asks which view to
    // zoom.
    View::Ptr zoomView;
    // Optional hook that may rewrite the resting point in place; left empty, the proposed target
    // stands.
    std::function<void(Point&)> retarget;

    void scrollViewDidScroll(ScrollView&) override
    {
        // Runs of the same event fold into one entry, so the expected lists do not depend on how
        // many moves a drag is made of.
        if (events.empty() || events.back() != "scroll")
            events.emplace_back("scroll");
    }
    void scrollViewWillBeginDragging(ScrollView&) override { events.emplace_back("will-begin-dragging"); }
    void scrollViewWillEndDragging(ScrollView&, Point v, Point& target) override
    {
        velocity = v;
        // Calling an empty std::function throws, so tests that set no hook depend on this check.
        if (retarget)
            retarget(target);
        events.emplace_back("will-end-dragging");
    }
    void scrollViewDidEndDragging(ScrollView&, bool d) override
    {
        decelerate = d;
        events.emplace_back(d ? "did-end-dragging(decelerate)" : "did-end-dragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override
    {
        events.emplace_back("will-begin-decelerating");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.emplace_back("did-end-decelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { events.emplace_back("did-end-animation"); }
    View::Ptr viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewWillBeginZooming(ScrollView&, View*) override { events.emplace_back("will-begin-zooming"); }
    void scrollViewDidZoom(ScrollView&) override
    {
        // Folds only direct repeats: a pinch alternates scroll and zoom, so each of its steps
        // still shows up.
        if (events.empty() || events.back() != "zoom")
            events.emplace_back("zoom");
    }
    void scrollViewDidEndZooming(ScrollView&, View*, double scale) override
    {
        // The scale is cut to a whole percentage, so 1.5 reads as 150 and 2 as 200.
        events.emplace_back("did-end-zooming " + std::to_string(static_cast<int>(scale * 100)));
    }
};

struct ScrollFixture : testing::Test {
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect(0, 100, 320, 300));
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<Window> window;
    std::unique_ptr<UiDriver> ui;
    // Built from *ui and declared after it, so it is destroyed before the driver.
    std::unique_ptr<UiMotion> finger;

    void SetUp() override
    {
        // Content of 2000 in a view 300 high gives resting offsets from 0 to 1700; the equal
        // widths leave no room sideways.
        scroll->setContentSize({320, 2000});
        scroll->setDelegate(recorder);
        screen->view()->addSubview(scroll);
        window = UiDriver::showInWindow(screen);
        ui = std::make_unique<UiDriver>(window);
        finger = std::make_unique<UiMotion>(*ui);
    }
};

} // namespace

TEST_F(ScrollFixture, DragThatStopsBeforeLiftingDoesNotDecelerate)
{
    finger->drag(*scroll, 0, -150);
    EXPECT_EQ(recorder->events,
        (std::vector<std::string>{"will-begin-dragging", "scroll", "will-end-dragging", "did-end-dragging"}));
    EXPECT_EQ(scroll->contentOffset().y, 150);
    EXPECT_EQ(recorder->velocity.y, 0);
    EXPECT_FALSE(scroll->isDecelerating());
    // Moving the clock on shows that no late event follows the four already recorded.
    ui->advance(5);
    EXPECT_EQ(recorder->events.size(), 4u);
}

TEST_F(ScrollFixture, FlingDeceleratesOnTheClockAndComesToRest)
{
    finger->fling(*scroll, 0, -200);
    EXPECT_EQ(recorder->events,
        (std::vector<std::string>{"will-begin-dragging", "scroll", "will-end-dragging",
            "did-end-dragging(decelerate)", "will-begin-decelerating"}));
    // Upward finger: content moves on downward, positive points per millisecond.
    EXPECT_NEAR(recorder->velocity.y, 0.8, 1e-9);
    EXPECT_TRUE(scroll->isDecelerating());
    // Taken before the clock moves, so the comparisons below measure the glide alone and not the
    // drag.
    double released = scroll->contentOffset().y;
    ui->advance(0.5);
    EXPECT_GT(scroll->contentOffset().y, released);
    ui->advance(5);
    EXPECT_EQ(recorder->events.back(), "did-end-decelerating");
    // The glide's many scroll callbacks fold into this one entry, which must come before the
    // closing event.
    EXPECT_EQ(recorder->events[recorder->events.size() - 2], "scroll");
    EXPECT_FALSE(scroll->isDecelerating());
    double rest = scroll->contentOffset().y;
    EXPECT_GT(rest, released + 100);
    EXPECT_LE(rest, scroll->maximumContentOffset().y);
}

TEST_F(ScrollFixture, PullPastTheTopBouncesBackAsADeceleration)
{
    finger->drag(*scroll, 0, 80);
    EXPECT_EQ(scroll->contentOffset().y, -80); // one to one, beyond the edge
    // The finger stopped before lifting, yet the way back from -80 to 0 is announced as a
    // deceleration.
    EXPECT_TRUE(recorder->decelerate);
    ui->advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(recorder->events.back(), "did-end-decelerating");

    // Without bouncing, the same pull is held at the edge, so the offset is 0 with no time passed.
    scroll->setBounces(false);
    recorder->events.clear();
    finger->drag(*scroll, 0, 80);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollFixture, DelegateMayMoveTheTarget)
{
    // 600 lies inside the 0 to 1700 range, so the glide can end exactly there instead of where the
    // fling would have carried it.
    recorder->retarget = [](Point& target) { target.y = 600; };
    finger->fling(*scroll, 0, -200);
    ui->advance(2);
    EXPECT_EQ(scroll->contentOffset().y, 600);
    EXPECT_EQ(recorder->events.back(), "did-end-decelerating");
}

TEST_F(ScrollFixture, PagingSettlesOnAPageInTheDirectionOfTheFling)
{
    scroll->setPagingEnabled(true);
    // Three pages of 320 side by side, with the height equal to the view's so that nothing can
    // move vertically.
    scroll->setContentSize({960, 300});
    struct Case {
        double dx;
        bool fling;
        double page;
    };
    // A fling of -100 leaves the offset at 100 and goes on to 320. Plain drags go to the nearer
    // page: 100 falls back to 0, 200 goes on to 320. A fling of 60 pulls past the first page and
    // returns to 0.
    for (Case c : {Case{-100, true, 320}, Case{-100, false, 0}, Case{-200, false, 320}, Case{60, true, 0}}) {
        // Each case starts from the first page, since the previous one may have left the view on
        // the second.
        scroll->setContentOffset({0, 0});
        recorder->events.clear();
        if (c.fling)
            finger->fling(*scroll, c.dx, 0);
        else
            finger->drag(*scroll, c.dx, 0);
        ui->advance(1);
        EXPECT_EQ(scroll->contentOffset().x, c.page) << c.dx << (c.fling ? " fling" : " drag");
        EXPECT_EQ(scroll->contentOffset().y, 0);
    }
}

TEST_F(ScrollFixture, AnimatedOffsetEndsWithItsOwnEvent)
{
    scroll->setContentOffset({0, 400}, true);
    // The offset reads as the final value at once; only the end event waits for the clock.
    EXPECT_EQ(scroll->contentOffset().y, 400);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"scroll"}));
    ui->advance(0.3);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"scroll", "did-end-animation"}));
}

TEST_F(ScrollFixture, FingerOnAMovingListStopsItWithoutTappingWhatIsUnder)
{
    // As tall as the content, so the centre of the scroll view is over the button at any resting
    // offset.
    auto button = std::make_shared<Button>(Rect(0, 0, 320, 2000));
    int taps = 0;
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    scroll->addSubview(button);
    finger->fling(*scroll, 0, -200);
    ui->advance(0.2);
    // Read while the glide is still running; the tap must freeze the content at this very offset.
    double at = scroll->contentOffset().y;
    ui->tapAt(finger->centreOf(*scroll));
    EXPECT_EQ(taps, 0);
    ui->advance(3);
    EXPECT_EQ(scroll->contentOffset().y, at);
    EXPECT_NE(recorder->events.back(), "did-end-decelerating");
    // A still tap reaches the button; a drag that starts on it does not.
    ui->tapAt(finger->centreOf(*scroll));
    EXPECT_EQ(taps, 1);
    finger->drag(*scroll, 0, -50);
    EXPECT_EQ(taps, 1);
}

TEST_F(ScrollFixture, PinchZoomsWithinTheLimitsAndBouncesBack)
{
    auto photo = std::make_shared<View>(Rect(0, 0, 320, 300));
    scroll->addSubview(photo);
    scroll->setContentSize({320, 300});
    recorder->zoomView = photo;
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(2);

    finger->pinch(*scroll, 1.5);
    // Four steps, each moving the offset before reporting the zoom.
    EXPECT_EQ(recorder->events,
        (std::vector<std::string>{"will-begin-zooming", "scroll", "zoom", "scroll", "zoom", "scroll", "zoom",
            "scroll", "zoom", "did-end-zooming 150"}));
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.5);
    EXPECT_DOUBLE_EQ(scroll->contentSize().width, 480);

    recorder->events.clear();
    finger->pinch(*scroll, 3); // to 4.5, beyond the maximum
    // The scale reported at the end is already back at the limit: 200, not 450.
    EXPECT_EQ(recorder->events.back(), "did-end-zooming 200");
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
    EXPECT_DOUBLE_EQ(photo->frame().width(), 640);
    Point max = scroll->maximumContentOffset();
    EXPECT_LE(scroll->contentOffset().x, max.x);
    EXPECT_GE(scroll->contentOffset().x, 0);

    scroll->setZoomScale(0.2); // clamped to the minimum
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
    // At scale 1 the content is exactly as large as the view, which leaves the origin as the one
    // valid offset.
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollFixture, InsetSetOnReleaseHoldsThePulledHeaderOpen)
{
    // A pull-to-refresh list: letting go 60 points past the top opens a
    // 60-point header through the top inset.
    struct Pull : Recorder {
        void scrollViewDidEndDragging(ScrollView& s, bool d) override
        {
            Recorder::scrollViewDidEndDragging(s, d);
            // Runs at release, while the offset is still where the finger left it: -90 passes, and
            // the later pull to -50 does not.
            if (s.contentOffset().y <= -60)
                s.setContentInset({60, 0, 0, 0});
        }
    };
    auto pull = std::make_shared<Pull>();
    scroll->setDelegate(pull);
    finger->drag(*scroll, 0, 90);
    ui->advance(1);
    EXPECT_EQ(scroll->contentOffset().y, -60);
    EXPECT_EQ(pull->events.back(), "did-end-decelerating");
    // Loading done: the inset goes and the header closes.
    scroll->setContentInset({});
    EXPECT_EQ(scroll->contentOffset().y, 0);

    finger->drag(*scroll, 0, 50); // not far enough
    ui->advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

// Insets that shrink while the content may not rest (under a finger that then
// lifts without a drag, as a tap that puts a keyboard away; or during an
// animated scroll to the end) leave the content at its new end, with no blank
// below it, once the finger lifted or the scroll ended.
TEST_F(ScrollFixture, InsetsShrunkUnderATapOrAnAnimatedScrollLeaveTheContentAtItsEnd)
{
    const struct {
        const char* what;
        // Receives the inset change as a callback, so each case can run it in the middle of its
        // own gesture or animation.
        std::function<void(ScrollFixture&, const std::function<void()>& shrink)> during;
    } cases[] = {
        {"a tap", [](ScrollFixture& t, const std::function<void()>& shrink) {
             t.finger->press(*t.scroll);
             shrink();
             t.finger->release();
         }},
        {"an animated scroll to the end", [](ScrollFixture& t, const std::function<void()>& shrink) {
             t.scroll->setContentOffset(t.scroll->maximumContentOffset(), true);
             shrink();
             t.ui->finishAnimations();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bottom inset raises the largest offset from 1700 to 1916, which becomes out of range
        // once the inset is removed.
        scroll->setContentInset(EdgeInsets{0, 0, 216, 0});
        scroll->setContentOffset(scroll->maximumContentOffset());
        // Starting from the end would leave the animation no distance to cover.
        if (std::string(c.what) == "an animated scroll to the end")
            scroll->setContentOffset({0, 1000});
        c.during(*this, [this] { scroll->setContentInset(EdgeInsets{}); });
        ui->advance(1);
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 2000 - 300) << "the content ends at the view's end";
    }
}
