#pragma once
// A self-laying-out row of a chat list: a title, a time at the right, the
// content text with its emotion codes ("(#...)" of "IMEmotion.plist") as
// inline pictures, an optional thumbnail and a one-point separator at the
// bottom. Each property's change lays the row out again and sizes it to its
// content (320 wide).
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class InlayLabel;

class IMListCell : public platform::View {
public:
    static constexpr double kWidth = 320;

    explicit IMListCell(const platform::Rect& frame = {});
    ~IMListCell() override;

    const std::string& titleText() const { return titleText_; }
    void setTitleText(const std::string& text);
    const std::string& timeText() const { return timeText_; }
    void setTimeText(const std::string& text);
    const std::string& contentText() const { return contentText_; }
    void setContentText(const std::string& text);
    // Its picture is shown in the row's own thumbnail view; nothing: none.
    const std::shared_ptr<platform::ImageView>& thumbnailImage() const { return thumbnailImage_; }
    void setThumbnailImage(std::shared_ptr<platform::ImageView> image);
    // Only lays the row out again: nothing gives the head view a picture.
    const std::shared_ptr<platform::ImageView>& headImage() const { return headImage_; }
    void setHeadImage(std::shared_ptr<platform::ImageView> image);

    const std::shared_ptr<platform::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<InlayLabel>& textLabel() const { return textLabel_; }
    // Made by the first thumbnail.
    const std::shared_ptr<platform::ImageView>& thumbnailImageView() const { return thumbnailImageView_; }
    const std::shared_ptr<platform::ImageView>& backgroundImageView() const { return backgroundImageView_; }

    // The markup of a text: its own characters escaped (so nothing in it reads as
    // a tag or an entity), then each emotion code of the table an image tag of
    // its picture; codes the table lacks stay text.
    static std::string transformString(const std::string& text);
    // The web addresses in a text, in order.
    static std::vector<std::string> addHttpArr(const std::string& text);
    // Gives a label the content markup in the system font of size 14.
    void creatAttributedLabel(const std::string& text, InlayLabel& label);

private:
    enum class Key { Title, Time, Content, Thumbnail, Head };
    void relayout(Key key);

    std::shared_ptr<InlayLabel> textLabel_;
    std::shared_ptr<platform::ImageView> headImageView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::ImageView> thumbnailImageView_;
    std::shared_ptr<platform::ImageView> backgroundImageView_;
    std::shared_ptr<platform::ImageView> headImage_;
    std::shared_ptr<platform::ImageView> thumbnailImage_;
    std::string contentText_;
    std::string titleText_;
    std::string timeText_;
};

} // namespace hs
