/*
 * Lays out the bar in fixed points and turns taps and text view events into delegate calls. Both
 * constructors share the set-up of the background, text view and face button, then place their own
 * buttons. A tap reaches a handler here, which locks the weak delegate and passes on the text or
 * the input type; with no delegate left, the report is dropped. The input type is the state the
 * toggles share, and it changes before the delegate hears of it.
 */
#include "widgets/MessageInputView.h"

#include "widgets/EmojiManager.h"
#include "widgets/FieldLimit.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

namespace {

std::shared_ptr<Button> messageBarImageButton(const Rect& frame, const std::string& background)
{
    auto button = std::make_shared<Button>(frame, ButtonType::Custom);
    button->setBackgroundImage(Image::named(background));
    return button;
}

std::shared_ptr<Label> messageBarCaption(const Rect& frame, const std::string& text)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(14));
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

} // namespace

// The row is fixed: text from 5 to 195, face button from 200 to 235, send button from 250 to 310.
// The frame's width doesn't move any of them.
MessageInputView::MessageInputView(const Rect& frame) : ImageView(frame)
{
    setUpBar();
    faceButton = makeFaceButton(Rect(200, 5, 35, 35));
    addSubview(faceButton);
    setUpTextView(Rect(5, 5, 190, 30));
    sendButton = std::make_shared<Button>(Rect(250, 5, 60, 30), ButtonType::Custom);
    sendButton->setBackgroundImage(Image::named("rightIconBg.png"));
    sendButton->setTitle("发送");
    sendButton->setTitleColor(Color::white());
    sendButton->titleLabel()->setFont(Font::systemFont(14));
    sendButton->addTarget(this, &MessageInputView::onSend, ControlEvent::TouchUpInside);
    addSubview(sendButton);
}

// The empty Media argument only tells this constructor apart from the public one with the same
// frame.
MessageInputView::MessageInputView(const Rect& frame, Media) : ImageView(frame)
{
    isMediaType = true;
    setUpBar();
    auto line = getLineView();
    // Replaces the frame getLineView gave, putting the line at 40, between the input row and the
    // panel whose buttons start at 56.
    line->setFrame(Rect(0, 40, frame.width(), 1));
    addSubview(line);
    faceButton = makeFaceButton(Rect(230, 3, 35, 35));
    addSubview(faceButton);
    setUpTextView(Rect(5, 5, 220, 30));
    addMediaButton = messageBarImageButton(Rect(270, 5, 30, 30), "addmore_dt.png");
    addMediaButton->addTarget(this, &MessageInputView::showMedia, ControlEvent::TouchUpInside);
    addSubview(addMediaButton);
    sendButton = std::make_shared<Button>(Rect(265, 5, 50, 30), ButtonType::Custom);
    sendButton->setBackgroundImage(Image::named("rightIconBg.png"));
    sendButton->setTitle("发送");
    sendButton->setTitleColor(Color::white());
    sendButton->titleLabel()->setFont(Font::systemFont(14));
    sendButton->addTarget(this, &MessageInputView::onSend, ControlEvent::TouchUpInside);
    // The send button spans 265 to 315 and is added after the add button at 270 to 300, so if
    // shown it would lie over it.
    sendButton->setHidden(true);
    addSubview(sendButton);
    auto photo = messageBarImageButton(Rect(22, 56, 65, 65), "photo_dt.png");
    photo->addTarget(this, &MessageInputView::showPhotoUpload, ControlEvent::TouchUpInside);
    addSubview(photo);
    // Captions start 8 points below their button (56 + 65 = 121, caption at 129) and share its
    // middle to within half a point: 54 against 54.5 here.
    addSubview(messageBarCaption(Rect(33, 129, 42, 21), "图片"));
    auto camera = messageBarImageButton(Rect(109, 56, 65, 65), "camera_dt.png");
    camera->addTarget(this, &MessageInputView::showCamera, ControlEvent::TouchUpInside);
    addSubview(camera);
    addSubview(messageBarCaption(Rect(120, 129, 42, 21), "拍摄"));
}

std::shared_ptr<MessageInputView> MessageInputView::initWithMediaFrame(const Rect& frame)
{
    // The constructor is private, so make_shared can't reach it; the result must still be shared
    // for weak_from_this to find an owner.
    return std::shared_ptr<MessageInputView>(new MessageInputView(frame, Media{}));
}

void MessageInputView::setUpBar()
{
    // The bar is an image view holding the controls, so touches have to be let through to them.
    setUserInteractionEnabled(true);
    setBackgroundColor(Color::gray());
    // If the picture can't be found, the gray background set above is what shows.
    if (auto image = Image::named("input-bar-flat"))
        setImage(image->resizable(EdgeInsets{2, 0, 0, 0}));
}

