/*
 * Places and times the overlay. Changes to texts, mode, custom view or keyboard mark the layout as
 * stale, and layoutSubviews() then works out the box and its contents from scratch. show() and
 * hide() set the alpha straight away; an animated hide then waits kFadeDuration before done()
 * removes the overlay and tells the completion and the delegate. hideGeneration_ ties delayed
 * steps to the showing they were meant for: a callback whose captured value no longer matches does
 * nothing. The static helpers keep no list and search the view's subviews.
 */
#include "platform/ui/ProgressHud.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

namespace {
constexpr double kPadding = 4;
// Room between a message and the keys' top.
constexpr double kAboveKeys = 12;
}

ProgressHud::ProgressHud(const View& view) : View(view.bounds())
{
    setUp();
}

ProgressHud::ProgressHud(const Rect& frame) : View(frame)
{
    setUp();
}

void ProgressHud::setUp()
{
    setOpaque(false);
    // Invisible until show() raises the alpha.
    setAlpha(0);
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    indicator_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
    indicator_->startAnimating();
    addSubview(indicator_);
    label_ = std::make_shared<Label>();
    label_->setFont(Font::boldSystemFont(16));
    label_->setTextColor(Color::white());
    label_->setTextAlignment(TextAlignment::Center);
    addSubview(label_);
    detailsLabel_ = std::make_shared<Label>();
    detailsLabel_->setFont(Font::boldSystemFont(12));
    detailsLabel_->setTextColor(Color::white());
    detailsLabel_->setTextAlignment(TextAlignment::Center);
    detailsLabel_->setNumberOfLines(0);
    addSubview(detailsLabel_);
    // The callback captures a bare this, so the token is kept as a member and must not outlive the
    // overlay.
    keyboardMoves_ = NotificationCenter::defaultCenter().addObserver(
        Keyboard::kWillChangeFrameNotification, [this](const Notification&) { setNeedsLayout(); });
}

std::shared_ptr<ProgressHud> ProgressHud::showHUDAddedTo(View& view, bool animated)
{
    auto hud = std::make_shared<ProgressHud>(view);
    view.addSubview(hud);
    hud->show(animated);
    return hud;
}

std::vector<std::shared_ptr<ProgressHud>> ProgressHud::allHUDsForView(const View& view)
{
    std::vector<std::shared_ptr<ProgressHud>> out;
    // Looks at direct subviews only and keeps their order, so the last entry is the one
    // HUDForView() picks.
    for (auto& s : view.subviews())
        if (auto hud = std::dynamic_pointer_cast<ProgressHud>(s))
            out.push_back(hud);
    return out;
}

std::shared_ptr<ProgressHud> ProgressHud::HUDForView(const View& view)
{
    auto all = allHUDsForView(view);
    return all.empty() ? nullptr : all.back();
}

