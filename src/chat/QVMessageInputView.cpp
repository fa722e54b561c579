/*
 * Builds the chat input bar and turns touches on it into delegate calls. Nothing but settings
 * exists until the view first gets a superview; then the voice, face and media buttons, the text
 * view and the hold-to-talk button are made in one pass. The hold button lies exactly over the
 * text view, and the two swap by alpha as the voice button toggles. The selected state of the
 * voice and face buttons is the bar's record of its mode, so the handlers read and reset it. The
 * delegate is locked at each use, and without one the bar still updates itself.
 */
#include "chat/QVMessageInputView.h"

#include "widgets/EmojiManager.h"
#include "widgets/FieldLimit.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace hs {

using namespace platform;

namespace {
constexpr double kBarButtonSize = 36;
constexpr double kBarMargin = 5;
constexpr int kStyleFlat = 1;
constexpr int kTextLimit = 140;
} // namespace

QVMessageInputView::QVMessageInputView(const Rect& frame) : View(frame)
{
    setup();
}

void QVMessageInputView::setup()
{
    // The bar's width follows its parent's, and the space above it takes up changes in height,
    // which keeps it at the bottom edge.
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    setOpaque(true);
    setUserInteractionEnabled(true);
    allowsSendVoice = true;
    allowsSendMultiMedia = true;
    allowsSendFace = true;
    messageInputViewStyle = kStyleFlat;
}

void QVMessageInputView::didMoveToSuperview()
{
    View::didMoveToSuperview();
    // This also runs when the view is removed, with no superview, and then does nothing. A bar
    // that is taken out and added again keeps its first set of controls, since a second build
    // would stack duplicates.
    if (superview() && !built_)
        setupMessageInputViewBarWithStyle(messageInputViewStyle);
}

// The button is made at the origin; the caller places it and sets its tag and target.
std::shared_ptr<Button> QVMessageInputView::createButtonWithImage(
    const std::string& image, const std::string& highlightedImage)
{
    auto button = std::make_shared<Button>(Rect(0, 0, kBarButtonSize, kBarButtonSize), ButtonType::Custom);
    button->setBackgroundImage(Image::named(image));
    button->setBackgroundImage(Image::named(highlightedImage), ControlState::Highlighted);
    return button;
}

void QVMessageInputView::setupMessageInputViewBarWithStyle(int)
{
    built_ = true;
    // The face and media buttons are placed from the right edge with this width, read once. At a
    // width of 320 the face button starts at 320 - 72 - 12 = 236, just past the text view's end at
    // 45 + 190 = 235, and the media button at 280.
    const double width = bounds().width();

    auto voice = createButtonWithImage("voice", "voice_HL");
    voice->setBackgroundImage(Image::named("keyborad"), ControlState::Selected);
    voice->setFrame(Rect(8, kBarMargin, kBarButtonSize, kBarButtonSize));
    // The three buttons share one click handler, which tells them apart by tag alone.
    voice->setTag(kVoiceTag);
    voice->addTarget(this, &QVMessageInputView::messageStyleButtonClicked, ControlEvent::TouchUpInside);
    addSubview(voice);
    voiceChangeButton_ = voice;

    auto text = std::make_shared<RichTextView>(Rect(45, kBarMargin, 190, 30));
    text->setBackgroundColor(Color::white());
    text->layer().borderWidth = 1;
    text->layer().borderColor = Color::gray();
    text->layer().cornerRadius = 3;
    text->setFont(Font::named("HelveticaNeue", 14));
    text->setBounces(false);
    text->setReturnKeyType(ReturnKeyType::Send);
    text->setEnablesReturnKeyAutomatically(true);
    text->setEmojiMapping(EmojiManager::sharedInstance().emojiTable());
    // This makes the bar the receiver of the text view's editing, limit and return callbacks at
    // the end of this file.
    text->setDelegate(self_.as<RichTextViewDelegate>(this));
    addSubview(text);
    inputTextView_ = text;
    // The bar's own count and the text view's limit come from the same constant and have to stay
    // equal.
    maxTextCount = kTextLimit;
    // The text stops at the limit (a paste or commit cut to it), and the bar says so.
    text->setMaximumCount(kTextLimit);

    // The face and picture buttons to the right of the text view.
    auto face = createButtonWithImage("face", "face_HL");
    face->setBackgroundImage(Image::named("keyborad"), ControlState::Selected);
    face->setFrame(Rect(width - 2 * kBarButtonSize - 8 - 4, kBarMargin, kBarButtonSize, kBarButtonSize));
    face->setTag(kFaceTag);
    face->addTarget(this, &QVMessageInputView::messageStyleButtonClicked, ControlEvent::TouchUpInside);
    addSubview(face);
    faceSendButton_ = face;

    auto media = createButtonWithImage("multiMedia", "multiMedia_HL");
    media->setFrame(Rect(width - kBarButtonSize - 4, kBarMargin, kBarButtonSize, kBarButtonSize));
    media->setTag(kMultiMediaTag);
    media->addTarget(this, &QVMessageInputView::messageStyleButtonClicked, ControlEvent::TouchUpInside);
    addSubview(media);
    multiMediaSendButton_ = media;

    // It copies the text view's frame, so it has to be made after that frame is set. Being added
    // later, it lies on top, and alpha 0 hides it until talk mode.
    auto hold = std::make_shared<Button>(text->frame(), ButtonType::Custom);
    for (auto [name, state] : {std::pair{"VoiceBtn_Black", ControlState::Normal},
             std::pair{"VoiceBtn_BlackHL", ControlState::Highlighted}})
        if (auto image = Image::named(name))
            hold->setBackgroundImage(image->resizable(EdgeInsets{9, 9, 9, 9}), state);
    hold->setTitle(kTalkTitle);
    hold->setTitle(kReleaseTitle, ControlState::Highlighted);
    hold->setTitleColor(Color::darkGray());
    hold->setTitleColor(Color::darkGray(), ControlState::Highlighted);
    hold->setAlpha(0);
    hold->addTarget(this, &QVMessageInputView::holdDownButtonTouchDown, ControlEvent::TouchDown);
    hold->addTarget(this, &QVMessageInputView::holdDownButtonTouchUpOutside, ControlEvent::TouchUpOutside);
    hold->addTarget(this, &QVMessageInputView::holdDownButtonTouchUpInside, ControlEvent::TouchUpInside);
    addSubview(hold);
    holdDownButton_ = hold;
}

