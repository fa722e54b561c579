#pragma once
// What the comment row body, the class-switch row body and the chat list row
// share: a head picture, a title, a time at the right, a text and an optional
// thumbnail, each a property whose change lays the body out again. The bodies
// differ in where the text and the thumbnail go, in what the row's height adds,
// and in how the text is drawn (a plain label unless a body lays out its own).
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class CommentBodyView : public platform::View {
public:
    static constexpr double kWidth = 320;
    // Below a thumbnail under the text, to the row's end.
    static constexpr double kThumbnailBottomMargin = 5;

    ~CommentBodyView() override;

    const std::string& titleText() const { return titleText_; }
    void setTitleText(const std::string& text);
    const std::string& timeText() const { return timeText_; }
    void setTimeText(const std::string& text);
    const std::string& contentText() const { return contentText_; }
    void setContentText(const std::string& text);
    // Its picture is copied into the body's own thumbnail view; nothing: none.
    const std::shared_ptr<platform::ImageView>& thumbnailImage() const { return thumbnailImage_; }
    void setThumbnailImage(std::shared_ptr<platform::ImageView> image);
    const std::shared_ptr<platform::ImageView>& headImage() const { return headImage_; }
    void setHeadImage(std::shared_ptr<platform::ImageView> image);

    const std::shared_ptr<platform::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }
    // Made by the first thumbnail.
    const std::shared_ptr<platform::ImageView>& thumbnailImageView() const { return thumbnailImageView_; }
    // The one-point line under the row; only bodies that add one have it.
    const std::shared_ptr<platform::ImageView>& separatorView() const { return separatorView_; }

protected:
    // Where a body puts its text and thumbnail and how tall the row is.
    struct Measures {
        int titleLines; // 0: as many as the text needs
        double textTop; // below the title's height
        double textWidth; // the text is fitted to this width
        double textExtraHeight; // added to the fitted text's height
        bool thumbnailBelowText;
        double rowExtraHeight; // added to title, text and thumbnail heights
    };

    CommentBodyView(const platform::Rect& frame, const Measures& measures);

    // Adds the line under the row ("list_bg"), behind everything else.
    void addSeparator();
    // Lays out a new content text; by default in the plain text label.
    virtual void layOutContent();
    // The view that shows the text, which the thumbnail and the height follow.
    virtual const platform::View& textView() const;
    // The row's height once the thumbnail is placed.
    virtual double rowHeight() const;
    // After every change, with the body's frame already set to the row.
    virtual void didRelayout() { }

private:
    enum class Key { Title, Time, Content, Thumbnail, Head };
    void relayout(Key key);

    Measures measures_;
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
    std::shared_ptr<platform::ImageView> separatorView_;
};

} // namespace hs
