/*
 * Runs a chat input bar as a small state machine: inputType says whether the keyboard, the talk
 * button, the media panel or the emoji board is in use. The constructor builds all the parts, and
 * changeKeyboard() moves between the states by swapping the text view's input view, then tells the
 * delegate. Such a swap ends and restarts editing, so swapping_ marks the ends the bar causes
 * itself and textViewDidEndEditing() handles the others. Sending, recording and picking pictures
 * are left to the delegate, which is held weakly and may be gone.
 */
#include "widgets/ChatMessageInputView.h"

#include "widgets/EmojiManager.h"
#include "widgets/FieldLimit.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

namespace {

std::shared_ptr<Button> chatBarImageButton(
    const Rect& frame, const std::string& normal, const std::string& highlighted)
{
    auto button = std::make_shared<Button>(frame, ButtonType::Custom);
    button->setImage(Image::named(normal));
    button->setImage(Image::named(highlighted), ControlState::Highlighted);
    return button;
}

// A caption sized to its text, centred on x, its top at y.
std::shared_ptr<Label> chatBarCaption(const std::string& text, double centreX, double top)
{
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(Font::named("HelveticaNeue", 14));
    label->setTextColor(Color::black());
    label->setBackgroundColor(Color::clear());
    label->sizeToFit();
    Rect f = label->frame();
    // sizeToFit() has set the width by now: a caption 28 wide centred on 39 starts at 25.
    label->setFrame(Rect(centreX - f.width() / 2, top, f.width(), f.height()));
    return label;
}

} // namespace

ChatMessageInputView::ChatMessageInputView(const Rect& frame) : ImageView(frame)
{
    // The buttons and the text view are children of this image view, so it has to let touches in.
    setUserInteractionEnabled(true);
    if (auto image = Image::named("input-bar-flat"))
        setImage(image->resizable(EdgeInsets{2, 0, 0, 0}));

    voiceButton = chatBarImageButton(Rect(8, 5, 35, 35), "voice", "voice_HL");
    voiceButton->setAccessibilityIdentifier("voiceButton");
    voiceButton->addTarget(this, &ChatMessageInputView::changeKeyboard, ControlEvent::TouchUpInside);
    addSubview(voiceButton);

    textView = std::make_shared<RichTextView>(Rect(45, 5, 190, 30));
    textView->setBackgroundColor(Color::white());
    textView->layer().borderWidth = 1;
    textView->layer().borderColor = Color::gray();
    textView->layer().cornerRadius = 3;
    textView->setFont(Font::named("HelveticaNeue", 14));
    textView->setBounces(false);
    textView->setReturnKeyType(ReturnKeyType::Send);
    textView->setEnablesReturnKeyAutomatically(true);
    textView->setEmojiMapping(EmojiManager::sharedInstance().emojiTable());
    textView->setMaximumCount(kTextLimit);
    textView->setDelegate(self_.as<RichTextViewDelegate>(this));
    addSubview(textView);

    // Two points clear of the bar's top and foot, as the bar grows with its text.
    talkButton = std::make_shared<Button>(Rect(45, 2, 190, 36), ButtonType::Custom);
    // The insets of 9 keep the picture's corners unstretched as the button takes its size.
    for (auto [name, state] : {std::pair{"VoiceBtn_Black", ControlState::Normal},
             std::pair{"VoiceBtn_BlackHL", ControlState::Highlighted}})
        if (auto image = Image::named(name))
            talkButton->setBackgroundImage(image->resizable(EdgeInsets{9, 9, 9, 9}), state);
    talkButton->setTitle("按住说话");
    talkButton->setTitle("松开结束", ControlState::Highlighted);
    talkButton->setTitleColor(Color::darkGray());
    talkButton->setTitleColor(Color::darkGray(), ControlState::Highlighted);
    // The talk button lies over the text view's place and the two are swapped by alpha, never
    // removed. It starts hidden because the bar starts in the keyboard state.
    talkButton->setAlpha(0);
    talkButton->addTarget(this, &ChatMessageInputView::holdDownButtonTouchDown, ControlEvent::TouchDown);
    talkButton->addTarget(
        this, &ChatMessageInputView::holdDownButtonTouchUpOutside, ControlEvent::TouchUpOutside);
    talkButton->addTarget(
        this, &ChatMessageInputView::holdDownButtonTouchUpInside, ControlEvent::TouchUpInside);
    talkButton->addTarget(this, &ChatMessageInputView::holdDownDragOutside, ControlEvent::TouchDragExit);
    talkButton->addTarget(this, &ChatMessageInputView::holdDownDragInside, ControlEvent::TouchDragEnter);
    addSubview(talkButton);

    faceButton = chatBarImageButton(Rect(235, 4, 35, 35), "face", "face_HL");
    faceButton->setAccessibilityIdentifier("faceButton");
    faceButton->addTarget(this, &ChatMessageInputView::changeKeyboard, ControlEvent::TouchUpInside);
    addSubview(faceButton);

    multiMediabutton = chatBarImageButton(Rect(275, 4, 35, 35), "multiMedia", "multiMedia_HL");
    multiMediabutton->setAccessibilityIdentifier("multiMediaButton");
    multiMediabutton->addTarget(this, &ChatMessageInputView::changeKeyboard, ControlEvent::TouchUpInside);
    addSubview(multiMediabutton);

    // As the bar grows with its text, the buttons stay by its last line.
    for (const auto& button : {voiceButton, talkButton, faceButton, multiMediabutton})
        button->setAutoresizingMask(Autoresizing::FlexibleTopMargin);

    // The panel and the emoji board are not added to the bar; they appear only as the text view's
    // input view.
    buildMediaPanel();
    faceBoard = std::make_shared<FaceBoard>();
    faceBoard->delegate = self_.as<FaceBoardDelegate>(this);
    faceBoard->inputRichTextView = textView;
}

