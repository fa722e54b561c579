/*
 * Draws one feed item as a table row. The constructor builds the views once and
 * configCellWithModel refills them for each item the row is reused for, so whatever one item sets
 * the next must set or clear. Row height and text frame both come from getContentHeight, which
 * measures with the same styling as the visible text view. The picture address and index path kept
 * from the last fill are what the touch handlers hand to the delegate.
 */
#include "classspace/ClassDiscussionCell.h"

#include "clients/community/FDModel.h"
#include "widgets/GlintTextView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

namespace hs {

using namespace platform;

ClassDiscussionCell::ClassDiscussionCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    const View::Ptr& content = contentView();

    iconiv_ = std::make_shared<ImageView>(Rect(10, 10, 48, 48));
    iconiv_->layer().cornerRadius = 4;
    iconiv_->setClipsToBounds(true);
    content->addSubview(iconiv_);

    nameLabel_ = std::make_shared<Label>(Rect(68, 10, 240, 20));
    nameLabel_->setFont(Font::boldSystemFont(15));
    nameLabel_->setTextColor(Color(0.2, 0.3, 0.5, 1));
    nameLabel_->setBackgroundColor(Color::clear());
    content->addSubview(nameLabel_);

    contentLabel_ = std::make_shared<GlintTextView>(Rect(68, 36, kTextWidth, 20));
    styleText(*contentLabel_);
    contentLabel_->setTextColor(Color::black());
    contentLabel_->setBackgroundColor(Color::clear());
    // Its frame is as high as the measured text: what lies below is not shown.
    contentLabel_->setLaysOutBelowBounds(false);
    // The text view takes no touches, so names and topics only look like links here.
    contentLabel_->setUserInteractionEnabled(false);
    content->addSubview(contentLabel_);

    imageVC_ = std::make_shared<ImageView>(Rect());
    imageVC_->setContentMode(ContentMode::ScaleAspectFill);
    imageVC_->setClipsToBounds(true);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget(this, &ClassDiscussionCell::tapClick);
    imageVC_->addTouchInterceptor(tap);
    content->addSubview(imageVC_);

    // Position and width are provisional: layoutSubviews sets the bar to the row's foot and full
    // width, while its children keep their places inside it.
    bottomView_ = std::make_shared<View>(Rect(0, 0, 320, kBottomBarHeight));
    bottomView_->setBackgroundColor(Color(0.96, 0.97, 0.98, 1));
    timeLabel_ = std::make_shared<Label>(Rect(68, 7, 170, 16));
    timeLabel_->setFont(Font::systemFont(11));
    timeLabel_->setTextColor(Color::gray());
    timeLabel_->setBackgroundColor(Color::clear());
    bottomView_->addSubview(timeLabel_);
    commentButton_ = std::make_shared<Button>(Rect(226, 2, 56, 26), ButtonType::Custom);
    commentButton_->setTitle("评论");
    commentButton_->setTitleColor(Color(0.2, 0.45, 0.8, 1));
    commentButton_->titleLabel()->setFont(Font::systemFont(13));
    commentButton_->setAccessibilityIdentifier("comment");
    commentButton_->addTarget(this, &ClassDiscussionCell::commentBtnDown, ControlEvent::TouchUpInside);
    bottomView_->addSubview(commentButton_);
    pingLunLabel_ = std::make_shared<Label>(Rect(282, 7, 34, 16));
    pingLunLabel_->setFont(Font::systemFont(12));
    pingLunLabel_->setTextColor(Color::gray());
    pingLunLabel_->setBackgroundColor(Color::clear());
    pingLunLabel_->setUserInteractionEnabled(false);
    bottomView_->addSubview(pingLunLabel_);
    content->addSubview(bottomView_);
}

ClassDiscussionCell::~ClassDiscussionCell() = default;

void ClassDiscussionCell::styleText(GlintTextView& text)
{
    // The font decides where lines break, so a change belongs here and not in the constructor, or
    // the measured height would no longer match the drawn text.
    text.setFont(Font::systemFont(14));
    // Names and topics in a post read as links, as the feed's other texts do.
    text.setDetectsMentionsAndTopics(true);
}

double ClassDiscussionCell::getContentHeight(const std::string& text)
{
    // As the row's text view draws it, and as far as the row shows it: the
    // lines within the height limit, no more laid out.
    GlintTextView like;
    styleText(like);
    // Text that measures 33.2 gives 34, so the last line is not cut by a fraction of a point.
    return std::ceil(GlintTextView::measure(like, text, kTextWidth, kTextHeightLimit));
}

double ClassDiscussionCell::rowHeight(const FDModel& item)
{
    // With 34 points of text and no picture the row is 104 high: the text spans 36 to 70 and the
    // bottom bar starts at 74.
    return (item.attachment.empty() ? kRowWithoutPicture : kRowWithPicture) + getContentHeight(item.title);
}

std::string ClassDiscussionCell::withoutPathExtension(const std::string& scr)
{
    const size_t slash = scr.rfind('/');
    const size_t dot = scr.rfind('.');
    // In "x/pic.jpg" the dot at 5 follows the slash at 1, which leaves "x/pic"; in "a.b/pic" the
    // dot at 1 precedes the slash at 3, so the address stays whole.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasExtension ? scr.substr(0, dot) : scr;
}

std::string ClassDiscussionCell::webPictureURL(const std::string& scr)
{
    return withoutPathExtension(scr) + ".web";
}

void ClassDiscussionCell::configCellWithModel(const FDModel& item, const IndexPath& indexPath)
{
    indexPath_ = indexPath;
    RemoteImage::setImage(*iconiv_, item.user.profile_url, Image::named("user"));
    nameLabel_->setText(item.user.nickname);
    timeLabel_->setText("发表时间:" + item.update_time);
    // Measured once and used twice: for the text frame and for the picture's top, which lies 14
    // points below the text's end.
    const double h = getContentHeight(item.title);
    contentLabel_->setFrame(Rect(68, 36, kTextWidth, h));
    contentLabel_->setText(item.title);
    if (!item.attachment.empty()) {
        imgUrl_ = webPictureURL(item.attachment.front().scr);
        RemoteImage::setImage(*imageVC_, imgUrl_, Image::named("defaultVideo.png"));
        imageVC_->setUserInteractionEnabled(true);
        imageVC_->setFrame(Rect(68, h + 50, 152, 102));
    } else {
        // A reused row shows no picture and takes no touch where one was.
        RemoteImage::cancel(*imageVC_);
        imageVC_->setImage(nullptr);
        imageVC_->setUserInteractionEnabled(false);
        imageVC_->setFrame(Rect());
        // An empty address also keeps tapClick from calling the delegate.
        imgUrl_.clear();
    }
    pingLunLabel_->setText(std::to_string(item.comments.count));
    // The row may be refilled at another height, and only layoutSubviews moves the bottom bar.
    setNeedsLayout();
}

void ClassDiscussionCell::tapClick(GestureRecognizer&)
{
    // The delegate is held weakly, so a list that has gone away makes the tap do nothing.
    if (auto delegate = delegate_.lock(); delegate && !imgUrl_.empty())
        delegate->tapClick(imgUrl_);
}

void ClassDiscussionCell::commentBtnDown()
{
    if (auto delegate = delegate_.lock())
        delegate->clickcommentButton(indexPath_);
}

void ClassDiscussionCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const Rect bounds = this->bounds();
    bottomView_->setFrame(Rect(0, bounds.height() - kBottomBarHeight, bounds.width(), kBottomBarHeight));
}

} // namespace hs
