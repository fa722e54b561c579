/*
 * Builds and fills the row of one post. The constructor makes the views every row needs; the
 * forward box is made at the first forward the cell shows and is kept from then on, hidden for
 * other posts. setupCell() stacks text, picture and box downwards, each placed from the frame of
 * the one above, and relies on heights already measured into the post. rowHeight() adds up the
 * same distances without a cell, so a gap changed in one has to change in the other too.
 */
#include "discussion/Talk_StatusCell.h"

#include "core/LoginerUtil.h"
#include "discussion/DiscussionText.h"
#include "discussion/TalkForwardBox.h"
#include "discussion/TalkText.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/web/WebView.h"

namespace hs {

using namespace platform;

namespace {

// Between a text and the picture under it.
constexpr double kRowPictureGap = 5;

// The room a picture takes under its text, nothing without one.
double pictureRoom(const std::string& url)
{
    // With a picture 5 + 80 = 85 points. Without one the gap goes as well, so what follows closes
    // up to the text.
    return url.empty() ? 0 : kRowPictureGap + Talk_StatusCell::kPictureSize;
}

std::shared_ptr<ImageView> pictureView()
{
    // The frame gives only the size here: showPicture() sets the position, and the view stays
    // hidden until a post has an address for it.
    auto view = std::make_shared<ImageView>(
        Rect(0, 0, Talk_StatusCell::kPictureSize, Talk_StatusCell::kPictureSize));
    view->setContentMode(ContentMode::ScaleAspectFit);
    view->setClipsToBounds(true);
    view->setHidden(true);
    return view;
}

// Shows `url` in `view` at (x, y), or hides the view without a picture.
void showPicture(ImageView& view, const std::string& url, double x, double y)
{
    // Set in both directions, because a reused cell may have hidden the view for its previous
    // post.
    view.setHidden(url.empty());
    if (url.empty())
        return;
    view.setFrame(Rect(x, y, Talk_StatusCell::kPictureSize, Talk_StatusCell::kPictureSize));
    RemoteImage::setImage(view, url, Image::named("loadingImage_50x118.png"));
}

} // namespace

Talk_StatusCell::Talk_StatusCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : LPBaseCell(style, reuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setClipsToBounds(true);
    avatarImage_ = std::make_shared<ImageView>(Rect(8, 8, 36, 36));
    userNameLB_ = DiscussionText::label(Rect(kTextX, 8, 150, 20), 15, Color::black());
    userNameLB_->setFont(Font::boldSystemFont(15));
    countLB_ = DiscussionText::label(Rect(kTextX, 28, 150, 18), 11, Color::gray());
    timeLB_ = DiscussionText::label(Rect(196, 28, 116, 18), 11, Color::gray());
    timeLB_->setTextAlignment(TextAlignment::Right);
    // The height of 20 holds only until setupCell() puts in the post's measured one.
    label_ = TalkText::textView(Rect(kTextX, kTextTop, TalkText::kTextWidth, 20));
    contentImage_ = pictureView();
    // Where a post's origin would show; the row leaves it empty.
    fromLB_ = DiscussionText::label(Rect(196, 8, 116, 18), 11, Color::gray());
    fromLB_->setTextAlignment(TextAlignment::Right);
    // The element type is spelled out because the views are pointers of different classes, from
    // which a bare braced list could not deduce one type.
    for (const View::Ptr& item : std::initializer_list<View::Ptr>{
             avatarImage_, userNameLB_, countLB_, timeLB_, fromLB_, label_, contentImage_})
        contentView()->addSubview(item);
}

// Defined here, where TalkForwardBox is a complete type: reBox_ has to delete it, and the header
// only declares it.
Talk_StatusCell::~Talk_StatusCell() = default;

void Talk_StatusCell::reset()
{
    userNameLB_->setText("");
    countLB_->setText("");
    timeLB_->setText("");
    avatarImage_->setImage(nullptr);
    contentImage_->setHidden(true);
    if (reBox_)
        reBox_->view()->setHidden(true);
}

std::string Talk_StatusCell::countText(const TalkInfo& post)
{
    if (!post.countText().empty())
        return post.countText();
    // A missing count leaves its brackets empty: no forward count and a comment count of "3" give
    // "转发() 评论(3)".
    return "转发(" + post.forwardCount().value_or("") + ") 评论(" + post.commentCount().value_or("") + ")";
}

double Talk_StatusCell::rowHeight(const TalkInfo& post)
{
    // The 8 is the 4 points setupCell() leaves above the box plus the 4 it adds to the box's own
    // height.
    const double box = post.isForward()
        ? post.m_oContentHeight + pictureRoom(post.m_strO_imageUrl) + TalkForwardBox::kTextTop + 8
        : 0;
    // A plain post with a text 40 high and a picture takes 52 + 40 + 85 + 0 + 12 = 189; the 12 is
    // the margin at the bottom.
    return kTextTop + post.m_contentHeight + pictureRoom(post.m_strImageUrl) + box + 12;
}

void Talk_StatusCell::makeBox()
{
    reBox_ = std::make_unique<TalkForwardBox>(kForwardBoxX);
    reBox_->view()->setUserInteractionEnabled(false);
    // The picture is a child of the box, so its position counts from the box's corner and hiding
    // the box hides it too.
    reContentImage_ = pictureView();
    reBox_->view()->addSubview(reContentImage_);
    contentView()->addSubview(reBox_->view());
}

namespace {

template<class Part>
const std::shared_ptr<Part>& partOf(const std::unique_ptr<TalkForwardBox>& box,
    const std::shared_ptr<Part>& (TalkForwardBox::*part)() const)
{
    // The accessors return references, so without a box they need an empty pointer that outlives
    // the call; a local one would dangle.
    static const std::shared_ptr<Part> none;
    return box ? ((*box).*part)() : none;
}

} // namespace

const std::shared_ptr<View>& Talk_StatusCell::reView() const
{
    return partOf(reBox_, &TalkForwardBox::view);
}

const std::shared_ptr<Label>& Talk_StatusCell::reUsernameLabel() const
{
    return partOf(reBox_, &TalkForwardBox::userName);
}

const std::shared_ptr<Label>& Talk_StatusCell::reTimeLabel() const
{
    return partOf(reBox_, &TalkForwardBox::time);
}

const std::shared_ptr<WebView>& Talk_StatusCell::reLabel() const
{
    return partOf(reBox_, &TalkForwardBox::text);
}

void Talk_StatusCell::setupCell(const TalkInfo& post)
{
    userNameLB_->setText(post.m_strUserName);
    // The time goes into countLB_, on the left under the name, and the counts into timeLB_, on the
    // right.
    countLB_->setText(post.time());
    timeLB_->setText(countText(post));
    avatarImage_->setImage(Image::named("avatar1_bg.png"));
    RemoteImage::setImage(*avatarImage_, LoginerUtil::imageOfUserWith(post.m_strUserId), Image::named("avatar1_bg.png"));
    label_->setFrame(Rect(kTextX, kTextTop, TalkText::kTextWidth, post.m_contentHeight));
    label_->loadHTMLString(post.m_strHtmlMessage, TalkText::baseURL());
    // Needs the frame set above: a text 40 high ends at 52 + 40 = 92, so its picture starts at 97.
    showPicture(*contentImage_, post.m_strImageUrl, kTextX, label_->frame().maxY() + kRowPictureGap);
    if (!post.isForward()) {
        // A box left from an earlier post of this reused cell goes out of sight.
        if (reBox_)
            reBox_->view()->setHidden(true);
        return;
    }
    if (!reBox_)
        makeBox();
    reBox_->view()->setHidden(false);
    reBox_->show(post);
    // Comes after show(post), as the position is read from the frame of the box's text.
    showPicture(*reContentImage_, post.m_strO_imageUrl, 8, reBox_->text()->frame().maxY() + kRowPictureGap);
    // With the same text and picture the box starts at 92 + 85 + 4 = 181, without the picture at
    // 96.
    const double top = label_->frame().maxY() + pictureRoom(post.m_strImageUrl) + 4;
    reBox_->view()->setFrame(Rect(kForwardBoxX, top, TalkForwardBox::kWidth,
        post.m_oContentHeight + pictureRoom(post.m_strO_imageUrl) + TalkForwardBox::kTextTop + 4));
}

} // namespace hs