void ChatMessageInputView::buildMediaPanel()
{
    mediaPanel = std::make_shared<View>(Rect(0, 0, 320, 216));
    mediaPanel->setBackgroundColor(Color(0.9608, 0.9608, 0.9608, 1));
    auto photo = std::make_shared<Button>(Rect(5, 5, 70, 70), ButtonType::Custom);
    photo->setImage(Image::named("sharemore_pic"));
    photo->addTarget(this, &ChatMessageInputView::pickup, ControlEvent::TouchUpInside);
    mediaPanel->addSubview(photo);
    mediaPanel->addSubview(chatBarCaption("照片", 39, 77));
    auto camera = std::make_shared<Button>(Rect(75, 5, 70, 70), ButtonType::Custom);
    camera->setImage(Image::named("sharemore_video"));
    camera->addTarget(this, &ChatMessageInputView::snap, ControlEvent::TouchUpInside);
    mediaPanel->addSubview(camera);
    mediaPanel->addSubview(chatBarCaption("拍摄", 108, 77));
}

void ChatMessageInputView::setButtonImages(
    Button& button, const std::string& normal, const std::string& highlighted)
{
    button.setImage(Image::named(normal));
    button.setImage(Image::named(highlighted), ControlState::Highlighted);
}

void ChatMessageInputView::changeKeyboard(Control& sender)
{
    // A callback made from here may drop the last outside reference to the bar, and members are
    // still used after it, so the bar holds itself for the length of the call.
    auto keep = weak_from_this().lock();
    // Without this, resigning from the faces or media state would make textViewDidEndEditing()
    // reset the bar halfway through and tell the delegate of a state that is about to change.
    swapping_ = true;
    if (&sender == voiceButton.get()) {
        if (inputType == kInputVoice) {
            setButtonImages(*voiceButton, "voice", "voice_HL");
            textView->setAlpha(1);
            talkButton->setAlpha(0);
            // The text view may still hold a panel from before the voice state: going from faces
            // to voice leaves the emoji board set, and it must not come up in place of the keys.
            textView->setInputView(nullptr);
            textView->becomeFirstResponder();
            inputType = kInputKeyboard;
        } else {
            setButtonImages(*voiceButton, "keyborad", "keyborad_HL");
            textView->resignFirstResponder();
            textView->setAlpha(0);
            talkButton->setAlpha(1);
            inputType = kInputVoice;
        }
    } else if (&sender == faceButton.get()) {
        // Editing stops first, so that becomeFirstResponder() below brings up the new input view.
        textView->resignFirstResponder();
        // Only the keyboard state leads to the faces; from voice, media or the faces themselves
        // this button leads back to the keyboard.
        if (inputType == kInputKeyboard) {
            setButtonImages(*faceButton, "keyborad", "keyborad_HL");
            textView->setInputView(faceBoard);
            inputType = kInputFaces;
        } else {
            setButtonImages(*faceButton, "face", "face_HL");
            textView->setInputView(nullptr);
            // Coming from voice, the text view is transparent and the talk button shows, so both
            // are put back.
            textView->setAlpha(1);
            talkButton->setAlpha(0);
            inputType = kInputKeyboard;
        }
        textView->becomeFirstResponder();
    } else if (&sender == multiMediabutton.get() && inputType != kInputMedia) {
        textView->resignFirstResponder();
        textView->setInputView(mediaPanel);
        textView->becomeFirstResponder();
        inputType = kInputMedia;
    }
    // Lowered before the delegate is told, so if the delegate ends editing in answer, that counts
    // as a real end.
    swapping_ = false;
    // Told after each tap, even a second one on the multimedia button that changed nothing.
    tellChangeType();
}