void MessageInputView::setUpTextView(const Rect& frame)
{
    textView = std::make_shared<RichTextView>(frame);
    textView->setBackgroundColor(Color::white());
    textView->layer().borderWidth = 1;
    textView->layer().borderColor = Color::gray();
    textView->layer().cornerRadius = 3;
    textView->setFont(Font::named("HelveticaNeue", 14));
    textView->setBounces(false);
    textView->setMaximumCount(kTextViewMaximumCount);
    textView->setEmojiMapping(EmojiManager::sharedInstance().emojiTable());
    // While a constructor runs, weak_from_this is still empty, so the delegate handle comes from
    // self_ instead.
    textView->setDelegate(self_.as<RichTextViewDelegate>(this));
    // Records the height at set-up; adjustTextViewHeightBy changes the frame and leaves this value
    // alone.
    textViewHeight = frame.height();
    addSubview(textView);
}

std::shared_ptr<Button> MessageInputView::makeFaceButton(const Rect& frame)
{
    auto button = std::make_shared<Button>(frame, ButtonType::Custom);
    button->setImage(Image::named("face"));
    button->setImage(Image::named("face_HL"), ControlState::Highlighted);
    button->setAccessibilityIdentifier("faceButton");
    button->addTarget(this, &MessageInputView::changeKeyboard, ControlEvent::TouchUpInside);
    return button;
}

std::shared_ptr<View> MessageInputView::getLineView() const
{
    auto line = std::make_shared<View>(Rect(0, 0, bounds().width(), 1));
    line->setBackgroundColor(Color::lightGray());
    return line;
}

// Flips between the two input types: any value other than kInputFaces becomes kInputFaces. The
// type is stored before the delegate is told, so the argument and the bar's own field agree during
// the call.
void MessageInputView::changeKeyboard()
{
    // The images run one step behind the state, as the bar always did: the
    // first tap (to faces) still shows the face.
    if (inputType == kInputFaces) {
        inputType = kInputKeyboard;
        faceButton->setImage(Image::named("keyborad"));
        faceButton->setImage(Image::named("keyborad_HL"), ControlState::Highlighted);
    } else {
        inputType = kInputFaces;
        faceButton->setImage(Image::named("face"));
        faceButton->setImage(Image::named("face_HL"), ControlState::Highlighted);
    }
    // Holds the bar for the length of the call, since the delegate may drop the last reference to
    // it while *this is still in use.
    auto keep = weak_from_this().lock();
    if (auto d = delegate.lock())
        d->messageInputViewChangeType(*this, inputType);
}

// Passes the text on as it stands, empty included, and leaves the text view unchanged.
void MessageInputView::onSend()
{
    auto keep = weak_from_this().lock();
    if (auto d = delegate.lock())
        d->messageInputViewSend(*this, textView->text());
}

// Only reports the tap; the panel is already laid out below the row, and bringing it into sight is
// up to the delegate.
void MessageInputView::showMedia()
{
    if (auto d = delegate.lock())
        d->messageInputViewShowMediaBtnDown();
}

void MessageInputView::showPhotoUpload()
{
    if (auto d = delegate.lock())
        d->messageInputViewShowPhotoUploadBtnDown();
}

void MessageInputView::showCamera()
{
    if (auto d = delegate.lock())
        d->messageInputViewShowCameraBtnDown();
}

void MessageInputView::onCancel()
{
    if (auto d = delegate.lock())
        d->messageInputViewWillCancelEditing(*this, textView->text());
}

// Flips the same inputType as changeKeyboard but leaves the face button's images as they are.
void MessageInputView::onAdd()
{
    inputType = inputType == kInputFaces ? kInputKeyboard : kInputFaces;
    if (auto d = delegate.lock())
        d->messageInputViewChangeType(*this, inputType);
}

// The delta adds to the current height with the top edge fixed: 30 with a delta of 15 gives 45,
// and a second call with 15 gives 60. Negative values shrink the view, and no limit is applied
// here, so callers keep the result in range.
void MessageInputView::adjustTextViewHeightBy(double delta)
{
    Rect f = textView->frame();
    textView->setFrame(Rect(f.x(), f.y(), f.width(), f.height() + delta));
    textView->setScrollEnabled(true);
}

void MessageInputView::textViewDidBeginEditing(TextView&)
{
    if (auto d = delegate.lock())
        d->messageInputViewDidBeginEditing(*this);
}

void MessageInputView::richTextViewDidReachMaximumCount(RichTextView&)
{
    auto keep = weak_from_this().lock();
    // Said once for each text that stopped: the keys refused after it add nothing.
    if (const std::string text = textView->text(); text != saidFull_) {
        // Compared by content: another key refused at the same 60 characters stays silent, while
        // deleting one and typing a different one makes a new text, which is announced again when
        // it hits the limit.
        saidFull_ = text;
        // The message goes over the superview so it isn't confined to the bar; a bar outside any
        // view shows it on itself.
        FieldLimit::say(kTooLong, superview() ? *superview() : *this);
    }
    // Unlike the message, this goes out on every call, repeats included.
    if (auto d = delegate.lock())
        d->messageInputViewMaxText(*this, textView->text());
}

} // namespace hs
