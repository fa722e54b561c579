/*
 * Runs an alert dialog from building to closing. make() creates the dialog view, and the container
 * and button setters rebuild its contents through layoutDialog(). show() hands the dialog to a
 * presenter, starts listening to the keyboard and enters the alert in a shared list of weak
 * references; close() undoes these and then runs the close handler. Keyboard moves change the
 * dialog's y and shaking changes its x, so the two can overlap.
 */
#include "platform/ui/CustomAlertView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/Screen.h"

#include <algorithm>

#include <utility>

namespace platform {

namespace {
// The list holds weak references, so being on it does not keep an alert alive. Expired entries are
// purged by show() and close().
std::vector<std::weak_ptr<CustomAlertView>>& openAlerts()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::vector<std::weak_ptr<CustomAlertView>>& list
        = *new std::vector<std::weak_ptr<CustomAlertView>>;
    return list;
}
const Color kLine(0.78, 0.78, 0.8);
const Color kButtonText(0.0, 0.48, 1.0);
} // namespace

std::shared_ptr<CustomAlertView> CustomAlertView::make()
{
    // The constructor is private, so std::make_shared cannot reach it.
    auto alert = std::shared_ptr<CustomAlertView>(new CustomAlertView());
    alert->dialog_ = std::make_shared<View>(Rect(0, 0, 290, 230));
    alert->dialog_->setBackgroundColor(Color(0.96, 0.96, 0.97));
    alert->dialog_->layer().cornerRadius = 7;
    alert->dialog_->layer().borderWidth = 0.5;
    alert->dialog_->layer().borderColor = Color(0.7, 0.7, 0.72);
    alert->dialog_->setClipsToBounds(true);
    alert->dialog_->setAccessibilityIdentifier("customAlert");
    // Has to come after the dialog exists, because the buttons are added to it, and after the
    // shared pointer exists, because the button actions take a weak reference to the alert.
    alert->setButtonTitles({"关闭"});
    return alert;
}

CustomAlertView::~CustomAlertView() = default;

void CustomAlertView::setContainerView(View::Ptr container)
{
    if (container_)
        container_->removeFromSuperview();
    container_ = std::move(container);
    layoutDialog();
}

void CustomAlertView::setButtonTitles(std::vector<std::string> titles)
{
    titles_ = std::move(titles);
    for (auto& b : buttons_)
        b->removeFromSuperview();
    for (auto& l : lines_)
        l->removeFromSuperview();
    buttons_.clear();
    lines_.clear();
    for (size_t i = 0; i < titles_.size(); ++i) {
        auto button = std::make_shared<Button>(ButtonType::Custom);
        button->setTitle(titles_[i]);
        button->setTitleColor(kButtonText);
        button->setTitleColor(Color(0.2, 0.2, 0.2, 0.5), ControlState::Highlighted);
        button->titleLabel()->setFont(i == 0 ? Font::boldSystemFont(16) : Font::systemFont(16));
        button->setTag(static_cast<int>(i));
        // The alert owns its buttons, so a strong reference in their actions would form a cycle
        // that keeps it alive.
        std::weak_ptr<CustomAlertView> weak = weak_from_this();
        int index = static_cast<int>(i);
        button->addAction(ControlEvent::TouchUpInside, [weak, index](Control&) {
            auto self = weak.lock();
            if (!self)
                return;
            // A handler replaces the default closing, so it has to call close() itself if the
            // button should end the alert.
            if (self->onButton_)
                self->onButton_(*self, index);
            else
                self->close();
        });
        buttons_.push_back(button);
        dialog_->addSubview(button);
    }
    layoutDialog();
}

void CustomAlertView::layoutDialog()
{
    // Without a container the content counts as 290 by 180; with a row of buttons 50 high the
    // dialog becomes 290 by 230.
    Size content = container_ ? container_->bounds().size : Size(290, 180);
    double buttonsHeight = buttons_.empty() ? 0 : kButtonHeight;
    dialog_->setBounds(Rect(0, 0, content.width, content.height + buttonsHeight));
    if (container_) {
        container_->setFrame(Rect(0, 0, content.width, content.height));
        if (container_->superview() != dialog_.get())
            dialog_->insertSubview(container_, 0);
    }
    for (auto& l : lines_)
        l->removeFromSuperview();
    lines_.clear();
    if (buttons_.empty())
        return;
    auto line = std::make_shared<View>(Rect(0, content.height, content.width, 0.5));
    line->setBackgroundColor(kLine);
    lines_.push_back(line);
    // The buttons share the width equally: two in a 290 point dialog get 145 each, with an upright
    // line at x = 145.
    double w = content.width / static_cast<double>(buttons_.size());
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setFrame(Rect(w * static_cast<double>(i), content.height, w, kButtonHeight));
        if (i > 0) {
            auto v = std::make_shared<View>(
                Rect(w * static_cast<double>(i), content.height, 0.5, kButtonHeight));
            v->setBackgroundColor(kLine);
            lines_.push_back(v);
        }
    }
    // Added after the buttons, so the lines are drawn over their edges.
    for (auto& l : lines_)
        dialog_->addSubview(l);
}