void QVMessageInputView::messageStyleButtonClicked(Control& sender)
{
    // The delegate calls below may drop the last outside reference to the bar; this one keeps it
    // alive until the method returns. It requires the bar to be owned by a shared_ptr, else
    // shared_from_this throws.
    auto keep = shared_from_this();
    auto text = inputTextView();
    auto hold = holdDownButton();
    auto voice = voiceChangeButton();
    auto face = faceSendButton();
    if (!text || !hold || !voice || !face)
        return;
    // Shows either the hold button (true) or the text view (false). The handles are captured by
    // value, so the inner block doesn't depend on this method's locals.
    auto fade = [text, hold](bool talk) {
        View::animate(kFadeDuration, [text, hold, talk] {
            hold->setAlpha(talk ? 1 : 0);
            text->setAlpha(talk ? 0 : 1);
        });
    };
    auto d = delegate.lock();
    switch (sender.tag()) {
    case kVoiceTag: {
        const bool talk = !sender.isSelected();
        sender.setSelected(talk);
        if (talk) {
            // The draft is saved before the field is cleared; swapping these two lines would lose
            // it. Leaving talk mode puts it back and empties the copy.
            inputedText_ = text->text();
            text->setText("");
            text->resignFirstResponder();
        } else {
            text->setText(inputedText_);
            inputedText_.clear();
            text->becomeFirstResponder();
        }
        fade(talk);
        if (d)
            d->didChangeSendVoiceAction(talk);
        break;
    }
    case kFaceTag: {
        const bool faces = !sender.isSelected();
        sender.setSelected(faces);
        voice->setSelected(!faces);
        // The text view is shown whether the faces open or close, so a face can be picked from
        // talk mode too.
        fade(false);
        if (d)
            d->didSendFaceAction(faces);
        break;
    }
    case kMultiMediaTag:
        // The media button keeps no selected state of its own: each tap is reported, and only the
        // face button is reset.
        face->setSelected(false);
        if (d)
            d->didSelectedMultipleMediaAction();
        break;
    default:
        break;
    }
}

// A touch down starts a recording; the release then decides its fate, cancelled when the finger
// lifts outside the button and finished when it lifts inside.
void QVMessageInputView::holdDownButtonTouchDown()
{
    Log::line("didStartRecordingVoiceAction");
    if (auto d = delegate.lock())
        d->didStartRecordingVoiceAction();
}

void QVMessageInputView::holdDownButtonTouchUpOutside()
{
    Log::line("didCancelRecordingVoiceAction");
    if (auto d = delegate.lock())
        d->didCancelRecordingVoiceAction();
}

void QVMessageInputView::holdDownButtonTouchUpInside()
{
    Log::line("didFinishRecoingVoiceAction");
    if (auto d = delegate.lock())
        d->didFinishRecoingVoiceAction();
}

void QVMessageInputView::textViewDidBeginEditing(TextView&)
{
    // Once the text view is being edited, neither faces nor talk mode is current, so both buttons
    // return to their normal pictures, however the editing began.
    if (auto face = faceSendButton())
        face->setSelected(false);
    if (auto voice = voiceChangeButton())
        voice->setSelected(false);
}

void QVMessageInputView::richTextViewDidReachMaximumCount(RichTextView&)
{
    // Unlike shared_from_this, this yields null instead of throwing when no shared_ptr owns the
    // bar.
    auto keep = weak_from_this().lock();
    // The notice goes on the superview while there is one, otherwise on the bar itself.
    FieldLimit::say(kTooLong, superview() ? *superview() : *this);
}

bool QVMessageInputView::richTextViewShouldReturn(RichTextView& view)
{
    // Return sends; the line break is not typed.
    if (auto d = delegate.lock())
        d->didSendTextAction(view.text());
    // The result is the same without a delegate. The text is handed over as it stands and isn't
    // cleared here.
    return true;
}

} // namespace hs
