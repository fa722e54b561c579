#pragma once
// The text rules and the keyboard swap the feeds and the comments page share.
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class View;
}

namespace hs {

class FaceBoard;
class FaceBoardDelegate;
class MessageInputView;
class MessageInputViewDelegate;

class FeedInput {
public:
    // The text without U+2006 (six-per-em space), which moods and comments do not keep.
    static std::string withoutSixPerEmSpaces(std::string text);
    // The text with every emotion code ("(#...)", any case) written as `stand-in`,
    // as the comment rows measure it.
    static std::string emotionsAs(const std::string& text, const std::string& standIn);
    // True when the text is empty or holds only characters of `blanks`.
    static bool isBlank(const std::string& text, const char* blanks);
    // A comment bar at the bottom of `host` (its top edge follows the host's
    // height) with its emoji board, both telling `delegate`.
    template<class Delegate>
    static std::shared_ptr<MessageInputView> bottomBar(
        platform::View& host, const platform::Rect& frame, std::shared_ptr<FaceBoard>& board, std::weak_ptr<Delegate> delegate)
    {
        return makeBottomBar(host, frame, board, delegate, delegate);
    }
    // The text's content height a bar starts from, and the most it grows to.
    static constexpr double kTextHeightAtRest = 30;
    static constexpr double kTallestText = 96;
    // The bar grows upward (or shrinks back) by the change of its text's content
    // height since `previous`, within the two heights above, its text view with
    // it; returns the height it now follows.
    static double followTextHeight(const std::shared_ptr<MessageInputView>& bar, double previous);
    // A new bar to its text: one line of the font may need more than the text
    // view's first height, which the bar takes now, not at the first key. From
    // then on the screen follows the text with the height returned, across
    // appearances too (a kept text keeps its height).
    static double fitNewBar(const std::shared_ptr<MessageInputView>& bar)
    {
        return followTextHeight(bar, kTextHeightAtRest);
    }
    // Takes `sent` out of the bar once the service took it, leaving what was
    // typed on after it meanwhile (textLeftAfterSending), and fits the bar to
    // what is left (a text set by the program tells no one, so the change watch
    // does not see it); returns the height it now follows.
    static double takeSent(const std::shared_ptr<MessageInputView>& bar, const std::string& sent, double previous);
    // The bar's text takes the emoji board (faces) or the system keyboard, and the focus.
    static void switchInput(MessageInputView& bar, const std::shared_ptr<FaceBoard>& board, uint64_t inputType);

private:
    static std::shared_ptr<MessageInputView> makeBottomBar(platform::View& host, const platform::Rect& frame,
        std::shared_ptr<FaceBoard>& board, std::weak_ptr<MessageInputViewDelegate> barDelegate,
        std::weak_ptr<FaceBoardDelegate> boardDelegate);
};

} // namespace hs