bool ProgressHud::hideHUDForView(View& view, bool animated)
{
    auto hud = HUDForView(view);
    if (!hud)
        return false;
    // Set before hide(), since an unanimated hide reaches done() at once and reads the flag there.
    // An overlay already fading ignores the second hide but is still removed when its fade ends.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

int ProgressHud::hideAllHUDsForView(View& view, bool animated)
{
    // A separate list of shared pointers, because an unanimated hide takes the overlay out of
    // view.subviews() while the loop runs. The count returned includes overlays that were already
    // hidden.
    auto all = allHUDsForView(view);
    for (auto& hud : all) {
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(animated);
    }
    return static_cast<int>(all.size());
}

void ProgressHud::setMode(HudMode mode)
{
    mode_ = mode;
    setNeedsLayout();
}

const std::string& ProgressHud::labelText() const
{
    return label_->text();
}

void ProgressHud::setLabelText(const std::string& text)
{
    label_->setText(text);
    setNeedsLayout();
}

const std::string& ProgressHud::detailsLabelText() const
{
    return detailsLabel_->text();
}

void ProgressHud::setDetailsLabelText(const std::string& text)
{
    detailsLabel_->setText(text);
    setNeedsLayout();
}

void ProgressHud::setCustomView(View::Ptr view)
{
    // An old custom view that has since moved to another parent is left there.
    if (customView_ && customView_->superview() == this)
        customView_->removeFromSuperview();
    customView_ = std::move(view);
    if (customView_)
        addSubview(customView_);
    setNeedsLayout();
}

void ProgressHud::show(bool)
{
    ++hideGeneration_; // a pending delayed hide no longer applies
    showing_ = true;
    setAlpha(1);
    setNeedsLayout();
}

void ProgressHud::hide(bool animated)
{
    // A second hide must not run done() again or restart the wait.
    if (!showing_)
        return;
    showing_ = false;
    setAlpha(0);
    // The wait needs shared ownership: the callback holds self so the overlay lives until done().
    // An overlay not owned by a shared_ptr finishes at once instead.
    auto self = std::static_pointer_cast<ProgressHud>(weak_from_this().lock());
    if (animated && self) {
        // Raising the counter also drops any delayed hide still pending; a show() during the fade
        // raises it again, so done() is skipped and the overlay stays.
        unsigned gen = ++hideGeneration_;
        Animator::after(kFadeDuration, [self, gen] {
            if (self->hideGeneration_ == gen)
                self->done();
        });
    } else {
        done();
    }
}

void ProgressHud::hide(bool animated, double afterDelay)
{
    auto life = lifeToken();
    std::weak_ptr<Responder> weak = weak_from_this();
    // Captured without raising it, so several delayed hides can be pending for one showing and the
    // earliest takes effect. The life token is checked before the counter is read, because this
    // may be gone by then.
    unsigned gen = hideGeneration_;
    RunLoop::main().postAfter(afterDelay < 0 ? 0 : afterDelay, [this, life, weak, gen, animated] {
        auto keep = weak.lock();
        if (life.lock() && hideGeneration_ == gen)
            hide(animated);
    });
}

void ProgressHud::done()
{
    // Leaving the superview may drop the last other reference, and members are still used below.
    auto keep = weak_from_this().lock();
    if (removeOnHide_)
        removeFromSuperview();
    if (completion_) {
        // Moved out and cleared before the call, so it runs once per setting and may itself
        // install a new completion.
        auto completion = std::move(completion_);
        completion_ = nullptr;
        completion();
    }
    if (auto d = delegate_.lock())
        d->hudWasHidden(*this);
}

void ProgressHud::layoutSubviews()
{
    // Follows the superview's present size; the box is then centred in these bounds.
    if (superview())
        setFrame(superview()->bounds());
    Rect b = bounds();
    // Two margins lie inside the box and two outside: with a width of 320 and a margin of 20 the
    // text gets 240, the box at most 280 for text, and 20 stays free on either side.
    double maxWidth = b.width() - 4 * margin_;
    View* top = nullptr;
    indicator_->setHidden(mode_ != HudMode::Indeterminate);
    if (customView_)
        customView_->setHidden(mode_ != HudMode::CustomView);
    if (mode_ == HudMode::Indeterminate)
        top = indicator_.get();
    else if (mode_ == HudMode::CustomView && customView_)
        top = customView_.get();
    // The top view's own frame gives its size, so a custom view must be sized by its owner. Other
    // modes leave top null and take no room for it.
    Size topSize = top ? top->frame().size : Size{};
    Size labelSize
        = label_->text().empty() ? Size{} : TextMeasure::measure(label_->text(), label_->font(), maxWidth, 1);
    labelSize.width = std::min(labelSize.width, maxWidth);
    Size detailSize = detailsLabel_->text().empty()
        ? Size{}
        : TextMeasure::measure(detailsLabel_->text(), detailsLabel_->font(), maxWidth, 0);
    label_->setHidden(label_->text().empty());
    detailsLabel_->setHidden(detailsLabel_->text().empty());

    // For example, a 40x40 spinner and a 100x20 label with margin 20 give a width of 100 + 40 =
    // 140 and a height of 40 + 20 + 40 + 4 = 104; square_ makes that 140x140.
    double width = std::max({topSize.width, labelSize.width, detailSize.width}) + 2 * margin_;
    double height = topSize.height + labelSize.height + detailSize.height + 2 * margin_;
    if (topSize.height > 0 && labelSize.height > 0)
        height += kPadding;
    if (detailSize.height > 0 && (labelSize.height > 0 || topSize.height > 0))
        height += kPadding;
    if (square_) {
        double side = std::max(width, height);
        width = height = side;
    }
    // The minimum is applied after the square and has the last word: 200x100 turns a 140x140 box
    // into 200x140.
    width = std::max(width, minSize_.width);
    height = std::max(height, minSize_.height);
    double boxY = b.y() + (b.height() - height) / 2 + yOffset_;
    // A message under the keys is never seen: the box stands above them
    // (within the view) while they are up.
    if (const double keysTop = Keyboard::sharedKeyboard().keysTopIn(*this) - kAboveKeys; boxY + height > keysTop)
        boxY = std::max(b.y(), keysTop - height);
    box_ = Rect(b.x() + (b.width() - width) / 2 + xOffset_, boxY, width, height);

    // Centres the stack in the final height, which may exceed its own. In the 140x140 example the
    // stack is 40 + 20 + 4 = 64 high, so it starts (140 - 64) / 2 = 38 below the box's top and the
    // label 44 below that. The gaps here must match those added to height above.
    double y = box_.y()
        + (height
              - (topSize.height + labelSize.height + detailSize.height
                  + ((topSize.height > 0 && labelSize.height > 0) ? kPadding : 0)
                  + ((detailSize.height > 0 && (labelSize.height > 0 || topSize.height > 0)) ? kPadding : 0)))
            / 2;
    if (top) {
        top->setFrame(Rect(box_.midX() - topSize.width / 2, y, topSize.width, topSize.height));
        y += topSize.height + (labelSize.height > 0 ? kPadding : 0);
    }
    label_->setFrame(Rect(box_.midX() - labelSize.width / 2, y, labelSize.width, labelSize.height));
    y += labelSize.height + (detailSize.height > 0 && (labelSize.height > 0 || top) ? kPadding : 0);
    detailsLabel_->setFrame(Rect(box_.midX() - detailSize.width / 2, y, detailSize.width, detailSize.height));
}

std::string ProgressHud::describeProperties() const
{
    // Indexed by the enum's value, so the order must follow HudMode and a new mode needs an entry
    // here.
    static const char* modes[] = {"spinner", "determinate", "annular", "custom", "text"};
    return std::string("mode=") + modes[static_cast<int>(mode_)] + (showing_ ? " showing" : " hidden")
        + " box=" + box_.toString();
}

} // namespace platform
