#include "chat/QVMessageBubbleView.h"

#include "widgets/GlintTextView.h"
#include "widgets/ShownText.h"

#include "platform/ui/ChatKitViews.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace hs {

using platform::ChatKitMessage;
using platform::Rect;
using platform::Size;

namespace {

std::optional<platform::Font>& appearanceFont()
{
    static std::optional<platform::Font> font;
    return font;
}

constexpr double kLineSpacing = 3;
constexpr double kVoiceHeight = 36 - 5; // the input bar's text line, less 5

Rect integralRect(const Rect& rect)
{
    const double x = std::floor(rect.origin.x);
    const double y = std::floor(rect.origin.y);
    return Rect(x, y, std::ceil(rect.origin.x + rect.size.width) - x,
        std::ceil(rect.origin.y + rect.size.height) - y);
}

} // namespace

QVMessageBubbleView::QVMessageBubbleView(const Rect& frame, const ChatKitMessage& message)
    : View(frame), message_(message)
{
    bubbleImageView_ = std::make_shared<platform::ImageView>(bounds());
    bubbleImageView_->setUserInteractionEnabled(true);
    addSubview(bubbleImageView_);

    displayTextView_ = std::make_shared<GlintTextView>(Rect());
    displayTextView_->setBackgroundColor(platform::Color::clear());
    displayTextView_->setLineSpacing(kLineSpacing);
    displayTextView_->setFont(bubbleFont());
    displayTextView_->setMaxShownLength(kMaxShownLength);
    // The text lies over the bubble picture: touches on it belong to the
    // bubble, whose double tap opens the text.
    displayTextView_->setUserInteractionEnabled(false);
    addSubview(displayTextView_);

    bubblePhotoImageView_ = std::make_shared<platform::ChatKitBubblePhotoView>();
    addSubview(bubblePhotoImageView_);
    videoPlayImageView_ = std::make_shared<platform::ImageView>(platform::Image::named("MessageVideoPlay"));
    bubblePhotoImageView_->addSubview(videoPlayImageView_);
    geolocationsLabel_ = std::make_shared<platform::Label>(Rect());
    geolocationsLabel_->setNumberOfLines(0);
    geolocationsLabel_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    geolocationsLabel_->setTextColor(platform::Color::white());
    geolocationsLabel_->setBackgroundColor(platform::Color::clear());
    geolocationsLabel_->setFont(platform::Font::systemFont(12));
    bubblePhotoImageView_->addSubview(geolocationsLabel_);

    voiceDurationLabel_ = std::make_shared<platform::Label>(Rect(0, 15, kDurationWidth, 30));
    voiceDurationLabel_->setTextColor(platform::Color::lightGray());
    voiceDurationLabel_->setBackgroundColor(platform::Color::clear());
    voiceDurationLabel_->setFont(platform::Font::systemFont(13));
    voiceDurationLabel_->setTextAlignment(platform::TextAlignment::Right);
    voiceDurationLabel_->setHidden(true);
    addSubview(voiceDurationLabel_);
}

void QVMessageBubbleView::setAppearanceFont(std::optional<platform::Font> font)
{
    appearanceFont() = std::move(font);
}

platform::Font QVMessageBubbleView::bubbleFont()
{
    return appearanceFont().value_or(platform::Font::systemFont(16));
}

platform::Font QVMessageBubbleView::font()
{
    if (!font_ && appearanceFont())
        font_ = appearanceFont();
    return font_.value_or(platform::Font::systemFont(16));
}

void QVMessageBubbleView::configureCellWithMessage(const ChatKitMessage& message)
{
    message_ = message;
    contentSize_.reset();
    configureBubbleImageView(message);
    configureMessageDisplayMediaWithMessage(message);
}

void QVMessageBubbleView::configureBubbleImageView(const ChatKitMessage& message)
{
    voiceDurationLabel_->setHidden(true);
    const bool voice = message.messageMediaType == ChatKitMessage::Voice;
    switch (message.messageMediaType) {
    case ChatKitMessage::Text:
    case ChatKitMessage::Voice:
    case ChatKitMessage::Emotion:
        bubbleImageView_->setImage(
            platform::ChatKitBubbleFactory::bubbleImage(message.bubbleMessageType, message.messageMediaType));
        bubbleImageView_->setHidden(false);
        displayTextView_->setHidden(message.messageMediaType != ChatKitMessage::Text);
        bubblePhotoImageView_->setHidden(true);
        break;
    case ChatKitMessage::Photo:
    case ChatKitMessage::Video:
    case ChatKitMessage::LocalPosition:
        bubbleImageView_->setHidden(true);
        displayTextView_->setHidden(true);
        bubblePhotoImageView_->setHidden(false);
        videoPlayImageView_->setHidden(message.messageMediaType != ChatKitMessage::Video);
        geolocationsLabel_->setHidden(message.messageMediaType != ChatKitMessage::LocalPosition);
        break;
    default:
        break;
    }
    if (voice) {
        // One animation per voice message: a row shown again must not stack them.
        if (animationVoiceImageView_)
            animationVoiceImageView_->removeFromSuperview();
        animationVoiceImageView_ = platform::ChatKitVoiceAnimation::voiceAnimation(message.bubbleMessageType);
        addSubview(animationVoiceImageView_);
        animationVoiceImageView_->setHidden(false);
        voiceDurationLabel_->setHidden(false);
    } else if (animationVoiceImageView_) {
        animationVoiceImageView_->setHidden(true);
    }
}

