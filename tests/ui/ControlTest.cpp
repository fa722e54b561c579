// Touch sequences on controls, through the window as a finger would send them.
#include "support/UiDriver.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace platform;

namespace {

// Plays touches through a window onto one button and compares the control events it fires, in
// order, with a written list. Pad sets up the whole path: a screen holding the button, one action
// for each listed event that appends a name to a shared log, and a window that takes the touches
// and passes them down. Event tests build a new Pad for each case, so neither log nor
// half-finished touch carries over. The later tests need no window: they call a Button directly to
// check how long a target is served, which state's values it shows and where it lays out its
// picture.
struct Pad {
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<Button> button = std::make_shared<Button>(Rect(100, 100, 100, 44));
    std::shared_ptr<Window> window;
    std::vector<std::string> events;

    Pad()
    {
        screen->view()->addSubview(button);
        // One action for each event: an action is handed only the Control, so a single one for all
        // events could not tell which had fired.
        const std::pair<unsigned, const char*> names[] = {
            {ControlEvent::TouchDown, "down"},
            {ControlEvent::TouchDragInside, "drag-inside"},
            {ControlEvent::TouchDragOutside, "drag-outside"},
            {ControlEvent::TouchDragEnter, "enter"},
            {ControlEvent::TouchDragExit, "exit"},
            {ControlEvent::TouchUpInside, "up-inside"},
            {ControlEvent::TouchUpOutside, "up-outside"},
            {ControlEvent::TouchCancel, "cancel"},
        };
        // The action holds this, so a Pad must stay where it was built: a copy would share the
        // button, and its events would still land in the first Pad's log. The name is copied into
        // the lambda.
        for (auto& [event, name] : names)
            button->addAction(event, [this, n = std::string(name)](Control&) { events.push_back(n); });
        window = UiDriver::showInWindow(screen);
    }
    // Points in window coordinates: the root view sits at y 0 in the window.
    void send(TouchPhase phase, Point p) { window->sendTouch(phase, p); }
};

// The button covers x 100 to 200 and y 100 to 144, so this is its centre. kNear lies 36 points
// below its bottom edge, kFar 256.
const Point kInside{150, 122};
const Point kNear{150, 180}; // outside the bounds, within the finger's slack
const Point kFar{150, 400};

} // namespace

// The move that crosses the edge gives only the exit or enter event; a drag event needs a further
// move on the same side. Dragged off and released: Began gives down, the first move to kFar exit,
// the second drag-outside, Ended up-outside.
TEST(Control, EventsForEachTouchSequence)
{
    struct Step {
        TouchPhase phase;
        Point at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> events;
        // Read once, after the last step, so a row that stops with the finger still down checks
        // the highlight in mid-touch.
        bool highlightedAfterLastStep;
    };
    const std::vector<Case> cases = {
        {"tap", {{TouchPhase::Began, kInside}, {TouchPhase::Ended, kInside}}, {"down", "up-inside"}, false},
        {"held", {{TouchPhase::Began, kInside}}, {"down"}, true},
        {"slight slip still counts inside",
            {{TouchPhase::Began, kInside}, {TouchPhase::Moved, kNear}, {TouchPhase::Ended, kNear}},
            {"down", "drag-inside", "up-inside"}, false},
        {"dragged off and released",
            {{TouchPhase::Began, kInside}, {TouchPhase::Moved, kFar}, {TouchPhase::Moved, kFar},
                {TouchPhase::Ended, kFar}},
            {"down", "exit", "drag-outside", "up-outside"}, false},
        {"off and back on",
            {{TouchPhase::Began, kInside}, {TouchPhase::Moved, kFar}, {TouchPhase::Moved, kInside},
                {TouchPhase::Ended, kInside}},
            {"down", "exit", "enter", "up-inside"}, false},
        {"off, highlight drops", {{TouchPhase::Began, kInside}, {TouchPhase::Moved, kFar}}, {"down", "exit"},
            false},
        {"cancelled", {{TouchPhase::Began, kInside}, {TouchPhase::Cancelled, kInside}}, {"down", "cancel"},
            false},
    };
    for (auto& c : cases) {
        Pad pad;
        for (auto& s : c.steps)
            pad.send(s.phase, s.at);
        // The whole list is compared, so an extra, missing or misplaced event fails the row.
        EXPECT_EQ(pad.events, c.events) << c.name;
        EXPECT_EQ(pad.button->isHighlighted(), c.highlightedAfterLastStep) << c.name;
    }
}

