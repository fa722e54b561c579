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

} // namespace

Talk_StatusCell::Talk_StatusCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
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
    for (const View::Ptr& item : std::initializer_list<View::Ptr>{avatarImage_, userNameLB_, countLB_, timeLB_, label_})
        contentView()->addSubview(item);
}

Talk_StatusCell::~Talk_StatusCell() = default;

std::string Talk_StatusCell::countText(const TalkInfo& post)
{
    if (!post.countText().empty())
        return post.countText();
    return "转发(" + post.forwardCount().value_or("") + ") 评论(" + post.commentCount().value_or("") + ")";
}

double Talk_StatusCell::rowHeight(const TalkInfo& post)
{
    const double box = post.isForward() ? post.m_oContentHeight + kTalkBoxHeader + 8 : 0;
    return kTextTop + post.m_contentHeight + box + 12;
}

void Talk_StatusCell::makeBox()
{
    reView_ = std::make_shared<View>(Rect(kTextX, 0, TalkText::kTextWidth, 0));
    reView_->setUserInteractionEnabled(false);
    reView_->setBackgroundColor(Color::white(0.95));
    reView_->layer().borderWidth = 0.5;
    reView_->layer().borderColor = Color::lightGray();
    reUsernameLabel_ = DiscussionText::label(Rect(10, 4, 150, 22), 14, Color::black());
    reUsernameLabel_->setFont(Font::boldSystemFont(14));
    reTimeLabel_ = DiscussionText::label(Rect(140, 4, 110, 22), 10, Color::darkGray());
    reTimeLabel_->setTextAlignment(TextAlignment::Right);
    reLabel_ = TalkText::textView(Rect(10, kTalkBoxHeader, TalkText::kForwardWidth, 20));
    reView_->addSubview(reUsernameLabel_);
    reView_->addSubview(reTimeLabel_);
    reView_->addSubview(reLabel_);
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
    if (!post.isForward()) {
        if (reView_) {
            Rect frame = reView_->frame();
            reView_->setFrame(Rect(frame.x(), kHiddenBoxY, frame.width(), frame.height()));
        }
        return;
    }
    if (!reView_)
        makeBox();
    reUsernameLabel_->setText(post.m_strO_userName);
    reTimeLabel_->setText(post.o_time());
    reLabel_->setFrame(Rect(10, kTalkBoxHeader, TalkText::kForwardWidth, post.m_oContentHeight));
    reLabel_->loadHTMLString(post.m_strO_htmlMessage, TalkText::baseURL());
    reView_->setFrame(Rect(kTextX, label_->frame().maxY() + 4, TalkText::kTextWidth,
        post.m_oContentHeight + kTalkBoxHeader + 4));
}

} // namespace hs
