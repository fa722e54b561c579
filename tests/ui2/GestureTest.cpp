// Gesture recognisers on views, driven by the finger of the UI driver.
#include "support/UiDriver.h"
#include "support/UiMotion.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

const char* stateName(GestureRecognizerState s)
{
    switch (s) {
    case GestureRecognizerState::Possible:
        return "possible";
    case GestureRecognizerState::Began:
        return "began";
    case GestureRecognizerState::Changed:
        return "changed";
    case GestureRecognizerState::Ended:
        return "ended";
    case GestureRecognizerState::Cancelled:
        return "cancelled";
    case GestureRecognizerState::Failed:
        return "failed";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new state is left out.
    return "?";
}

// Gives each test a pad inside a window and one log for the recognisers put on it. Entries read
// "name state", so the order between competing recognisers can be read from a single list.
struct GestureFixture : testing::Test {
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<View> pad = std::make_shared<View>(Rect(20, 100, 280, 280));
    std::shared_ptr<Window> window;
    std::unique_ptr<UiDriver> ui;
    // Built on *ui, so it is declared after ui and destroyed before it.
    std::unique_ptr<UiMotion> finger;
    std::vector<std::string> log;

    void SetUp() override
    {
        // The pad is in the tree before the window is shown, so the driver finds it in place from
        // the start.
        screen->view()->addSubview(pad);
        window = UiDriver::showInWindow(screen);
        ui = std::make_unique<UiDriver>(window);
        finger = std::make_unique<UiMotion>(*ui);
    }
    template<class R>
    std::shared_ptr<R> add(const std::string& name)
    {
        // The name is captured by value because the parameter ends with this call while the
        // recogniser goes on reporting.
        auto r = std::make_shared<R>(
            [this, name](GestureRecognizer& g) { log.push_back(name + " " + stateName(g.state())); });
        pad->addTouchInterceptor(r);
        return r;
    }
};

} // namespace

TEST_F(GestureFixture, LongPressBeginsOnceAndEndsWhenLifted)
{
    auto press = add<LongPressGestureRecognizer>("press");
    auto button = std::make_shared<Button>(Rect(0, 0, 100, 100));
    int taps = 0;
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    // The button lies inside the pad, so a touch on it also concerns the recogniser on the pad,
    // and the two compete for it.
    pad->addSubview(button);

    finger->press(*button);
    // The waits of 0.4 and then 0.2 seconds bracket the press duration: nothing at 0.4, began by
    // 0.6.
    ui->advance(0.4);
    EXPECT_TRUE(log.empty());
    ui->advance(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"press began"}));
    // Held longer and resting: no second began.
    ui->advance(2);
    window->sendTouch(TouchPhase::Stationary, finger->centreOf(*button));
    finger->release();
    EXPECT_EQ(log, (std::vector<std::string>{"press began", "press ended"}));
    // Counted on the recogniser itself, besides the log, so a second began would show here too.
    EXPECT_EQ(press->count(GestureRecognizerState::Began), 1);
    EXPECT_EQ(taps, 0); // the press took the touch from the button

    // A short press is a tap for the button and nothing for the recogniser.
    log.clear();
    finger->longPress(*button, 0.2);
    EXPECT_TRUE(log.empty());
    // The recogniser failed while the log stayed empty: failing does not call the action.
    EXPECT_EQ(press->state(), GestureRecognizerState::Failed);
    EXPECT_EQ(taps, 1);
}