TEST(Control, DisabledHiddenOrCoveredButtonDoesNotRespond)
{
    {
        Pad pad;
        pad.button->setEnabled(false);
        pad.send(TouchPhase::Began, kInside);
        pad.send(TouchPhase::Ended, kInside);
        EXPECT_TRUE(pad.events.empty());
    }
    {
        Pad pad;
        pad.button->setHidden(true);
        pad.send(TouchPhase::Began, kInside);
        pad.send(TouchPhase::Ended, kInside);
        EXPECT_TRUE(pad.events.empty());
    }
    {
        Pad pad;
        // Spans the button's whole frame and is added after it, so it lies in front and takes the
        // touch.
        auto cover = std::make_shared<View>(Rect(0, 0, 320, 300));
        pad.screen->view()->addSubview(cover);
        UiDriver driver(pad.window);
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            // A tap that cannot reach its view also records a test failure of its own; the
            // reporter collects it so that this test does not fail.
            EXPECT_FALSE(driver.tap(*pad.button));
        }
        // Stands outside the block because the reporter would swallow this expectation too while
        // it lives.
        EXPECT_EQ(failures.size(), 1);
        EXPECT_TRUE(pad.events.empty());
    }
}

TEST(Control, TargetActionRunsOnlyWhileTheTargetLives)
{
    struct Screen : ViewController {
        int taps = 0;
        void onTap(Control&) { ++taps; }
    };
    auto button = std::make_shared<Button>(Rect(0, 0, 10, 10));
    auto screen = std::make_shared<Screen>();
    button->addTarget(screen.get(), &Screen::onTap, ControlEvent::TouchUpInside);
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(screen->taps, 1);
    EXPECT_EQ(button->targetsFor(ControlEvent::TouchUpInside).size(), 1u);
    // Drops the test's only reference to the screen, which the button was given as a raw pointer.
    screen.reset();
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside); // must not reach the dead screen
    // A null target stands for every target, so no event has an action left.
    button->removeTarget(nullptr);
    EXPECT_FALSE(button->hasActionsFor(ControlEvent::AllEvents));
}

// A value is looked up for the exact state and, failing that, for Normal; each kind of value falls
// back on its own. Disabled at the end, the button shows its own background but the normal title.
TEST(Button, StateValuesFallBackToNormal)
{
    Button b;
    b.setTitle("登录");
    b.setTitle("按下", ControlState::Highlighted);
    b.setTitleColor(Color::redColor(), ControlState::Selected);
    b.setBackgroundImage(Image::named("btn_n"));
    b.setBackgroundImage(Image::named("btn_d"), ControlState::Disabled);
    EXPECT_EQ(b.currentTitle(), "登录");
    EXPECT_EQ(b.currentTitleColor(), Color::white()); // a custom button's default
    b.setHighlighted(true);
    EXPECT_EQ(b.currentTitle(), "按下");
    b.setSelected(true); // selected + highlighted has no value of its own
    EXPECT_EQ(b.currentTitle(), "登录");
    b.setHighlighted(false);
    EXPECT_EQ(b.currentTitleColor(), Color::redColor());
    b.setSelected(false);
    b.setEnabled(false);
    EXPECT_EQ(b.currentBackgroundImage()->name(), "btn_d");
    EXPECT_EQ(b.displayText(), "登录");
    EXPECT_EQ(b.titleLabel()->text(), "登录");
}

// The insets cut the room down and the picture is centred in what is left. With none, x is (100 -
// 20) / 2 = 40 and y is (30 - 20) / 2 = 5. A right inset of 25 leaves 75 points, so x is (75 - 20)
// / 2 = 27.5; a left inset of 2 gives 2 + (98 - 20) / 2 = 41.
TEST(Button, ImageInsetsMoveThePictureWithoutSqueezingIt)
{
    auto button = std::make_shared<Button>(Rect(0, 0, 100, 30), ButtonType::Custom);
    button->setImage(Image::fromPixels(20, 20, std::vector<std::uint8_t>(20 * 20 * 4, 200)));
    button->setNeedsLayout();
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), Rect(40, 5, 20, 20));

    struct Case {
        EdgeInsets insets;
        Rect picture;
    } cases[] = {
        {{0, 0, 0, 25}, Rect(27.5, 5, 20, 20)}, // room on the left: moved left, its own size
        {{0, 2, 0, 0}, Rect(41, 5, 20, 20)},
        {{0, 0, 20, 0}, Rect(40, 0, 20, 10)}, // less room than the picture: it shrinks to the room
    };
    for (const auto& c : cases) {
        // No setNeedsLayout follows: the setter has to ask for layout itself, or the previous
        // case's frame would still stand.
        button->setImageEdgeInsets(c.insets);
        button->layoutIfNeeded();
        EXPECT_EQ(button->imageView()->frame(), c.picture)
            << c.insets.top << "," << c.insets.left << "," << c.insets.bottom << "," << c.insets.right;
    }
}