void QVMessageBubbleView::configureMessageDisplayMediaWithMessage(const ChatKitMessage& message)
{
    switch (message.messageMediaType) {
    case ChatKitMessage::Text:
        displayTextView_->setText(message.text);
        break;
    case ChatKitMessage::Photo:
        bubblePhotoImageView_->configure(
            message.photo, message.thumbnailUrl, message.originPhotoUrl, message.bubbleMessageType);
        break;
    case ChatKitMessage::Video:
        bubblePhotoImageView_->configure(message.videoConverPhoto, message.thumbnailUrl,
            message.originPhotoUrl, message.bubbleMessageType);
        break;
    case ChatKitMessage::Emotion:
        if (!message.emotionPath.empty()) {
            if (auto picture = platform::Image::fromFile(message.emotionPath))
                bubbleImageView_->setImage(picture);
        }
        break;
    case ChatKitMessage::LocalPosition:
        bubblePhotoImageView_->configure(message.localPositionPhoto, "", "", message.bubbleMessageType);
        geolocationsLabel_->setText(message.geolocations);
        break;
    default:
        break;
    }
    setNeedsLayout();
}

std::string QVMessageBubbleView::shownText(const std::string& text)
{
    return ShownText::cut(text, kMaxShownLength);
}

double QVMessageBubbleView::neededWidthForText(const std::string& text)
{
    return std::round(platform::TextMeasure::measure(text, bubbleFont(), 0, 1).width);
}

Size QVMessageBubbleView::neededSizeForText(const std::string& whole)
{
    // What the bubble shows, and so all that is measured: a message of a
    // megabyte is cut before its codes are looked for.
    const std::string text = shownText(whole);
    // The stand-in device is a phone.
    const double maxWidth = platform::Screen::mainScreen().bounds().width() * 0.55;
    // The text as the bubble's text view draws it (emoji codes as their
    // pictures), laid out at the widest; the bubble is as wide as its widest
    // line, rounded up so that the view at that width breaks the same lines
    // (half a point less wrapped a line's last character). Measured apart from
    // the drawing (codes as "@@", the first line alone), a message beginning
    // with a line end got a text view of no width, one whose first line was
    // short drew every line in that column, and emoticons widened the bubble.
    GlintTextView drawn(Rect(0, 0, maxWidth, 0));
    drawn.setMaxShownLength(kMaxShownLength);
    drawn.setFont(bubbleFont());
    drawn.setLineSpacing(kLineSpacing);
    drawn.setText(text);
    // A text that draws nothing wide (zero-width spaces, blanks alone, which
    // hang) gets a text view a line's height wide: one of no width lays no
    // line out, and its bubble showed none.
    const double line
        = platform::TextLayout::ascender(bubbleFont()) - platform::TextLayout::descender(bubbleFont());
    const double widest = drawn.widestLine() > 0 ? std::ceil(drawn.widestLine()) : std::ceil(line);
    const double width = std::min(widest, std::ceil(maxWidth)) + kTextInsets;
    // The height is that of the lines the bubble's text view draws at its
    // width (textWidth), with a fifth of a line to spare as a one-line bubble
    // has it (layout height × 1.2); every line given its fifth left long
    // bubbles 40-50 points of empty space.
    drawn.setFrame(Rect(0, 0, textWidth(width), 0));
    return Size{width, drawn.contentHeight() + line * 0.2};
}

double QVMessageBubbleView::textWidth(double bubbleWidth)
{
    return bubbleWidth - kTextInsets;
}

Size QVMessageBubbleView::neededSizeForPhoto(const platform::ImagePtr& photo)
{
    // A photo at hand sets the bubble's proportions (its longer side 120 points,
    // the shorter at least 60); one still to load gets a square that it fills.
    if (!photo || photo->size().width <= 0 || photo->size().height <= 0)
        return Size{kPhotoSide, kPhotoSide};
    const Size size = photo->size();
    const double scale = kPhotoSide / std::max(size.width, size.height);
    return Size{std::round(std::max(size.width * scale, kPhotoSide / 2)),
        std::round(std::max(size.height * scale, kPhotoSide / 2))};
}

