#pragma once
// A comment bar around a plain multi-line text view. Once the whole text,
// measured on one line, is wider than the view, the bar doubles its height
// (growing upward by half); when the text fits again it shrinks back. It grows
// at most once. Return asks the delegate to hide the keyboard instead of
// breaking the line.
#include "platform/ui/ImageView.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TextView.h"

#include <memory>

namespace platform {
class Button;
}

namespace hs {

class CommentKeyboardView;

class CommentKeyboardViewDelegate {
public:
    virtual ~CommentKeyboardViewDelegate() = default;
    virtual void keyBoardViewHide(CommentKeyboardView&, platform::TextView&) { }
};

class CommentKeyboardView : public platform::ImageView, public platform::TextViewDelegate {
public:
    explicit CommentKeyboardView(const platform::Rect& frame);

    std::shared_ptr<platform::TextView> textView;
    std::weak_ptr<CommentKeyboardViewDelegate> delegate;
    double textViewWidth = 0;
    // Made with no frame, so it shows nowhere; its action does nothing.
    std::shared_ptr<platform::Button> sendButton;
    bool isChange = false;
    bool reduce = false;
    platform::Rect originalKey;
    platform::Rect originalText;

    void initTextView(const platform::Rect& frame);
    void onSend();

    bool shouldChangeTextInRange(
        platform::TextView&, platform::Utf16Range range, const std::string& replacement) override;
    void textViewDidChange(platform::TextView&) override;

private:
    platform::SelfDelegate self_;
};

} // namespace hs