void ChatMessageInputView::closeMediaPanel()
{
    // The panel goes down before the picker covers the screen, and the next tap
    // in the text brings the keys, not an empty panel.
    swapping_ = true;
    // With the flag up textViewDidEndEditing() does nothing, so the reset below happens once and
    // the delegate hears of one change.
    textView->resignFirstResponder();
    swapping_ = false;
    textView->setInputView(nullptr);
    inputType = kInputKeyboard;
    tellChangeType();
}

void ChatMessageInputView::tellChangeType()
{
    if (auto d = delegate.lock())
        d->chatmessageInputViewChangeType(*this, inputType);
}

void ChatMessageInputView::pickup()
{
    auto keep = weak_from_this().lock();
    // Without a delegate there is nobody to open a picker, so the panel stays up.
    if (auto d = delegate.lock()) {
        closeMediaPanel();
        d->chatmessageInputViewNeedPhotoType(*this, 0);
        inputType = kInputKeyboard;
    }
}

void ChatMessageInputView::snap()
{
    auto keep = weak_from_this().lock();
    if (auto d = delegate.lock()) {
        closeMediaPanel();
        d->chatmessageInputViewNeedPhotoType(*this, 1);
        inputType = kInputKeyboard;
    }
}

void ChatMessageInputView::holdDownButtonTouchDown()
{
    if (auto d = delegate.lock())
        d->didStartRecordingVoiceAction();
}

// Letting go off the button is told as a cancel, letting go on it as a finish. Drags across its
// edge in between are only passed on and change no state here.
void ChatMessageInputView::holdDownButtonTouchUpOutside()
{
    if (auto d = delegate.lock())
        d->didCancelRecordingVoiceAction();
}

void ChatMessageInputView::holdDownButtonTouchUpInside()
{
    if (auto d = delegate.lock())
        d->didFinishRecoingVoiceAction();
}

void ChatMessageInputView::holdDownDragOutside()
{
    if (auto d = delegate.lock())
        d->didDragOutsideAction();
}

void ChatMessageInputView::holdDownDragInside()
{
    if (auto d = delegate.lock())
        d->didDragInsideAction();
}

void ChatMessageInputView::onSend()
{
    auto keep = weak_from_this().lock();
    // The text goes out as it stands, and the bar does not clear it.
    if (auto d = delegate.lock())
        d->chatmessageInputViewSend(*this, textView->text());
}

void ChatMessageInputView::onCancel()
{
    if (auto d = delegate.lock())
        d->chatmessageInputViewWillCancelEditing(*this, textView->text());
}

void ChatMessageInputView::onAdd()
{
    inputType = inputType == kInputFaces ? kInputKeyboard : kInputFaces;
    tellChangeType();
}

void ChatMessageInputView::adjustTextViewHeightBy(double delta)
{
    // The delta is added to the present height and the top stays put: 30 with a delta of 16
    // becomes 46, and a negative delta shrinks it. The bar's own frame is not touched here.
    Rect f = textView->frame();
    textView->setFrame(Rect(f.x(), f.y(), f.width(), f.height() + delta));
    textView->setScrollEnabled(true);
}

void ChatMessageInputView::didSelectedEmonji(FaceBoard&, const std::string& code)
{
    textView->insertText(code);
}

void ChatMessageInputView::faceBoardDidTapBackSpace(FaceBoard&)
{
    textView->deleteBackward();
}

bool ChatMessageInputView::richTextViewShouldReturn(RichTextView&)
{
    onSend();
    return true;
}

void ChatMessageInputView::textViewDidEndEditing(TextView&)
{
    // In the keyboard state there is nothing to undo, and in the voice state the text view has
    // resigned on purpose and the bar must stay as it is. Only an open emoji board or media panel
    // needs the reset.
    if (swapping_ || (inputType != kInputFaces && inputType != kInputMedia))
        return;
    setButtonImages(*faceButton, "face", "face_HL");
    textView->setInputView(nullptr);
    inputType = kInputKeyboard;
    tellChangeType();
}

void ChatMessageInputView::richTextViewDidReachMaximumCount(RichTextView&)
{
    auto keep = weak_from_this().lock();
    // Said once for each text that stopped: the keys refused after it add nothing.
    if (const std::string text = textView->text(); text != saidFull_) {
        // The whole text is compared, not its length: deleting the last character and typing a
        // different one makes a new text, which is announced again, while typing the same one back
        // stays silent.
        saidFull_ = text;
        // The bar is only a low strip, so the message goes over its parent view when it has one.
        FieldLimit::say(kTooLong, superview() ? *superview() : *this);
    }
    // Unlike the message on screen, this is told each time the limit is hit, also for a text
    // already announced.
    if (auto d = delegate.lock())
        d->chatmessageInputViewMaxText(*this, textView->text());
}

} // namespace hs
