#pragma once
// The body of one row of the class-switch popup: the same self-laying-out view
// as the comment row body, with its own measures and without the report button
// and the separator. Every change of one of its properties lays it out again.
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class ClassChangeCell : public platform::View {
public:
    static constexpr double kWidth = 320;

    explicit ClassChangeCell(const platform::Rect& frame = platform::Rect());
    ~ClassChangeCell() override;

    const std::string& titleText() const { return titleText_; }
    void setTitleText(const std::string& text);
    const std::string& timeText() const { return timeText_; }
    void setTimeText(const std::string& text);
    const std::string& contentText() const { return contentText_; }
    void setContentText(const std::string& text);
    const std::shared_ptr<platform::ImageView>& thumbnailImage() const { return thumbnailImage_; }
    void setThumbnailImage(std::shared_ptr<platform::ImageView> image);
    const std::shared_ptr<platform::ImageView>& headImage() const { return headImage_; }
    void setHeadImage(std::shared_ptr<platform::ImageView> image);

    // The web addresses in the text ("[a-zA-z]+://[^\s]*"), in order.
    static std::vector<std::string> addHttpArr(const std::string& text);

    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<platform::ImageView>& thumbnailImageView() const { return thumbnailImageView_; }

private:
    enum class Key { Title, Time, Content, Thumbnail, Head };
    void relayout(Key key);

    std::string titleText_;
    std::string timeText_;
    std::string contentText_;
    std::shared_ptr<platform::ImageView> thumbnailImage_;
    std::shared_ptr<platform::ImageView> headImage_;
    std::shared_ptr<platform::ImageView> headImageView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Label> textLabel_;
    std::shared_ptr<platform::ImageView> thumbnailImageView_;
};

} // namespace hs
