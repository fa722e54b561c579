/*
 * Slides a whole screen view so that the field being edited clears the keyboard. The field's
 * bottom edge has to be set first, because keyboardShow and keyboardStaysUp both turn the kept
 * fieldBottom_ into a shift through moveUp. That shift is an absolute translation, so repeated
 * calls replace it instead of adding up, and keyboardHide ends it with the identity transform.
 */
#include "activity/FormKeyboardLift.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"

namespace hs {

namespace {

double formKeyboardDuration(const platform::Notification& notification)
{
    // The key is looked for first, so that a missing duration is told apart from a stored 0.
    if (!platform::jsonFind(notification.userInfo, platform::Keyboard::kAnimationDurationKey))
        return platform::Keyboard::kAnimationDuration;
    return platform::jsonDouble(notification.userInfo, platform::Keyboard::kAnimationDurationKey);
}

} // namespace

void FormKeyboardLift::fieldWillEdit(const platform::View& field, const platform::ScrollView& form)
{
    fieldBottom_ = static_cast<int32_t>(field.frame().y() - form.contentOffset().y + field.frame().height());
}

int32_t FormKeyboardLift::offset(double viewHeight, double keyboardHeight, int32_t fieldBottom)
{
    // A 568-point view, a 216-point keyboard and a field bottom of 400 give -48; a field bottom of
    // 300 gives 52, which means the field is already clear.
    return static_cast<int32_t>(viewHeight - keyboardHeight - fieldBottom);
}

void FormKeyboardLift::keyboardShow(platform::View& screenView, const platform::Notification& notification) const
{
    moveUp(screenView,
        platform::Keyboard::frameFromUserInfo(notification.userInfo, platform::Keyboard::kFrameEndKey)
            .height(),
        formKeyboardDuration(notification));
}

void FormKeyboardLift::keyboardStaysUp(platform::View& screenView) const
{
    const auto& keyboard = platform::Keyboard::sharedKeyboard();
    if (keyboard.isVisible())
        moveUp(screenView, keyboard.frame().height(), platform::Keyboard::kAnimationDuration);
}

void FormKeyboardLift::moveUp(platform::View& screenView, double keyboardHeight, double duration) const
{
    const int32_t d = offset(screenView.frame().height(), keyboardHeight, fieldBottom_);
    if (d > 0)
        return;
    auto* view = &screenView;
    platform::View::animate(
        duration, [view, d] { view->setTransform(platform::AffineTransform::translation(0, d)); });
}

void FormKeyboardLift::keyboardHide(platform::View& screenView, const platform::Notification& notification) const
{
    auto* view = &screenView;
    platform::View::animate(formKeyboardDuration(notification),
        [view] { view->setTransform(platform::AffineTransform::identity()); });
}

} // namespace hs
