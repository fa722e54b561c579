#pragma once
// One post of the first-generation discussion list: the author's avatar and
// name, the time, the forward and comment counts, the text with emoticon
// pictures, the post's picture, and for a forward a framed block with the
// forwarded author and text and the forwarded picture; "来自:" and the source
// under it. A cell is set up once, for one post.
#include "clients/discussion/TwiterInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/LPBaseCell.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class GestureRecognizer;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class InlayLabel;
class StatusCell;

// What a row may tell its list of a tapped picture. The list answers with
// nothing, and a row sends nothing: a tap on a picture has no effect.
class StatusCellDelegate {
public:
    virtual ~StatusCellDelegate() = default;
    virtual void cellImageDidTaped(StatusCell&, const platform::ImagePtr&) { }
};

class StatusCell : public LPBaseCell {
public:
    static constexpr const char* kReuseIdentifier = "StatusCell";
    static constexpr double kTextWidth = 260;
    static constexpr double kPictureSize = 80;
    static constexpr const char* kBackgroundImage = "table_header_bg.png";
    static constexpr const char* kForwardFrameImage = "timeline_rt_border_t.png";

    std::weak_ptr<StatusCellDelegate> delegate;

    explicit StatusCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        const std::string& reuseIdentifier = kReuseIdentifier);
    ~StatusCell() override;

    void setupCell(const TwiterInfo& post);
    // The row's height: the text's height + 44, for a forward the forwarded
    // text's + 22, 80 for each picture shown, and 30.
    static double rowHeight(const TwiterInfo& post);
    // "author:text" of the forwarded post, as the block shows it.
    static std::string forwardedText(const TwiterInfo& post);

    // Places what follows the text: the post's picture, the forwarded block
    // and its picture, the background and the forward's frame, the separator.
    // Answers the post label's height.
    double setTFHeightWithImage(bool hasImage, bool haveRetwitterImage);
    // `text` converted and loaded into `label` in the system font of 14 points.
    static void creatAttributedLabel(const std::string& text, InlayLabel& label);
    // The emoticon codes of a text as picture tags (DiscussionText's table).
    static std::string transformString(const std::string& text);
    // The links of a text (ClassChangeCell's); no screen asks for them.
    static std::vector<std::string> addHttpArr(const std::string& text);
    // A tap on one of the row's pictures: nothing happens.
    void tapDetected(platform::GestureRecognizer&) { }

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
    const std::shared_ptr<platform::ImageView>& bgImage() const { return bgImage_; }
    const std::shared_ptr<platform::ImageView>& retwitterBgImage() const { return retwitterBgImage_; }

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
    std::shared_ptr<platform::ImageView> retwitterBgImage_;
    std::shared_ptr<platform::ImageView> bgImage_;
    std::shared_ptr<platform::View> separator_;
};

} // namespace hs
