// Screen appearance under every short interleaving of the moves that overlap
// after a sign-in: pushes and pops inside a tab, tab switches, presentations and
// dismissals, the sign-in stack's own dismissal, a window root swap, the
// keyboard rising and falling, and touches, with the clock stopped mid-way
// through a transition, at its very end, or not moved at all. Every screen must
// get its calls in a legal order, and once everything has settled exactly the
// screens on screen have appeared.
#include "support/UiDriver.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Faults = std::vector<std::string>;

// A screen that checks the order of its own appearance calls. It carries a
// text field (for the keyboard) and a button that pushes another screen (for
// touches that land during a transition).
class InterleavingProbe : public ViewController {
public:
    InterleavingProbe(
        std::string name, std::shared_ptr<Faults> faults, std::vector<std::weak_ptr<InterleavingProbe>>* all)
        : name_(std::move(name)), faults_(std::move(faults)), all_(all)
    {
    }

    enum class Seen { Gone, Coming, Shown, Going };
    Seen seen() const { return seen_; }
    const std::string& name() const { return name_; }
    const std::shared_ptr<TextField>& field() const { return field_; }
    const std::shared_ptr<Button>& button() const { return button_; }

    void viewDidLoad() override
    {
        field_ = std::make_shared<TextField>(Rect(20, 100, 200, 30));
        view()->addSubview(field_);
        button_ = std::make_shared<Button>(Rect(20, 200, 200, 40));
        button_->addTarget(this, &InterleavingProbe::pushAnother, ControlEvent::TouchUpInside);
        view()->addSubview(button_);
    }
    void viewWillAppear(bool) override { move(Seen::Coming, {Seen::Gone, Seen::Going}, "will-appear"); }
    void viewDidAppear(bool) override { move(Seen::Shown, {Seen::Coming}, "did-appear"); }
    void viewWillDisappear(bool) override
    {
        move(Seen::Going, {Seen::Coming, Seen::Shown}, "will-disappear");
    }
    void viewDidDisappear(bool) override { move(Seen::Gone, {Seen::Going}, "did-disappear"); }

    std::shared_ptr<InterleavingProbe> spawn(const std::string& suffix)
    {
        auto p = std::make_shared<InterleavingProbe>(name_ + suffix, faults_, all_);
        all_->push_back(p);
        return p;
    }

private:
    void move(Seen to, std::initializer_list<Seen> from, const char* call)
    {
        for (Seen f : from)
            if (seen_ == f) {
                seen_ = to;
                return;
            }
        faults_->push_back(name_ + ": " + call + " out of order");
        seen_ = to;
    }
    void pushAnother()
    {
        if (auto* nav = navigationController())
            nav->pushViewController(spawn("+"), true);
    }

    std::string name_;
    std::shared_ptr<Faults> faults_;
    std::vector<std::weak_ptr<InterleavingProbe>>* all_;
    Seen seen_ = Seen::Gone;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> button_;
};

enum class Move {
    PushInTab,
    PopInTab,
    SwitchTab,
    Present,
    Dismiss,
    DismissSignIn,
    SwapRoot,
    Keyboard,
    TouchButton,
    Count
};

const char* moveName(Move m)
{
    static const char* names[] = {"push", "pop", "switch-tab", "present", "dismiss", "dismiss-sign-in",
        "swap-root", "keyboard", "touch"};
    return names[static_cast<int>(m)];
}

// The hierarchy of a fresh install right after an interactive sign-in: the guide
// presents the sign-in stack, into which the main tab bar was pushed.
class InterleavingWorld {
public:
    std::shared_ptr<Faults> faults = std::make_shared<Faults>();
    std::vector<std::weak_ptr<InterleavingProbe>> probes;
    std::shared_ptr<InterleavingProbe> guide, signIn;
    std::shared_ptr<NavigationController> signInStack, tabA, tabB;
    std::shared_ptr<TabBarController> tabs;
    std::shared_ptr<Window> window;
    std::vector<std::shared_ptr<ViewController>> keep;
    bool swapped = false;

    InterleavingWorld()
    {
        guide = make("guide");
        signIn = make("sign-in");
        window = UiDriver::showInWindow(guide);
        signInStack = std::make_shared<NavigationController>(signIn);
        guide->presentViewController(signInStack, true);
        Animator::finishAll();
        tabA = std::make_shared<NavigationController>(make("a"));
        tabB = std::make_shared<NavigationController>(make("b"));
        tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers({tabA, tabB});
        signInStack->pushViewController(tabs, false);
        faults->clear();
    }

