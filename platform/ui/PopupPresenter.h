#pragma once
// Shows a content view over a host view (the key window by default) above a
// dimming layer, centred or from the bottom edge. A tap on the dimming layer
// dismisses it when allowed. While shown the presenter keeps itself alive and
// is listed in shown() so tests can find it.
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Button;

enum class PopupPosition { Center, Bottom, Top };

class PopupPresenter : public std::enable_shared_from_this<PopupPresenter> {
public:
    static constexpr double kAnimationDuration = 0.25;

    explicit PopupPresenter(View::Ptr content);
    ~PopupPresenter();

    const View::Ptr& contentView() const { return content_; }
    // The dimming layer (a button over the whole host), while shown.
    const std::shared_ptr<Button>& dimmingView() const { return dimming_; }
    PopupPosition position() const { return position_; }
    void setPosition(PopupPosition p) { position_ = p; }
    // Top offset of the Top position (under a navigation bar: 64).
    void setTopOffset(double y) { topOffset_ = y; }
    double dimmingAlpha() const { return dimmingAlpha_; }
    void setDimmingAlpha(double a) { dimmingAlpha_ = a; }
    bool dismissesOnTapOutside() const { return tapOutside_; }
    void setDismissesOnTapOutside(bool on) { tapOutside_ = on; }
    void setDismissHandler(std::function<void()> handler) { onDismiss_ = std::move(handler); }

    // nullptr: the key window.
    void showIn(View* host = nullptr, bool animated = true);
    // The handler runs once the content has left (after the animation).
    void dismiss(bool animated = true);
    bool isShown() const { return shown_; }

    static std::vector<std::shared_ptr<PopupPresenter>> shown();
    // Takes every shown popup down at once, without running dismiss handlers
    // (tests' tear-down: a popup outlives the window it was shown over).
    static void dismissAll();

private:
    View::Ptr content_;
    std::shared_ptr<Button> dimming_;
    PopupPosition position_ = PopupPosition::Center;
    double topOffset_ = 0;
    double dimmingAlpha_ = 0.4;
    bool tapOutside_ = true;
    bool shown_ = false;
    std::function<void()> onDismiss_;
    std::shared_ptr<PopupPresenter> self_;
};

} // namespace platform