TEST_F(GestureFixture, LongPressFailsWhenTheFingerWanders)
{
    add<LongPressGestureRecognizer>("press");
    Point c = finger->centreOf(*pad);
    window->sendTouch(TouchPhase::Began, c);
    // The finger moves 30 points before any time passes. The second that follows would be long
    // enough for a press, so only the movement can explain the empty log.
    window->sendTouch(TouchPhase::Moved, {c.x + 30, c.y});
    ui->advance(1);
    window->sendTouch(TouchPhase::Ended, {c.x + 30, c.y});
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureFixture, SingleTapWaitsForTheDoubleTapToFail)
{
    auto single = add<TapGestureRecognizer>("single");
    auto twice = add<TapGestureRecognizer>("double");
    twice->setNumberOfTapsRequired(2);
    // Makes the single tap hold its result back until the double tap has failed; without it the
    // first tap of a pair would report at once.
    single->requireGestureRecognizerToFail(twice);
    Point c = finger->centreOf(*pad);

    ui->tapAt(c, 1);
    EXPECT_TRUE(log.empty());
    // The 0.4 seconds have to outlast the wait for a second tap; only then does the single one
    // report.
    ui->advance(0.4);
    EXPECT_EQ(log, (std::vector<std::string>{"single ended"}));

    log.clear();
    ui->tapAt(c, 1);
    ui->advance(0.1);
    // The second argument is the tap count, so this is the second tap of a pair, 0.1 seconds after
    // the first and within the wait.
    ui->tapAt(c, 2);
    // Leaves time for a late single tap, which would show in the log if the first touch had still
    // counted.
    ui->advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"double ended"}));

    // A tap that moves is no tap.
    log.clear();
    finger->drag(*pad, 40, 0);
    ui->advance(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureFixture, PanReportsTranslationAndSwipeItsDirection)
{
    // Built by hand and not through add, because its action records the translation as well as the
    // state.
    auto pan = std::make_shared<PanGestureRecognizer>();
    std::vector<Point> translations;
    pan->addAction([&](GestureRecognizer& g) {
        // The cast holds because this action is attached to the pan alone.
        translations.push_back(static_cast<PanGestureRecognizer&>(g).translationInView(pad.get()));
        log.push_back(std::string("pan ") + stateName(g.state()));
    });
    pad->addTouchInterceptor(pan);
    auto swipe = add<SwipeGestureRecognizer>("swipe");
    // Directions combine as flags; recognizedDirection later names the one that took place.
    swipe->setDirection(SwipeDirection::Left | SwipeDirection::Up);

    finger->drag(*pad, -100, 0, 4);
    // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
    ASSERT_FALSE(translations.empty());
    // The translation is measured from where the touch began, not from the previous move, so the
    // last one is the whole drag.
    EXPECT_EQ(translations.back(), (Point{-100, 0}));
    EXPECT_EQ(log.front(), "pan began");
    EXPECT_EQ(log.back(), "pan ended");
    // Counted and not compared as a list, because the pan's entries lie in the same log. Both
    // recognisers complete on one drag, so neither shuts the other out.
    EXPECT_EQ(std::count(log.begin(), log.end(), "swipe ended"), 1);
    EXPECT_EQ(swipe->recognizedDirection(), SwipeDirection::Left);

    log.clear();
    finger->drag(*pad, 100, 0, 4); // right is not allowed
    EXPECT_EQ(std::count(log.begin(), log.end(), "swipe ended"), 0);
    EXPECT_EQ(swipe->state(), GestureRecognizerState::Failed);
}

TEST_F(GestureFixture, PinchAndRotationFromTheDriver)
{
    auto pinch = add<PinchGestureRecognizer>("pinch");
    auto rotation = add<RotationGestureRecognizer>("rotate");
    // The driver is handed the recogniser and not the pad, since two fingers are needed and the
    // touches above come from one.
    finger->pinch(*pinch, 2);
    EXPECT_DOUBLE_EQ(pinch->scale(), 2);
    EXPECT_EQ(log.front(), "pinch began");
    EXPECT_EQ(log.back(), "pinch ended");
    // The number of changes comes from the steps the driver makes, so altering those alters this
    // count.
    EXPECT_EQ(pinch->count(GestureRecognizerState::Changed), 4);
    finger->rotate(*rotation, 1.5);
    EXPECT_DOUBLE_EQ(rotation->rotation(), 1.5);
    // The log still starts with the pinch entries, so only its end tells about the rotation.
    EXPECT_EQ(log.back(), "rotate ended");
}
