/*
 * Puts a dimming button and then the content into a host view, and takes both out again. showIn()
 * stores a reference to the presenter in self_, which keeps it alive while shown, and enters it
 * weakly in a process-wide list that shown() and dismissAll() read. dismiss() removes the views at
 * once and moves self_ and the handler into a delayed completion. shown_ guards both, so a
 * repeated call does nothing.
 */
#include "platform/ui/PopupPresenter.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {
std::vector<std::weak_ptr<PopupPresenter>>& openPresenters()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::vector<std::weak_ptr<PopupPresenter>>& list = *new std::vector<std::weak_ptr<PopupPresenter>>;
    return list;
}
} // namespace

PopupPresenter::PopupPresenter(View::Ptr content) : content_(std::move(content)) { }

PopupPresenter::~PopupPresenter()
{
    if (dimming_)
        dimming_->removeFromSuperview();
    if (content_ && shown_)
        content_->removeFromSuperview();
}

std::vector<std::shared_ptr<PopupPresenter>> PopupPresenter::shown()
{
    std::vector<std::shared_ptr<PopupPresenter>> out;
    auto& list = openPresenters();
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& w) { return w.expired(); }), list.end());
    // A presenter can outlive its dismissal, so a live entry is not enough and shown_ is tested
    // too.
    for (auto& w : list)
        if (auto p = w.lock(); p && p->shown_)
            out.push_back(p);
    return out;
}

void PopupPresenter::dismissAll()
{
    for (auto& p : shown()) {
        p->onDismiss_ = nullptr;
        p->dismiss(false);
    }
}

void PopupPresenter::showIn(View* host, bool)
{
    if (shown_ || !content_)
        return;
    std::shared_ptr<View> keepHost;
    if (!host) {
        keepHost = Application::sharedApplication().keyWindow();
        host = keepHost.get();
    }
    if (!host)
        return;
    // The presenter must already be owned by a shared_ptr; otherwise shared_from_this() throws.
    self_ = shared_from_this();
    shown_ = true;
    openPresenters().push_back(self_);
    Rect b = host->bounds();
    dimming_ = std::make_shared<Button>(ButtonType::Custom);
    dimming_->setAccessibilityIdentifier("popupDimming");
    dimming_->setBackgroundColor(Color(0, 0, 0, dimmingAlpha_));
    // With the Top position the strip above the offset is left undimmed: offset 64 in a host 480
    // high dims 64 to 480, and the content starts at 64.
    double top = position_ == PopupPosition::Top ? topOffset_ : 0;
    dimming_->setFrame(Rect(b.x(), b.y() + top, b.width(), b.height() - top));
    // The presenter owns the button and the button its action, so a strong capture would be a
    // cycle.
    std::weak_ptr<PopupPresenter> weak = self_;
    dimming_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto p = weak.lock(); p && p->tapOutside_)
            p->dismiss(true);
    });
    host->addSubview(dimming_);
    // The content keeps its own size; only its origin is worked out here, so it must be sized
    // before it is shown.
    Size s = content_->bounds().size;
    Rect f;
    switch (position_) {
    case PopupPosition::Center:
        f = Rect(b.x() + (b.width() - s.width) / 2, b.y() + (b.height() - s.height) / 2, s.width, s.height);
        break;
    case PopupPosition::Bottom:
        f = Rect(b.x() + (b.width() - s.width) / 2, b.maxY() - s.height, s.width, s.height);
        break;
    case PopupPosition::Top:
        f = Rect(b.x() + (b.width() - s.width) / 2, b.y() + top, s.width, s.height);
        break;
    }
    content_->setFrame(f);
    host->addSubview(content_);
}

void PopupPresenter::dismiss(bool animated)
{
    if (!shown_)
        return;
    // Cleared first, so that a further dismiss() returns early and cannot queue a second
    // completion.
    shown_ = false;
    // From here the completion alone keeps the presenter and its dismiss
    // handler (which may hold the presenter's owner), so a completion that is
    // dropped unrun (a test's end) frees them too.
    auto keep = std::move(self_);
    auto handler = std::move(onDismiss_);
    if (dimming_)
        dimming_->removeFromSuperview();
    dimming_.reset();
    content_->removeFromSuperview();
    Animator::after(animated ? kAnimationDuration : 0, [keep, handler = std::move(handler)] {
        if (handler)
            handler();
    });
}

} // namespace platform
