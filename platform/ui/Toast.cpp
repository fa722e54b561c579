/*
 * Builds a toast, sizes it to its text within its parent, and takes it away in two timed steps:
 * alpha to 0, then removal from the parent. The timers hold the toast weakly, so one that is
 * already gone is left alone. Its place depends on the parent's bounds and the keyboard, so it
 * lays out again when the keyboard's frame is about to change.
 */
#include "platform/ui/Toast.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace platform {

namespace {
constexpr double kToastPadding = 10;
}

Toast::Toast(const std::string& text, ToastPosition position) : position_(position)
{
    setUserInteractionEnabled(false);
    setBackgroundColor(Color(0, 0, 0, 0.7));
    layer().cornerRadius = 5;
    label_ = std::make_shared<Label>();
    label_->setText(text);
    label_->setFont(Font::systemFont(14));
    label_->setTextColor(Color::white());
    label_->setNumberOfLines(0);
    label_->setTextAlignment(TextAlignment::Center);
    addSubview(label_);
    keyboardMoves_ = NotificationCenter::defaultCenter().addObserver(
        Keyboard::kWillChangeFrameNotification, [this](const Notification&) { setNeedsLayout(); });
}

const std::string& Toast::text() const
{
    return label_->text();
}

std::shared_ptr<Toast> Toast::show(
    const std::string& text, View& view, double duration, ToastPosition position)
{
    auto toast = std::make_shared<Toast>(text, position);
    view.addSubview(toast);
    // Laid out at once, and only after addSubview, because layoutSubviews returns early without a
    // parent.
    toast->layoutSubviews();
    std::weak_ptr<Responder> weak = toast->weak_from_this();
    RunLoop::main().postAfter(duration, [weak] {
        auto t = std::static_pointer_cast<Toast>(weak.lock());
        if (!t || !t->showing_)
            return;
        // From here isShowing() is false, though toastsOn still lists the toast until the removal
        // kFadeDuration later.
        t->showing_ = false;
        t->setAlpha(0);
        Animator::after(kFadeDuration, [weak] {
            if (auto gone = weak.lock())
                static_cast<Toast*>(gone.get())->removeFromSuperview();
        });
    });
    return toast;
}

std::vector<std::shared_ptr<Toast>> Toast::toastsOn(const View& view)
{
    std::vector<std::shared_ptr<Toast>> out;
    for (auto& s : view.subviews())
        if (auto t = std::dynamic_pointer_cast<Toast>(s))
            out.push_back(t);
    return out;
}

void Toast::layoutSubviews()
{
    View* parent = superview();
    if (!parent)
        return;
    Rect pb = parent->bounds();
    double maxWidth = pb.width() - 60;
    // In a parent 320 wide, maxWidth is 260 and the text wraps at 240, which leaves at least 30
    // free on each side of the box.
    Size s = TextMeasure::measure(label_->text(), label_->font(), maxWidth - 2 * kToastPadding, 0);
    double w = s.width + 2 * kToastPadding, h = s.height + 2 * kToastPadding;
    // With a parent 480 tall and h = 40, a bottom toast gets y = 480 - 60 - 40 = 380. If the keys
    // then start at 264, keysTop is 254, the toast's foot at 420 is below it, and y becomes 214,
    // but never less than the parent's top.
    double y = position_ == ToastPosition::Top ? pb.y() + kEdgeDistance
        : position_ == ToastPosition::Center   ? pb.y() + (pb.height() - h) / 2
                                               : pb.maxY() - kEdgeDistance - h;
    // A toast under the keys is never seen: it stands above them while they are up.
    if (const double keysTop = Keyboard::sharedKeyboard().keysTopIn(*parent) - kToastPadding; y + h > keysTop)
        y = std::max(pb.y(), keysTop - h);
    setFrame(Rect(pb.x() + (pb.width() - w) / 2, y, w, h));
    label_->setFrame(Rect(kToastPadding, kToastPadding, s.width, s.height));
}

} // namespace platform
