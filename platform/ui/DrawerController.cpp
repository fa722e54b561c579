/*
 * Keeps open_ as the record of the panel's state and lets placeCenter turn it into geometry:
 * openLeft and closeLeft flip the flag, then run placeCenter inside an animation. The panel's view
 * joins the tree at an opening, under the centre's view, and leaves it when a close has finished.
 * A button laid over the open centre leads taps back to closeLeft. A new centre is first placed
 * for the current state, then slid shut the same way.
 */
#include "platform/ui/DrawerController.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

namespace platform {

DrawerController::DrawerController(Ptr center, Ptr left) : center_(std::move(center)), left_(std::move(left))
{
    if (center_)
        addChildViewController(center_);
    if (left_)
        addChildViewController(left_);
}

void DrawerController::loadView()
{
    setView(std::make_shared<View>(Screen::mainScreen().bounds()));
}

void DrawerController::viewDidLoad()
{
    view()->setBackgroundColor(Color::black());
    if (center_) {
        center_->view()->setFrame(view()->bounds());
        center_->view()->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        view()->addSubview(center_->view());
        center_->didMoveToParentViewController(this);
    }
    if (left_)
        left_->didMoveToParentViewController(this);
}

void DrawerController::placeCenter()
{
    if (!center_ || !isViewLoaded())
        return;
    Rect b = view()->bounds();
    // Only the origin moves; the size stays that of the drawer's view. In a view 320 wide with the
    // default panel width, an open centre spans 260 to 580 and a strip of 60 stays visible.
    center_->view()->setFrame(Rect(open_ ? leftWidth_ : 0, 0, b.width(), b.height()));
    if (open_) {
        if (!shield_) {
            auto shield = std::make_shared<Button>(ButtonType::Custom);
            shield->setAccessibilityIdentifier("drawerShield");
            // The action captures a plain this, so it checks the token first in case the button
            // outlives the drawer.
            std::weak_ptr<void> life = lifeToken();
            shield->addAction(ControlEvent::TouchUpInside, [this, life](Control&) {
                if (auto alive = life.lock())
                    closeLeft(true);
            });
            shield_ = shield;
        }
        shield_->setFrame(center_->view()->bounds());
        center_->view()->addSubview(shield_);
    } else if (shield_) {
        shield_->removeFromSuperview();
    }
}

void DrawerController::openLeft(bool animated)
{
    if (open_ || !left_)
        return;
    // Appearance callbacks may drop the last reference to the drawer, so it is held until the call
    // returns.
    auto keep = weak_from_this().lock();
    open_ = true;
    Rect b = view()->bounds();
    // A drawer that is not on screen adds the panel without transition calls; the completion
    // reuses this value so that begin and end stay paired.
    bool shown
        = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    left_->view()->setFrame(Rect(0, 0, leftWidth_, b.height()));
    view()->insertSubview(left_->view(), 0);
    if (shown)
        left_->beginAppearanceTransition(true, animated);
    std::weak_ptr<ViewController> weakLeft = left_;
    Animator::animate(
        animated ? kAnimationDuration : 0, 0, [this] { placeCenter(); },
        [weakLeft, shown](bool) {
            if (auto l = weakLeft.lock(); l && shown)
                l->endAppearanceTransition();
        });
}

void DrawerController::closeLeft(bool animated, std::function<void()> closed)
{
    if (!open_) {
        if (closed)
            closed();
        return;
    }
    auto keep = weak_from_this().lock();
    open_ = false;
    // Asks the panel itself, not the drawer: a panel that was not told to appear is not told to
    // disappear.
    bool shown = left_->appearanceState() == AppearanceState::Appeared
        || left_->appearanceState() == AppearanceState::Appearing;
    if (shown)
        left_->beginAppearanceTransition(false, animated);
    std::weak_ptr<ViewController> weakLeft = left_;
    std::weak_ptr<void> life = lifeToken();
    Animator::animate(
        animated ? kAnimationDuration : 0, 0, [this] { placeCenter(); },
        [this, weakLeft, shown, life, closed = std::move(closed)](bool) {
            auto alive = life.lock();
            auto l = weakLeft.lock();
            if (l) {
                // Reopening during the slide sets open_ again, and then the panel's view has to
                // stay in place.
                if (alive && !open_)
                    l->view()->removeFromSuperview();
                if (shown)
                    l->endAppearanceTransition();
            }
            if (alive && closed)
                closed();
        });
}

void DrawerController::toggleLeft(bool animated)
{
    if (open_)
        closeLeft(animated);
    else
        openLeft(animated);
}

void DrawerController::setCenterViewController(const Ptr& center, bool animated)
{
    // Null or the present centre changes nothing, so an open panel stays open.
    if (!center || center == center_)
        return;
    auto keep = weak_from_this().lock();
    bool shown = appearanceState() == AppearanceState::Appeared;
    Ptr old = center_;
    if (old) {
        if (shown)
            old->beginAppearanceTransition(false, false);
        old->view()->removeFromSuperview();
        if (shown)
            old->endAppearanceTransition();
        old->removeFromParentViewController();
    }
    center_ = center;
    addChildViewController(center_);
    if (isViewLoaded()) {
        center_->view()->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        if (shown)
            center_->beginAppearanceTransition(true, false);
        view()->addSubview(center_->view());
        // With the panel open, this puts the new centre at the shifted position and adds the
        // shield to it, so that closeLeft below slides it from there.
        placeCenter();
        if (shown)
            center_->endAppearanceTransition();
    }
    center_->didMoveToParentViewController(this);
    closeLeft(animated);
}

} // namespace platform
