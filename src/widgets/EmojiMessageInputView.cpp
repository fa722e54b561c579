/*
 * Lays out a bar with a face/keyboard toggle and a send button and passes their taps to the
 * delegate. The bar keeps only the input mode; the text it hands over is read from the owner's
 * text view at the moment of the call.
 */
#include "widgets/EmojiMessageInputView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"

namespace hs {

using namespace platform;

EmojiMessageInputView::EmojiMessageInputView(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::gray());
    textPanel = std::make_shared<ImageView>(Rect(0, 0, frame.width(), 40));
    // The insets keep the picture's borders at their own size while its middle stretches to the
    // panel's width.
    if (auto image = Image::named("input-bar-background"))
        textPanel->setImage(image->resizable(EdgeInsets{19, 3, 19, 3}));
    addSubview(textPanel);

    faceButton = std::make_shared<Button>(Rect(5, 0, 35, 35), ButtonType::Custom);
    faceButton->setImage(Image::named("face"));
    faceButton->setImage(Image::named("face_HL"), ControlState::Highlighted);
    faceButton->setAccessibilityIdentifier("faceButton");
    faceButton->addTarget(this, &EmojiMessageInputView::changeKeyboard, ControlEvent::TouchUpInside);
    addSubview(faceButton);

    sendButton = std::make_shared<Button>(Rect(250, 2, 60, 30), ButtonType::Custom);
    sendButton->setImage(Image::named("send"));
    sendButton->setAccessibilityIdentifier("sendButton");
    sendButton->addTarget(this, &EmojiMessageInputView::onSend, ControlEvent::TouchUpInside);
    addSubview(sendButton);
}

std::optional<std::string> EmojiMessageInputView::currentText() const
{
    // No value means that no text view is set; a view without text still gives a string.
    if (!textView)
        return std::nullopt;
    return textView->text();
}

void EmojiMessageInputView::changeKeyboard()
{
    // The mode changes before the delegate is told, so both the argument and the bar's inputType
    // already hold the new one.
    if (inputType == kInputFaces) {
        inputType = kInputKeyboard;
        faceButton->setImage(Image::named("keyborad"));
        faceButton->setImage(Image::named("keyborad_HL"), ControlState::Highlighted);
    } else {
        inputType = kInputFaces;
        faceButton->setImage(Image::named("face"));
        faceButton->setImage(Image::named("face_HL"), ControlState::Highlighted);
    }
    // Keeps the bar alive through the call, since the delegate may drop the last other reference
    // to it.
    auto keep = weak_from_this().lock();
    if (auto d = delegate.lock())
        d->emojiMessageInputViewChangeType(*this, inputType);
}

void EmojiMessageInputView::onSend()
{
    auto keep = weak_from_this().lock();
    if (auto d = delegate.lock())
        d->emojiMessageInputViewSend(*this, currentText());
}

void EmojiMessageInputView::onCancel()
{
    if (auto d = delegate.lock())
        d->emojiMessageInputViewWillCancelEditing(*this, currentText());
}

} // namespace hs
