#pragma once
// Three ways to tell the user something over the current screen: the
// full-screen mask with spinner and caption, a text-only overlay in a view,
// and a small chat-style tip.
#include "platform/ui/View.h"

#include <string>

namespace hs {

class PubllicMaskViewHelper {
public:
    // The tag by which the mask is found again.
    static constexpr int kMaskTag = 171;

    // The text-only overlay in `superView` with `text` as its detail text, hidden
    // (animated) after `seconds`; 0 hides it at once.
    static void showTipViewWith(const std::string& text, platform::View& superView, int seconds);
    static void hideView(platform::View& view, bool animated);
    // The dimming mask with a spinner and the caption on the key window.
    static void showMaskViewIn(const std::string& caption);
    // Removes one mask (the first subview of the key window with the mask tag).
    static void hideMaskView();
    // The chat tip centred horizontally at the vertical position `centerY` of the
    // key window; it starts to fade half a second later. The duration is not used.
    static void showTipViewWith(const std::string& text, double centerY, double duration);
    // Fades the view out over 2 seconds, then removes it.
    static void removeCurrentTipView(const platform::View::Ptr& view);
};

} // namespace hs
