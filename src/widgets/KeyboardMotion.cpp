/*
 * Turns keyboard notifications into movement of a bar, a page or a scroll offset. keepInSight
 * registers two observers that call liftPage, which measures the keyboard with endFrame and takes
 * its timing from duration; carryBar does the simpler move by the full keyboard height. Lifts are
 * set as whole transforms, not added to the last one, so repeated notifications do not pile up.
 */
#include "widgets/KeyboardMotion.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace hs {

using namespace platform;

double KeyboardMotion::duration(const Notification& notification)
{
    // Tests for the key and not its value, so a duration of 0 that was sent is not replaced by the
    // default.
    if (!jsonFind(notification.userInfo, Keyboard::kAnimationDurationKey))
        return Keyboard::kAnimationDuration;
    return jsonDouble(notification.userInfo, Keyboard::kAnimationDurationKey);
}

Rect KeyboardMotion::endFrame(const Notification& notification, const View& view)
{
    return view.convertRectFromView(Keyboard::frameFromUserInfo(notification.userInfo, Keyboard::kFrameEndKey), nullptr);
}

void KeyboardMotion::settleWithin(ScrollView& scroll)
{
    const Point offset = scroll.contentOffset(), least = scroll.minimumContentOffset(),
                most = scroll.maximumContentOffset();
    // std::clamp needs least to be no greater than most on both axes. With a range of 0 to 100, an
    // offset of 180 becomes 100.
    const Point settled{std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y)};
    if (!(settled == offset))
        scroll.setContentOffset(settled);
}

void KeyboardMotion::carryBar(const std::shared_ptr<View>& bar, const Notification& notification, bool shown)
{
    const double lift
        = shown ? Keyboard::frameFromUserInfo(notification.userInfo, Keyboard::kFrameEndKey).height() : 0;
    View::animate(duration(notification), [bar, lift] {
        bar->setTransform(lift > 0 ? AffineTransform::translation(0, -lift) : AffineTransform::identity());
    });
}

void KeyboardMotion::liftPage(
    const std::shared_ptr<View>& page, const View& field, const Notification& notification, bool shown)
{
    double lift = 0;
    if (shown) {
        // Where the keyboard ends as the page sees it, less the lift the page has already.
        const double lifted = -page->transform().ty;
        const double keyboardTop = endFrame(notification, *page).y() - lifted;
        // The field's frame is in its superview's coordinates, so the field should sit directly in
        // the page. A field ending at 500 with the keyboard top at 460 gives 500 + 8 - 460 = 48; a
        // field already clear gives 0.
        lift = std::max(0.0, field.frame().maxY() + 8 - keyboardTop);
    }
    // Its top goes past the window's on purpose, by the lift and no more: the
    // layout check (and a walk's shot) takes it as laid out so.
    page->setPastWindowAllowance(EdgeInsets{lift, 0, 0, 0});
    View::animate(duration(notification), [page, lift] {
        page->setTransform(lift > 0 ? AffineTransform::translation(0, -lift) : AffineTransform::identity());
    });
}

KeyboardMotion::Lift KeyboardMotion::keepInSight(const std::shared_ptr<View>& page, const std::shared_ptr<View>& field)
{
    // Weak pointers, so the stored observers do not keep the page or field alive.
    auto follow = [weakPage = std::weak_ptr<View>(page), weakField = std::weak_ptr<View>(field)](bool shown) {
        return [weakPage, weakField, shown](const Notification& notification) {
            auto page = weakPage.lock();
            auto field = weakField.lock();
            if (page && field)
                liftPage(page, *field, notification, shown);
        };
    };
    auto& center = NotificationCenter::defaultCenter();
    return {center.addObserver(Keyboard::kWillShowNotification, follow(true)),
        center.addObserver(Keyboard::kWillHideNotification, follow(false))};
}

} // namespace hs
