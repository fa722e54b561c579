#pragma once
// One video of the video list: the thumbnail (80 × 60 at the left), the title,
// the description with its emoji codes as pictures, "来自:" the source and
// "时间:" the creation time without its trailing ".0". The row is the fitted
// description's height plus 74 points.
#include "clients/resources/VideoInfo.h"

#include "platform/ui/Image.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/ShownText.h"
#include "widgets/LPBaseCell.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class InlayLabel;
class VideoCell;

// What a row may tell its list of a tapped picture; the list answers with
// nothing, and a row sends nothing: a tap on a picture has no effect.
class VideoCellDelegate {
public:
    virtual ~VideoCellDelegate() = default;
    virtual void cellImageDidTaped(VideoCell&, const platform::ImagePtr&) { }
};

class VideoCell : public LPBaseCell {
public:
    static constexpr double kTextWidth = 220;
    static constexpr double kTextLeft = 92;
    // The time, right-aligned, keeps the row's margin from the screen's edge.
    static constexpr double kTimeWidth = 110;
    static constexpr const char* kPlaceholder = "loadingImage_50x118.png";
    static constexpr const char* kReuseId = "VideoCell";
    static constexpr const char* kBackgroundImage = "table_header_bg.png";

    std::weak_ptr<VideoCellDelegate> delegate;

    explicit VideoCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        const std::string& reuseIdentifier = kReuseId);
    // A reused row drops the video it showed before it shows another.
    void reset() override;

    void setupCell(const VideoInfo& video);
    // The most of a description a row shows, in UTF-16 units (the longest text
    // the service keeps): a longer one is cut to it (ShownText) before its codes
    // are looked for; the list keeps the whole description.
    static constexpr std::size_t kMaxShownLength = ShownText::kLongestKept;
    // The row height of a description.
    static double cellHeight(const std::string& description);

    // Places what follows the description (the row's background, the
    // separator, "来自:" and "时间:"); a video has neither a picture of its
    // own nor a forwarded post, so both flags are off. Answers the
    // description's height.
    double setTFHeightWithImage(bool hasImage, bool haveRetwitterImage);

    const std::shared_ptr<platform::ImageView>& avatarImage() const { return avatarImage_; }
    const std::shared_ptr<platform::ImageView>& bgImage() const { return bgImage_; }
    // Hidden: a video shows no picture of its own.
    const std::shared_ptr<platform::ImageView>& contentImage() const { return contentImage_; }
    // Empty: a video has no counts.
    const std::shared_ptr<platform::Label>& countLB() const { return countLB_; }

private:
    // The row height for the description `label` holds.
    static double fittedHeight(InlayLabel& label);

    std::shared_ptr<platform::ImageView> avatarImage_;
    std::shared_ptr<platform::Label> userNameLB_;
    std::shared_ptr<InlayLabel> contentTF_;
    std::shared_ptr<platform::Label> fromLB_;
    std::shared_ptr<platform::Label> timeLB_;
    std::shared_ptr<platform::View> list_bg_;
    std::shared_ptr<platform::ImageView> bgImage_;
    std::shared_ptr<platform::ImageView> contentImage_;
    std::shared_ptr<platform::Label> countLB_;
    double height_ = 0;
};

} // namespace hs
