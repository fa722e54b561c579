/*
 * Switches a text bar between a normal and a grown frame as its text changes. textViewDidChange()
 * saves both frames before growing and restores them on shrinking; isChange and reduce flip
 * together there and keep either step from running twice in a row.
 */
#include "widgets/CommentKeyboardView.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextMeasure.h"

namespace hs {

using namespace platform;

namespace {
constexpr double kCommentFontSize = 20;
}

CommentKeyboardView::CommentKeyboardView(const Rect& frame) : ImageView(frame)
{
    setUserInteractionEnabled(true);
    if (auto image = Image::named("input-bar-background"))
        setImage(image->resizable(EdgeInsets{19, 3, 19, 3}));
    initTextView(frame);
    sendButton = std::make_shared<Button>(ButtonType::System);
    sendButton->setTitle("发送");
    sendButton->addTarget(this, &CommentKeyboardView::onSend, ControlEvent::TouchUpInside);
    addSubview(sendButton);
}

void CommentKeyboardView::initTextView(const Rect& frame)
{
    textView = std::make_shared<TextView>();
    textView->setDelegate(self_.as<TextViewDelegate>(this));
    // Margins of 10 at each side: a bar 320 wide gives 300, which is also the width the text must
    // exceed before the bar grows.
    textViewWidth = frame.width() - 20;
    textView->setFrame(Rect(10, 4, textViewWidth, frame.height() - 8));
    textView->setBackgroundColor(Color::rgb255(233, 232, 250));
    textView->setFont(Font::systemFont(kCommentFontSize));
    addSubview(textView);
}

void CommentKeyboardView::onSend() { }

bool CommentKeyboardView::shouldChangeTextInRange(TextView& view, Utf16Range, const std::string& replacement)
{
    if (replacement != "\n")
        return true;
    // Holds the bar until the method returns, in case the delegate drops its last owner.
    auto keep = weak_from_this().lock();
    if (auto d = delegate.lock())
        d->keyBoardViewHide(*this, view);
    // Refusing the change keeps the line break out of the text.
    return false;
}

void CommentKeyboardView::textViewDidChange(TextView& view)
{
    const double w = TextMeasure::measure(view.text(), Font::systemFont(kCommentFontSize)).width;
    if (w > textViewWidth && !isChange) {
        originalKey = frame();
        const Rect bar = originalKey;
        // A bar at y 400 and 40 high moves to y 380 and becomes 80 high, so its bottom edge goes
        // from 440 to 460; its text view grows from 32 to 32 + 16 + 4 = 52.
        setFrame(Rect(bar.x(), bar.y() - bar.height() / 2, bar.width(), bar.height() * 2));
        originalText = textView->frame();
        const Rect t = originalText;
        textView->setFrame(Rect(t.x(), t.y(), t.width(), t.height() + t.height() / 2 + 4));
        isChange = true;
        reduce = true;
    }
    if (w <= textViewWidth && reduce) {
        setFrame(originalKey);
        textView->setFrame(originalText);
        isChange = false;
        reduce = false;
    }
}

} // namespace hs
