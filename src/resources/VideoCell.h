#pragma once
// One video of the video list: the thumbnail (80 × 60 at the left), the title,
// the description with its emoji codes as pictures, "来自:" the source and
// "时间:" the creation time without its trailing ".0". The row is the fitted
// description's height plus 74 points.
#include "clients/resources/VideoInfo.h"

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class InlayLabel;

class VideoCell : public platform::TableViewCell {
public:
    static constexpr double kTextWidth = 220;
    static constexpr double kTextLeft = 92;
    // The time, right-aligned, keeps the row's margin from the screen's edge.
    static constexpr double kTimeWidth = 110;
    static constexpr const char* kPlaceholder = "loadingImage_50x118.png";
    static constexpr const char* kReuseId = "VideoCell";

    VideoCell();

    void setupCell(const VideoInfo& video);
    // The row height of a description.
    static double cellHeight(const std::string& description);

    const std::shared_ptr<platform::ImageView>& avatarImage() const { return avatarImage_; }

private:
    std::shared_ptr<platform::ImageView> avatarImage_;
    std::shared_ptr<platform::Label> userNameLB_;
    std::shared_ptr<InlayLabel> contentTF_;
    std::shared_ptr<platform::Label> fromLB_;
    std::shared_ptr<platform::Label> timeLB_;
    std::shared_ptr<platform::View> list_bg_;
};

} // namespace hs