double QVMessageBubbleView::voiceSeconds(const std::string& voiceDuration)
{
    if (voiceDuration.empty())
        return 0;
    const double seconds = std::strtod(voiceDuration.c_str(), nullptr);
    if (!std::isfinite(seconds))
        return 0;
    return std::clamp(seconds, 0.0, kMaxVoiceSeconds);
}

Size QVMessageBubbleView::neededSizeForVoicePath(const std::string&, const std::string& voiceDuration)
{
    const double d = voiceSeconds(voiceDuration);
    const double width = d - 1 > 0 ? 80 + (d - 1) * 120 / 59 : 80;
    return Size{width, kVoiceHeight};
}

Size QVMessageBubbleView::getBubbleFrameWithMessage(const ChatKitMessage& message)
{
    switch (message.messageMediaType) {
    case ChatKitMessage::Text:
        return neededSizeForText(message.text);
    case ChatKitMessage::Photo:
        return neededSizeForPhoto(message.photo);
    case ChatKitMessage::Video:
        return neededSizeForPhoto(message.videoConverPhoto);
    case ChatKitMessage::Voice:
        return neededSizeForVoicePath(message.voicePath, message.voiceDuration);
    case ChatKitMessage::Emotion:
        return Size{100, 100};
    case ChatKitMessage::LocalPosition:
        return Size{119, 119};
    default:
        return Size{100, 100};
    }
}

double QVMessageBubbleView::calculateCellHeightWithMessage(const ChatKitMessage& message)
{
    return getBubbleFrameWithMessage(message).height + 8 + 2;
}

Rect QVMessageBubbleView::bubbleFrame() const
{
    // Measured once per message, not at every layout pass.
    if (!contentSize_)
        contentSize_ = getBubbleFrameWithMessage(message_);
    const Size content = *contentSize_;
    const double x
        = message_.bubbleMessageType == ChatKitMessage::Sending ? bounds().width() - content.width : 0;
    return integralRect(Rect(x, 8, content.width, content.height + 8 + 2));
}

void QVMessageBubbleView::resetVoiceDurationLabelFrameWithBubbleFrame(const Rect& bubbleFrame)
{
    // Inside the bubble, at the end away from the speaker picture, on its middle
    // line; as wide as its text where that is wider than 30 points ("55''").
    Rect frame = voiceDurationLabel_->frame();
    frame.size.width = std::max(kDurationWidth,
        std::ceil(voiceDurationLabel_->sizeThatFits(Size{kDurationWidth * 4, frame.size.height}).width));
    const bool received = message_.bubbleMessageType == ChatKitMessage::Receiving;
    frame.origin.x = received ? bubbleFrame.origin.x + bubbleFrame.size.width - frame.size.width - 10
                              : bubbleFrame.origin.x + 10;
    frame.origin.y = bubbleFrame.origin.y + (bubbleFrame.size.height - frame.size.height) / 2;
    voiceDurationLabel_->setFrame(frame);
    voiceDurationLabel_->setTextAlignment(
        received ? platform::TextAlignment::Right : platform::TextAlignment::Left);
}

void QVMessageBubbleView::layoutSubviews()
{
    View::layoutSubviews();
    const Rect b = bubbleFrame();
    const bool received = message_.bubbleMessageType == ChatKitMessage::Receiving;
    switch (message_.messageMediaType) {
    case ChatKitMessage::Text:
    case ChatKitMessage::Voice:
    case ChatKitMessage::Emotion: {
        bubbleImageView_->setFrame(b);
        displayTextView_->setFrame(integralRect(Rect(b.origin.x + kTextMargin + (received ? kTailWidth : 0),
            b.origin.y + 4, textWidth(b.size.width), b.size.height - 10)));
        if (animationVoiceImageView_) {
            Rect frame = animationVoiceImageView_->frame();
            frame.origin.x = received ? b.origin.x + 20 : b.origin.x + b.size.width - 20 - frame.size.width;
            frame.origin.y = 17;
            animationVoiceImageView_->setFrame(frame);
        }
        resetVoiceDurationLabelFrameWithBubbleFrame(b);
        break;
    }
    case ChatKitMessage::Photo:
    case ChatKitMessage::Video:
    case ChatKitMessage::LocalPosition: {
        bubblePhotoImageView_->setFrame(Rect(b.origin.x - 2, 0, b.size.width, b.size.height));
        const Size play = videoPlayImageView_->frame().size;
        videoPlayImageView_->setFrame(Rect(
            (b.size.width - play.width) / 2, (b.size.height - play.height) / 2, play.width, play.height));
        geolocationsLabel_->setFrame(Rect(11, b.size.height - 47, b.size.width - 20, 40));
        break;
    }
    default:
        break;
    }
}

std::string QVMessageBubbleView::displayText() const
{
    switch (message_.messageMediaType) {
    case ChatKitMessage::Text:
        return displayTextView_->text();
    case ChatKitMessage::LocalPosition:
        return message_.geolocations;
    default:
        return "";
    }
}

} // namespace hs
