/*
 * Builds and removes short-lived views over the current screen. The mask stays until
 * hideMaskView() or a touch takes it away and is found again by its tag, so no pointer to it is
 * kept here. The chat tip runs by itself: shown, then faded by a delayed call, then detached. The
 * mask and the chat tip need a key window and do nothing without one.
 */
#include "core/PubllicMaskViewHelper.h"

#include "core/MaskView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"

namespace hs {

using namespace platform;

void PubllicMaskViewHelper::showTipViewWith(const std::string& text, View& superView, int seconds)
{
    auto hud = ProgressHud::showHUDAddedTo(superView, true);
    hud->setMode(HudMode::Text);
    hud->setDetailsLabelText(text);
    hud->setMargin(10);
    hud->setYOffset(0);
    // Each call adds a new overlay, so hiding has to detach it too, or hidden ones would pile up
    // in `superView`.
    hud->setRemoveFromSuperViewOnHide(true);
    // A negative count is treated like 0: hidden with no delay, yet still animated.
    if (seconds <= 0)
        hud->hide(true);
    else
        hud->hide(true, seconds);
}

void PubllicMaskViewHelper::hideView(View& view, bool animated)
{
    ProgressHud::hideHUDForView(view, animated);
}

void PubllicMaskViewHelper::showMaskViewIn(const std::string& caption)
{
    auto window = Application::sharedApplication().keyWindow();
    if (!window)
        return;
    Rect screen = Screen::mainScreen().bounds();
    auto mask = std::make_shared<MaskView>(screen);
    mask->setTag(kMaskTag);
    window->addSubview(mask);

    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
    // Centres the 40-point spinner: on a 320 by 480 screen it sits at (140, 220), and the caption
    // starts right below it at y 260.
    double x = (screen.width() - 40) / 2, y = (screen.height() - 40) / 2;
    spinner->setFrame(Rect(x, y, 40, 40));
    mask->addSubview(spinner);
    spinner->startAnimating();

    auto label = std::make_shared<Label>(Rect(0, y + 40, screen.width(), 30));
    label->setBackgroundColor(Color::clear());
    label->setTextColor(Color::white());
    label->setFont(Font::systemFont(20));
    label->setTextAlignment(TextAlignment::Center);
    label->setText(caption);
    mask->addSubview(label);
}

void PubllicMaskViewHelper::hideMaskView()
{
    auto window = Application::sharedApplication().keyWindow();
    if (!window)
        return;
    // A touch may already have removed the mask; then no tag matches and nothing happens.
    for (auto& sub : window->subviews()) {
        if (sub->tag() == kMaskTag) {
            sub->removeFromSuperview();
            // Stops at once, since the removal may change the list being walked. Masks shown twice
            // therefore need two calls.
            return;
        }
    }
}

void PubllicMaskViewHelper::showTipViewWith(const std::string& text, double centerY, double)
{
    auto window = Application::sharedApplication().keyWindow();
    if (!window)
        return;
    Font font = Font::systemFont(16);
    Size measured = TextMeasure::measure(text, font, 0, 1);
    Size size{measured.width, 20};
    double screenWidth = Screen::mainScreen().bounds().width();
    auto tip = std::make_shared<ImageView>(Image::named("sms_contact_item_bg"));
    // `centerY` is the middle of the tip, not its top: text 100 wide on a 320-wide screen with
    // `centerY` 200 gives the origin (110, 190).
    tip->setFrame(Rect((screenWidth - size.width) / 2, centerY - size.height / 2, size.width, size.height));
    tip->setBackgroundColor(Color::clear());
    auto label = std::make_shared<Label>(Rect(0, 0, size.width, size.height));
    label->setText(text);
    label->setTextColor(Color::black());
    label->setFont(font);
    label->setTextAlignment(TextAlignment::Center);
    tip->addSubview(label);
    window->addSubview(tip);
    // The delayed call holds only a weak reference, so it does not keep the tip alive; if the tip
    // is gone by then, the fade is skipped.
    std::weak_ptr<Responder> weak = tip->weak_from_this();
    RunLoop::main().postAfter(0.5, [weak] {
        if (auto v = std::static_pointer_cast<View>(weak.lock()))
            removeCurrentTipView(v);
    });
}

void PubllicMaskViewHelper::removeCurrentTipView(const View::Ptr& view)
{
    if (!view)
        return;
    // The completion step also holds the view weakly and does nothing if it no longer exists. For
    // a chat tip, removal comes about 2.5 seconds after showing: 0.5 of waiting and 2 of fading.
    std::weak_ptr<Responder> weak = view->weak_from_this();
    View::animate(
        2.0, [view] { view->setAlpha(0); },
        [weak](bool) {
            if (auto v = std::static_pointer_cast<View>(weak.lock()))
                v->removeFromSuperview();
        });
}

} // namespace hs
