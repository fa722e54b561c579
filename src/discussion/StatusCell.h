#pragma once
// One post of the first-generation discussion list: the author's avatar and
// name, the time, the forward and comment counts, the text with emoticon
// pictures, the post's picture, and for a forward a framed block with the
// forwarded author and text and the forwarded picture; "来自:" and the source
// under it. A cell is set up once, for one post.
#include "clients/discussion/TwiterInfo.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class InlayLabel;

class StatusCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "StatusCell";
    static constexpr double kTextWidth = 260;
    static constexpr double kPictureSize = 80;

    StatusCell();
    ~StatusCell() override;

    void setupCell(const TwiterInfo& post);
    // The row's height: the text's height + 44, for a forward the forwarded
    // text's + 22, 80 for each picture shown, and 30.
    static double rowHeight(const TwiterInfo& post);
    // "author:text" of the forwarded post, as the block shows it.
    static std::string forwardedText(const TwiterInfo& post);

    const TwiterInfo& post() const { return post_; }
    const std::shared_ptr<InlayLabel>& label() const { return label_; }
    const std::shared_ptr<InlayLabel>& re_label() const { return reLabel_; }
    const std::shared_ptr<platform::Label>& userNameLB() const { return userNameLB_; }
    const std::shared_ptr<platform::Label>& countLB() const { return countLB_; }
    const std::shared_ptr<platform::Label>& timeLB() const { return timeLB_; }
    const std::shared_ptr<platform::Label>& fromLB() const { return fromLB_; }
    // Nothing without a picture.
    const std::shared_ptr<platform::ImageView>& contentImage() const { return contentImage_; }
    const std::shared_ptr<platform::View>& retwitterMainV() const { return retwitterMainV_; }
    const std::shared_ptr<platform::ImageView>& retwitterContentImage() const { return retwitterContentImage_; }

private:
    TwiterInfo post_;
    std::shared_ptr<platform::ImageView> avatarImage_;
    std::shared_ptr<platform::Label> userNameLB_;
    std::shared_ptr<platform::Label> countLB_;
    std::shared_ptr<platform::Label> timeLB_;
    std::shared_ptr<platform::Label> fromLB_;
    std::shared_ptr<InlayLabel> label_;
    std::shared_ptr<InlayLabel> reLabel_;
    std::shared_ptr<platform::ImageView> contentImage_;
    std::shared_ptr<platform::View> retwitterMainV_;
    std::shared_ptr<platform::ImageView> retwitterContentImage_;
    std::shared_ptr<platform::View> separator_;
};

} // namespace hs
