#pragma once
// A feed item row, in the class feed, the mood feed and as the first row of an
// item's comments: the author's avatar and nickname, the text with emoji
// pictures, the first picture (its ".web" rendition) when the item has one,
// "发表时间:" with the time, the server's comment count and a comment button.
// The comment button and a tap on the picture go to the delegate.
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class FDModel;
class GlintTextView;

class ClassDiscussionCellDelegate {
public:
    virtual ~ClassDiscussionCellDelegate() = default;
    // The comment button of the row at `indexPath`.
    virtual void clickcommentButton(const platform::IndexPath& /*indexPath*/) { }
    // A tap on the picture, with its address.
    virtual void tapClick(const std::string& /*imageUrl*/) { }
};

class ClassDiscussionCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ClassDiscussionCellIdentify";
    static constexpr double kTextWidth = 242;
    // The text shows no higher than this.
    static constexpr double kTextHeightLimit = 3000;
    static constexpr double kBottomBarHeight = 30;
    // Row heights: the text's height plus these.
    static constexpr double kRowWithPicture = 180;
    static constexpr double kRowWithoutPicture = 70;

    explicit ClassDiscussionCell(std::string reuseIdentifier = kReuseIdentifier);
    ~ClassDiscussionCell() override;

    void configCellWithModel(const FDModel& item, const platform::IndexPath& indexPath);
    // The height, rounded up to a whole point, of a text as the row's text
    // view draws it at the text width, as far as kTextHeightLimit.
    static double getContentHeight(const std::string& text);
    // The row height of an item: with or without its picture, plus its text.
    static double rowHeight(const FDModel& item);
    // The picture's address without the extension of its last path component (a
    // dot in a host name or a folder is no extension).
    static std::string withoutPathExtension(const std::string& scr);
    // "<scr without its extension>.web", the platform's web rendition of a picture.
    static std::string webPictureURL(const std::string& scr);

    void setDelegate(std::weak_ptr<ClassDiscussionCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& imgUrl() const { return imgUrl_; }
    const platform::IndexPath& indexPath() const { return indexPath_; }

    const std::shared_ptr<platform::ImageView>& iconiv() const { return iconiv_; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<GlintTextView>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<platform::ImageView>& imageVC() const { return imageVC_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& pingLunLabel() const { return pingLunLabel_; }
    const std::shared_ptr<platform::Button>& commentButton() const { return commentButton_; }
    const std::shared_ptr<platform::View>& bottomView() const { return bottomView_; }

    void tapClick(platform::GestureRecognizer&);
    void commentBtnDown();
    void layoutSubviews() override;

private:
    // The font and links of the row's text, in the view and in its measure.
    static void styleText(GlintTextView& text);

    std::shared_ptr<platform::ImageView> iconiv_;
    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<GlintTextView> contentLabel_;
    std::shared_ptr<platform::ImageView> imageVC_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Label> pingLunLabel_;
    std::shared_ptr<platform::Button> commentButton_;
    std::shared_ptr<platform::View> bottomView_;
    std::string imgUrl_;
    platform::IndexPath indexPath_;
    std::weak_ptr<ClassDiscussionCellDelegate> delegate_;
};

} // namespace hs