    std::shared_ptr<InterleavingProbe> make(const std::string& name)
    {
        auto p = std::make_shared<InterleavingProbe>(name, faults, &probes);
        probes.push_back(p);
        return p;
    }

    NavigationController& selectedTab() { return tabs->selectedIndex() == 0 ? *tabA : *tabB; }

    std::shared_ptr<InterleavingProbe> frontProbe()
    {
        auto shown = std::dynamic_pointer_cast<InterleavingProbe>(selectedTab().topViewController());
        return shown;
    }

    void apply(Move move, int step)
    {
        const std::string tag = "#" + std::to_string(step);
        switch (move) {
        case Move::PushInTab:
            selectedTab().pushViewController(make("pushed" + tag), true);
            break;
        case Move::PopInTab:
            keep.push_back(selectedTab().popViewController(true));
            break;
        case Move::SwitchTab:
            tabs->setSelectedIndex(tabs->selectedIndex() == 0 ? 1 : 0);
            break;
        case Move::Present:
            tabs->presentViewController(std::make_shared<NavigationController>(make("modal" + tag)), true);
            break;
        case Move::Dismiss:
            if (auto modal = signInStack->presentedViewController())
                modal->dismissViewController(true);
            break;
        case Move::DismissSignIn:
            guide->dismissViewController(true);
            break;
        case Move::SwapRoot:
            // Out to a fresh root, and back to the guide (without what it presented).
            if (!swapped)
                window->setRootViewController(std::make_shared<NavigationController>(make("root" + tag)));
            else
                window->setRootViewController(guide);
            swapped = !swapped;
            break;
        case Move::Keyboard:
            if (auto front = frontProbe(); front && front->isViewLoaded()) {
                if (front->field()->isFirstResponder())
                    front->field()->resignFirstResponder();
                else
                    front->field()->becomeFirstResponder();
            }
            break;
        case Move::TouchButton: {
            window->layoutIfNeeded();
            Point centre{120, 220};
            window->sendTouch(TouchPhase::Began, centre);
            window->sendTouch(TouchPhase::Ended, centre);
            break;
        }
        case Move::Count:
            break;
        }
    }

    // Once nothing runs any more, a probe has appeared exactly when its view is
    // on screen.
    void checkSettled()
    {
        for (auto& weak : probes) {
            auto p = weak.lock();
            if (!p)
                continue;
            const bool onScreen = p->isViewLoaded() && p->view()->window() == window.get()
                && p->view()->isVisibleOnScreen() && !window->isHidden();
            const auto seen = p->seen();
            if (onScreen && (seen != InterleavingProbe::Seen::Shown || !p->isVisible()))
                faults->push_back(p->name() + ": on screen but has not appeared");
            if (!onScreen
                && (seen != InterleavingProbe::Seen::Gone
                    || p->appearanceState() != AppearanceState::Disappeared))
                faults->push_back(p->name() + ": off screen but has not disappeared");
        }
    }
};

struct Step {
    Move move;
    double pause;
};

std::string describe(const std::vector<Step>& steps)
{
    std::ostringstream out;
    for (auto& s : steps)
        out << moveName(s.move) << " (clock +" << s.pause << ") ";
    return out.str();
}

class AppearanceInterleavingTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Keyboard::sharedKeyboard().reset();
        Animator::discardAll();
        RunLoop::main().discardPending();
    }

    // Runs one sequence; returns its faults, each prefixed with the sequence.
    Faults run(const std::vector<Step>& steps)
    {
        Faults out;
        {
            InterleavingWorld world;
            int n = 0;
            for (auto& s : steps) {
                world.apply(s.move, n++);
                RunLoop::main().advance(s.pause);
            }
            Animator::finishAll();
            RunLoop::main().advance(1);
            world.checkSettled();
            for (auto& f : *world.faults)
                out.push_back(describe(steps) + "=> " + f);
        }
        Keyboard::sharedKeyboard().reset();
        Animator::discardAll();
        RunLoop::main().discardPending();
        return out;
    }
};

} // namespace

