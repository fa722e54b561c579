#pragma once
// The box of a forwarded post on the second-generation board, as a row and the
// detail show it: near white with a thin grey border, the forwarded author in
// bold 16 and its time right-aligned on one line, the forwarded text (HTML,
// measured at kTextWidth by TalkText) under them. A row and the detail place the
// box and size its height; the box itself is the same on both.
#include "platform/ui/Geometry.h"

#include <memory>

namespace platform {
class Label;
class View;
class WebView;
} // namespace platform

namespace hs {

class TalkInfo;

class TalkForwardBox {
public:
    static constexpr double kWidth = 280;
    // The text's top: below the author's line.
    static constexpr double kTextTop = 25;
    static constexpr double kTextLeft = 4;
    static constexpr double kTextWidth = kWidth - 2 * kTextLeft;

    // A box at x, 0, kWidth wide and `height` high.
    explicit TalkForwardBox(double x, double height = 0);

    // The forwarded author, time and text of `post`; the text view takes the
    // measured height of the forwarded text.
    void show(const TalkInfo& post);

    const std::shared_ptr<platform::View>& view() const { return view_; }
    const std::shared_ptr<platform::Label>& userName() const { return userName_; }
    const std::shared_ptr<platform::Label>& time() const { return time_; }
    const std::shared_ptr<platform::WebView>& text() const { return text_; }

private:
    std::shared_ptr<platform::View> view_;
    std::shared_ptr<platform::Label> userName_;
    std::shared_ptr<platform::Label> time_;
    std::shared_ptr<platform::WebView> text_;
};

} // namespace hs
