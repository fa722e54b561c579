#pragma once
// The content of one chat row: a text bubble, a voice bubble with its animation
// and duration, a photo or video thumbnail, an animated emotion picture or a
// location picture. The class operations give the size each kind needs, from
// which the row heights follow.
#include "platform/ui/ChatKitMessage.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"
#include "widgets/ShownText.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class ChatKitBubblePhotoView;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class GlintTextView;

class QVMessageBubbleView : public platform::View {
public:
    // The longest voice message the bubble widens for; longer or unreadable
    // durations are clamped (a peer's text must not stretch the row).
    static constexpr double kMaxVoiceSeconds = 60;
    // The longer side of a photo bubble.
    static constexpr double kPhotoSide = 120;

    QVMessageBubbleView(const platform::Rect& frame, const platform::ChatKitMessage& message);

    void configureCellWithMessage(const platform::ChatKitMessage& message);
    const platform::ChatKitMessage& message() const { return message_; }

    platform::Rect bubbleFrame() const;
    void resetVoiceDurationLabelFrameWithBubbleFrame(const platform::Rect& bubbleFrame);

    // The bubble font: the appearance font when set, else the system font of 16.
    platform::Font font();
    void setFont(const platform::Font& font) { font_ = font; }
    static void setAppearanceFont(std::optional<platform::Font> font);

    // The longest text a bubble shows, in UTF-16 units: the longest message
    // the service keeps, so every message it passes shows whole. A
    // longer one (an older store, another server, a peer) is cut to it
    // (ShownText) before anything in it is looked for or measured; the store,
    // the text a double tap opens, a copy and a forward keep it whole.
    static constexpr std::size_t kMaxShownLength = ShownText::kLongestKept;
    static std::string shownText(const std::string& text);
    static double neededWidthForText(const std::string& text);
    // A text bubble holds its text between a margin on either side and the tail
    // on the sender's side; it is as wide as the widest line its text view
    // draws, up to 55 % of the screen: its text view is as wide as that line
    // (wider, by the tail, a line cut where it reached the view's edge ran over
    // the bubble's border).
    static constexpr double kTextMargin = 10;
    static constexpr double kTailWidth = 14;
    static constexpr double kTextInsets = 2 * kTextMargin + kTailWidth;
    // The voice length's label: at least this wide, wider for a longer text.
    static constexpr double kDurationWidth = 30;
    static double textWidth(double bubbleWidth);
    static platform::Size neededSizeForText(const std::string& text);
    static platform::Size neededSizeForPhoto(const platform::ImagePtr& photo);
    static platform::Size neededSizeForVoicePath(
        const std::string& voicePath, const std::string& voiceDuration);
    // The duration a voice text stands for: 0 to kMaxVoiceSeconds; 0 when not a finite number.
    static double voiceSeconds(const std::string& voiceDuration);
    static platform::Size getBubbleFrameWithMessage(const platform::ChatKitMessage& message);
    static double calculateCellHeightWithMessage(const platform::ChatKitMessage& message);

    GlintTextView& displayTextView() const { return *displayTextView_; }
    platform::ImageView& bubbleImageView() const { return *bubbleImageView_; }
    platform::ImageView* animationVoiceImageView() const { return animationVoiceImageView_.get(); }
    platform::Label& voiceDurationLabel() const { return *voiceDurationLabel_; }
    platform::ChatKitBubblePhotoView& bubblePhotoImageView() const { return *bubblePhotoImageView_; }
    platform::ImageView& videoPlayImageView() const { return *videoPlayImageView_; }
    platform::Label& geolocationsLabel() const { return *geolocationsLabel_; }

    void layoutSubviews() override;
    std::string displayText() const override;

private:
    void configureBubbleImageView(const platform::ChatKitMessage& message);
    void configureMessageDisplayMediaWithMessage(const platform::ChatKitMessage& message);
    static platform::Font bubbleFont();

    platform::ChatKitMessage message_;
    std::shared_ptr<GlintTextView> displayTextView_;
    std::shared_ptr<platform::ImageView> bubbleImageView_;
    std::shared_ptr<platform::ImageView> animationVoiceImageView_;
    std::shared_ptr<platform::Label> voiceDurationLabel_;
    std::shared_ptr<platform::ChatKitBubblePhotoView> bubblePhotoImageView_;
    std::shared_ptr<platform::ImageView> videoPlayImageView_;
    std::shared_ptr<platform::Label> geolocationsLabel_;
    std::optional<platform::Font> font_;
    // The content size of message_, once measured.
    mutable std::optional<platform::Size> contentSize_;
};

} // namespace hs