// Every sequence of three moves, with the clock held, stopped mid-transition or
// moved to the transition's end after each.
TEST_F(AppearanceInterleavingTest, EveryShortSequenceLeavesTheShownScreensAppeared)
{
    const std::array<double, 3> pauses{0, 0.2, Animator::kTransitionDuration};
    const int moves = static_cast<int>(Move::Count);
    Faults all;
    size_t sequences = 0;
    for (int a = 0; a < moves; ++a)
        for (int b = 0; b < moves; ++b)
            for (int c = 0; c < moves; ++c)
                for (double pa : pauses)
                    for (double pb : pauses) {
                        std::vector<Step> steps{{static_cast<Move>(a), pa}, {static_cast<Move>(b), pb},
                            {static_cast<Move>(c), 0}};
                        ++sequences;
                        for (auto& f : run(steps))
                            if (all.size() < 40)
                                all.push_back(f);
                    }
    EXPECT_GT(sequences, 0u);
    for (auto& f : all)
        ADD_FAILURE() << f;
}

// The three losing orders the sweep found, one by one, in the calls a screen hears.

// A sign-in screen dismissed, and the window's root swapped before the
// dismissal ended: the guide is off screen, and when it is the root again it
// appears again (it used to count as appeared and heard nothing).
TEST_F(AppearanceInterleavingTest, ARootSwappedOutWhileADismissalBringsItBackAppearsWhenItReturns)
{
    InterleavingWorld world;
    world.guide->dismissViewController(true);
    EXPECT_EQ(world.guide->seen(), InterleavingProbe::Seen::Coming);
    world.window->setRootViewController(std::make_shared<ViewController>());
    EXPECT_EQ(world.guide->seen(), InterleavingProbe::Seen::Gone);
    Animator::finishAll();
    EXPECT_EQ(world.guide->appearanceState(), AppearanceState::Disappeared)
        << "the dismissal's end came late";

    world.window->setRootViewController(world.guide);
    EXPECT_EQ(world.guide->seen(), InterleavingProbe::Seen::Shown);
    EXPECT_TRUE(world.guide->isVisible());
    EXPECT_TRUE(world.faults->empty()) << (*world.faults)[0];
}

// A dismissal that begins while its presentation still runs: the presenter
// stays on screen (it used to be taken off when the presentation ended, leaving
// an empty window under a screen that counted as appeared).
TEST_F(AppearanceInterleavingTest, ADismissalDuringThePresentationKeepsThePresenterOnScreen)
{
    InterleavingWorld world;
    auto modal = world.make("modal");
    world.tabs->presentViewController(modal, true);
    RunLoop::main().advance(0.2);
    modal->dismissViewController(true);
    Animator::finishAll();
    EXPECT_EQ(world.signInStack->view()->window(), world.window.get());
    EXPECT_EQ(modal->view()->window(), nullptr);
    auto a = std::dynamic_pointer_cast<InterleavingProbe>(world.tabA->topViewController());
    EXPECT_EQ(a->seen(), InterleavingProbe::Seen::Shown);
    EXPECT_EQ(modal->seen(), InterleavingProbe::Seen::Gone);
    EXPECT_TRUE(world.faults->empty()) << (*world.faults)[0];
}

// A push inside a tab while a presentation covers the tab bar: the screen
// pushed away hears its did-disappear when the presentation ends (it used to
// wait for it for ever, half gone).
TEST_F(AppearanceInterleavingTest, AScreenReplacedWhileItsStackIsCoveredHearsItsDidDisappear)
{
    InterleavingWorld world;
    auto a = std::dynamic_pointer_cast<InterleavingProbe>(world.tabA->topViewController());
    world.tabs->presentViewController(world.make("modal"), true);
    EXPECT_EQ(a->seen(), InterleavingProbe::Seen::Going);
    world.tabA->pushViewController(world.make("pushed"), true);
    Animator::finishAll();
    EXPECT_EQ(a->seen(), InterleavingProbe::Seen::Gone);
    EXPECT_EQ(a->appearanceState(), AppearanceState::Disappeared);
    EXPECT_TRUE(world.faults->empty()) << (*world.faults)[0];
}

// Presenting over a screen that is being dismissed is refused, as presenting
// over one that already presents.
TEST_F(AppearanceInterleavingTest, NothingIsPresentedOverAScreenBeingDismissed)
{
    InterleavingWorld world;
    world.guide->dismissViewController(true);
    auto modal = world.make("modal");
    world.tabs->presentViewController(modal, true);
    EXPECT_EQ(modal->presentingViewController(), nullptr);
    EXPECT_FALSE(modal->isViewLoaded());
    Animator::finishAll();
    EXPECT_TRUE(world.guide->isVisible());
}