void CustomAlertView::show()
{
    if (isShown())
        return;
    layoutDialog();
    presenter_ = std::make_shared<PopupPresenter>(dialog_);
    presenter_->setDismissesOnTapOutside(false);
    presenter_->setDimmingAlpha(0.4);
    auto self = shared_from_this();
    // Alive while shown: the presenter's dismissal handler holds it.
    presenter_->setDismissHandler([self] {});
    presenter_->showIn(nullptr);
    lift_ = 0;
    std::weak_ptr<CustomAlertView> weak = self;
    auto moved = [weak](const Notification& n) {
        if (auto s = weak.lock())
            s->keyboardMoved(n);
    };
    keyboardWillShow_
        = NotificationCenter::defaultCenter().addObserver(Keyboard::kWillShowNotification, moved);
    keyboardWillHide_
        = NotificationCenter::defaultCenter().addObserver(Keyboard::kWillHideNotification, moved);
    auto& list = openAlerts();
    std::erase_if(list, [](auto& w) { return w.expired(); });
    list.push_back(self);
    // The keyboard may already be up, in which case no show notification is due. One is made up
    // here; its x, width and height are zero because keyboardMoved() uses just the top edge.
    if (Keyboard::sharedKeyboard().isVisible())
        keyboardMoved(Notification{Keyboard::kWillShowNotification, {},
            Json{{Keyboard::kFrameEndKey,
                {{"x", 0}, {"y", Keyboard::sharedKeyboard().frame().y()}, {"width", 0}, {"height", 0}}}}});
}

// The dialog rises so its bottom stays 10 points above the keyboard, and comes back down after.
void CustomAlertView::keyboardMoved(const Notification& n)
{
    if (!isShown())
        return;
    double lift = 0;
    if (n.name == Keyboard::kWillShowNotification) {
        Rect end = Keyboard::frameFromUserInfo(n.userInfo, Keyboard::kFrameEndKey);
        // Adding the current lift back gives the bottom edge at rest. With that at 400 and the
        // keyboard's top at 350, the lift is 400 - 340 = 60. A repeated notification finds 340 +
        // 60 = 400 again and moves nothing.
        double bottom = dialog_->frame().maxY() + lift_;
        lift = std::max(0.0, bottom - (end.y() - 10));
        // Caps the rise so that the dialog's top does not go above the status bar's lower edge,
        // even if the keyboard then covers part of it.
        lift = std::min(lift, std::max(0.0, dialog_->frame().y() + lift_ - Screen::kStatusBarHeight));
    }
    if (lift == lift_)
        return;
    Point c = dialog_->center();
    // Moves by the change in lift, as y grows downward: from 0 to 60 gives -60, which is up, and
    // hiding the keyboard gives +60.
    double delta = lift_ - lift;
    lift_ = lift;
    View::animate(
        Keyboard::kAnimationDuration, [this, c, delta] { dialog_->setCenter(Point(c.x, c.y + delta)); });
}

void CustomAlertView::close()
{
    if (!presenter_)
        return;
    // The presenter's dismissal handler may hold the last reference, so this one keeps the alert
    // alive until the close handler has run.
    auto keep = shared_from_this();
    keyboardWillShow_ = {};
    keyboardWillHide_ = {};
    presenter_->dismiss(true);
    presenter_.reset();
    std::erase_if(openAlerts(), [this](auto& w) {
        auto p = w.lock();
        return !p || p.get() == this;
    });
    // Emptied before the call, so the handler runs once even if it calls close() again, and it may
    // set a new one.
    if (auto closed = std::exchange(onClose_, nullptr))
        closed();
}

bool CustomAlertView::isShown() const
{
    return presenter_ && presenter_->isShown();
}

void CustomAlertView::shake(std::function<void()> done)
{
    // A shake that cannot start still runs `done` at once, so a caller waiting for it can go on.
    if (shaking_ || !isShown()) {
        if (done)
            done();
        return;
    }
    shaking_ = true;
    shakeStep(0, dialog_->center().x, std::move(done));
}

// Each step animates to one offset and starts the next from its completion. With the centre at 160
// the dialog goes to 140, 180, 140 and back to 160.
void CustomAlertView::shakeStep(int step, double homeX, std::function<void()> done)
{
    static constexpr double offsets[] = {-kShakeDistance, kShakeDistance, -kShakeDistance, 0};
    if (step >= 4) {
        // Cleared first, so that `done` may start another shake.
        shaking_ = false;
        if (done)
            done();
        return;
    }
    std::weak_ptr<CustomAlertView> weak = weak_from_this();
    double x = homeX + offsets[step];
    View::animate(
        kShakeStep,
        [this, x] {
            // Reads y afresh at each step, so a keyboard lift that happens during the shake is
            // kept.
            Point c = dialog_->center();
            dialog_->setCenter(Point(x, c.y));
        },
        [weak, step, homeX, done](bool) {
            if (auto self = weak.lock())
                self->shakeStep(step + 1, homeX, done);
        });
}

// Locks each entry and leaves out alerts that are gone or not on screen. The returned pointers
// keep their alerts alive for as long as the caller holds them.
std::vector<std::shared_ptr<CustomAlertView>> CustomAlertView::visibleAlerts()
{
    std::vector<std::shared_ptr<CustomAlertView>> out;
    for (auto& w : openAlerts())
        if (auto a = w.lock(); a && a->isShown())
            out.push_back(a);
    return out;
}

} // namespace platform
