#include "discussion/Talk_StatusCell.h"

#include "core/LoginerUtil.h"
#include "discussion/DiscussionText.h"
#include "discussion/TalkText.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/web/WebView.h"

namespace hs {

using namespace platform;

namespace {

// The box's header: the forwarded author and time above its text.
constexpr double kTalkBoxHeader = 26;
// Between a text and the picture under it.
constexpr double kRowPictureGap = 5;

// The room a picture takes under its text, nothing without one.
double pictureRoom(const std::string& url)
{
    return url.empty() ? 0 : kRowPictureGap + Talk_StatusCell::kPictureSize;
}

std::shared_ptr<ImageView> pictureView()
{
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
    label_ = TalkText::textView(Rect(kTextX, kTextTop, TalkText::kTextWidth, 20));
    contentImage_ = pictureView();
    // Where a post's origin would show; the row leaves it empty.
    fromLB_ = DiscussionText::label(Rect(196, 8, 116, 18), 11, Color::gray());
    fromLB_->setTextAlignment(TextAlignment::Right);
    for (const View::Ptr& item : std::initializer_list<View::Ptr>{
             avatarImage_, userNameLB_, countLB_, timeLB_, fromLB_, label_, contentImage_})
        contentView()->addSubview(item);
}

Talk_StatusCell::~Talk_StatusCell() = default;

void Talk_StatusCell::reset()
{
    userNameLB_->setText("");
    countLB_->setText("");
    timeLB_->setText("");
    avatarImage_->setImage(nullptr);
    contentImage_->setHidden(true);
    if (reView_)
        reView_->setHidden(true);
}

std::string Talk_StatusCell::countText(const TalkInfo& post)
{
    if (!post.countText().empty())
        return post.countText();
    return "转发(" + post.forwardCount().value_or("") + ") 评论(" + post.commentCount().value_or("") + ")";
}

double Talk_StatusCell::rowHeight(const TalkInfo& post)
{
    const double box = post.isForward()
        ? post.m_oContentHeight + pictureRoom(post.m_strO_imageUrl) + kTalkBoxHeader + 8
        : 0;
    return kTextTop + post.m_contentHeight + pictureRoom(post.m_strImageUrl) + box + 12;
}

void Talk_StatusCell::makeBox()
{
    reView_ = std::make_shared<View>(Rect(kTextX, 0, TalkText::kTextWidth, 0));
    reView_->setUserInteractionEnabled(false);
    reView_->setBackgroundColor(Color::white(0.95));
    reView_->layer().borderWidth = 0.5;
    reView_->layer().borderColor = Color::lightGray();
    reUsernameLabel_ = DiscussionText::label(Rect(10, 4, 160, 22), 16, Color::black());
    reUsernameLabel_->setFont(Font::boldSystemFont(16));
    // From x 165 to 10 points inside the box's right edge, right-aligned.
    reTimeLabel_
        = DiscussionText::label(Rect(165, 4, TalkText::kTextWidth - 165 - 10, 22), 10, Color::darkGray());
    reTimeLabel_->setTextAlignment(TextAlignment::Right);
    reLabel_ = TalkText::textView(Rect(10, kTalkBoxHeader, TalkText::kForwardWidth, 20));
    reContentImage_ = pictureView();
    reView_->addSubview(reUsernameLabel_);
    reView_->addSubview(reTimeLabel_);
    reView_->addSubview(reLabel_);
    reView_->addSubview(reContentImage_);
    contentView()->addSubview(reView_);
}

void Talk_StatusCell::setupCell(const TalkInfo& post)
{
    userNameLB_->setText(post.m_strUserName);
    countLB_->setText(post.time());
    timeLB_->setText(countText(post));
    avatarImage_->setImage(Image::named("avatar1_bg.png"));
    RemoteImage::setImage(*avatarImage_, LoginerUtil::imageOfUserWith(post.m_strUserId), Image::named("avatar1_bg.png"));
    label_->setFrame(Rect(kTextX, kTextTop, TalkText::kTextWidth, post.m_contentHeight));
    label_->loadHTMLString(post.m_strHtmlMessage, TalkText::baseURL());
    showPicture(*contentImage_, post.m_strImageUrl, kTextX, label_->frame().maxY() + kRowPictureGap);
    if (!post.isForward()) {
        // A box left from an earlier post of this reused cell goes out of sight.
        if (reView_)
            reView_->setHidden(true);
        return;
    }
    if (!reView_)
        makeBox();
    reView_->setHidden(false);
    reUsernameLabel_->setText(post.m_strO_userName);
    reTimeLabel_->setText(post.o_time());
    reLabel_->setFrame(Rect(10, kTalkBoxHeader, TalkText::kForwardWidth, post.m_oContentHeight));
    reLabel_->loadHTMLString(post.m_strO_htmlMessage, TalkText::baseURL());
    showPicture(*reContentImage_, post.m_strO_imageUrl, 10, reLabel_->frame().maxY() + kRowPictureGap);
    const double top = label_->frame().maxY() + pictureRoom(post.m_strImageUrl) + 4;
    reView_->setFrame(Rect(kTextX, top, TalkText::kTextWidth,
        post.m_oContentHeight + pictureRoom(post.m_strO_imageUrl) + kTalkBoxHeader + 4));
}

} // namespace hs
