/*
 * Shows one content screen at a time as a tagged subview under the bar. Swipes and page-move
 * notifications press the bar's own button, whose action comes back to touchDownAtItemAtIndex, so
 * the bar's selection and the content change together. isSwiping_ tells that method whether to
 * slide or to swap at once, and isTabBarHide_ tells toggleTabBar which way to move the bar.
 * viewFrame and the tab items have to be set before makeTabBar, which takes the bar's place and
 * button count from them.
 */
#include "shell/SwipeTabViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/WeakBind.h"

namespace hs {

using namespace platform;

namespace {

// The status bar the content and the bar sit under.
constexpr double kSwipeTabStatusBar = 20;

} // namespace

SwipeTabViewController::SwipeTabViewController(const std::string& title, Size tabBarSize,
    std::optional<Color> tabBarBackgroundColor, Size itemSize, std::string arrow)
    : tabBarSize_(tabBarSize), tabBarColor_(tabBarBackgroundColor), itemSize_(itemSize), arrow_(std::move(arrow))
{
    if (!title.empty())
        setTitle(title);
    // A default that a subclass may replace; loadView and makeTabBar read it later, so another
    // value has to be in place before either runs.
    viewFrame = Screen::mainScreen().applicationFrame();
}

SwipeTabViewController::~SwipeTabViewController() = default;

void SwipeTabViewController::makeTabBar()
{
    // Centres the bar: one 300 wide on a 320 wide screen starts at x 10.
    const double x = (Screen::mainScreen().applicationFrame().width() - tabBarSize_.width) / 2;
    tabBar_ = std::make_shared<SwipeTab>(Rect(x, viewFrame.height(), tabBarSize_.width, tabBarSize_.height),
        tabBarSize_, tabBarColor_, itemSize_, static_cast<int>(tabBarItems_.size()), arrow_, 0,
        self_.as<SwipeTabDelegate>(this));
}

void SwipeTabViewController::loadView()
{
    setView(std::make_shared<View>(viewFrame));
}

void SwipeTabViewController::viewDidLoad()
{
    if (!tabBar_)
        makeTabBar();
    view()->addSubview(tabBar_);
    // This only marks the button and tells nobody, so the first content is shown by the direct
    // call after it. The bar must already be a subview by then, because the content is inserted
    // below it.
    tabBar_->selectItemAtIndex(0);
    touchDownAtItemAtIndex(0, 0);
    isTabBarHide_ = true;
    tabBar_->setFrame(Rect(0, view()->bounds().height() + kSwipeTabStatusBar, tabBarSize_.width, tabBarSize_.height));
    observe(kToggleTabBar, &SwipeTabViewController::toggleTabBar);
    for (unsigned direction : {SwipeDirection::Left, SwipeDirection::Right}) {
        auto swipe = std::make_shared<SwipeGestureRecognizer>(GestureRecognizer::Action{});
        swipe->setDirection(direction);
        if (direction == SwipeDirection::Left)
            swipe->addTarget(this, &SwipeTabViewController::swipeLeft);
        else
            swipe->addTarget(this, &SwipeTabViewController::swipeRight);
        view()->addTouchInterceptor(swipe);
    }
}

void SwipeTabViewController::viewWillAppear(bool)
{
    pageMoveToken_ = NotificationCenter::defaultCenter().addObserver(
        kPageMove, bindWeak(this, &SwipeTabViewController::SwipeTabPageMove));
    if (isTabBarHide_)
        afterDelay(kShowBarDelay, bindWeak(this, &SwipeTabViewController::toggleTabBar));
}

void SwipeTabViewController::viewWillDisappear(bool)
{
    pageMoveToken_ = {};
}

View* SwipeTabViewController::contentView()
{
    // During a slide the leaving view still carries the tag: the newest is the last.
    if (!isViewLoaded())
        return nullptr;
    View* shown = nullptr;
    for (const auto& subview : view()->subviews())
        if (subview->tag() == kContentTag)
            shown = subview.get();
    return shown;
}

void SwipeTabViewController::touchDownAtItemAtIndex(int index, int previousIndex)
{
    if (index < 0 || static_cast<size_t>(index) >= tabBarItems_.size())
        return;
    if (index == 0)
        UserDefaults::standard().setString("REPORT", "家校互动");
    else if (index == 1)
        UserDefaults::standard().setString("REPORT", "办公短信");

    // The strong reference keeps the leaving view alive through the slide, until the completion
    // removes it.
    View::Ptr old;
    for (const auto& subview : view()->subviews())
        if (subview->tag() == kContentTag)
            old = subview;
    // Only a swipe to another tab slides. Otherwise the old view goes first, so choosing the shown
    // tab again removes its view and inserts it anew.
    const bool slide = isSwiping_ && index != previousIndex;
    if (old && !slide) {
        old->removeFromSuperview();
        old.reset();
    }
    const auto& content = tabBarItems_[static_cast<size_t>(index)].viewController;
    View::Ptr incoming = content->view();
    incoming->setAutoresizingMask(0);
    incoming->setTag(kContentTag);
    content->viewWillAppear(true);
    const Size size = view()->bounds().size;
    incoming->setFrame(Rect(0, kSwipeTabStatusBar, size.width, size.height));
    view()->insertSubviewBelow(incoming, tabBar_.get());
    if (!slide || !old)
        return;

    const int last = static_cast<int>(tabBarItems_.size()) - 1;
    // Forward brings the new view in from the right. A wrap counts as one more step the same way:
    // with five tabs, 4 to 0 is forward and 0 to 4 is backward, though comparing the indexes alone
    // would say the opposite.
    const bool forward
        = (index > previousIndex && !(previousIndex == 0 && index == last)) || (previousIndex == last && index == 0);
    const double width = size.width;
    const Rect incomingEnd = incoming->frame();
    Rect start = incomingEnd;
    start.origin.x = forward ? width : -width;
    incoming->setFrame(start);
    Rect oldEnd = old->frame();
    oldEnd.origin.x = forward ? -width : width;
    Animator::animate(
        kSlideDuration, 0,
        [incoming, old, incomingEnd, oldEnd] {
            incoming->setFrame(incomingEnd);
            old->setFrame(oldEnd);
        },
        [weak = std::weak_ptr<void>(lifeToken()), this, old](bool) {
            // The captured pointer lets the old view be removed even when the controller is gone;
            // the flag is touched only while the controller lives.
            old->removeFromSuperview();
            if (!weak.expired())
                isSwiping_ = false;
        });
}

void SwipeTabViewController::selectThroughBar(int index)
{
    const auto& buttons = tabBar_->buttons();
    if (index >= 0 && static_cast<size_t>(index) < buttons.size())
        tabBar_->touchDownAction(*buttons[static_cast<size_t>(index)]);
}

void SwipeTabViewController::swipeLeft(GestureRecognizer& recognizer)
{
    if (recognizer.state() != GestureRecognizerState::Ended || tabBar_->buttons().empty())
        return;
    // Set before the bar's action, because the switch that follows reads it.
    isSwiping_ = true;
    const int count = static_cast<int>(tabBar_->buttons().size());
    selectThroughBar((tabBar_->previousItemIndex() + 1) % count);
}

void SwipeTabViewController::swipeRight(GestureRecognizer& recognizer)
{
    if (recognizer.state() != GestureRecognizerState::Ended || tabBar_->buttons().empty())
        return;
    isSwiping_ = true;
    const int count = static_cast<int>(tabBar_->buttons().size());
    // Adding count first keeps the value from going negative: with five tabs, 0 becomes (0 + 5 -
    // 1) % 5 = 4.
    selectThroughBar((tabBar_->previousItemIndex() + count - 1) % count);
    isSwiping_ = false;
}

void SwipeTabViewController::SwipeTabPageMove(const Notification& note)
{
    const int previous = tabBar_->previousItemIndex();
    const int target = note.objectText() == "2" ? previous - 1 : previous + 1;
    selectThroughBar(target); // nothing past either end
}

void SwipeTabViewController::toggleTabBar()
{
    Rect frame = tabBar_->frame();
    // With a frame height of 460 and a bar height of 49, showing moves the bar's top to 431 and
    // hiding moves it to 460. The flag turns only once the animation completes.
    frame.origin.y = isTabBarHide_ ? viewFrame.height() - tabBarSize_.height + kSwipeTabStatusBar : viewFrame.height();
    Animator::animate(
        kToggleDuration, 0, [bar = tabBar_, frame] { bar->setFrame(frame); },
        [weak = std::weak_ptr<void>(lifeToken()), this](bool) {
            if (!weak.expired())
                isTabBarHide_ = !isTabBarHide_;
        });
}

} // namespace hs
