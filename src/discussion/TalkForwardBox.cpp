/*
 * Builds the views of a forwarded post once and fills them from a post on each show. The box's own
 * height is never touched after construction, so whoever owns it has to leave room for the text.
 */
#include "discussion/TalkForwardBox.h"

#include "clients/discussion/TalkInfo.h"
#include "discussion/DiscussionText.h"
#include "discussion/TalkText.h"
#include "platform/ui/Label.h"
#include "platform/web/WebView.h"

namespace hs {

using namespace platform;

TalkForwardBox::TalkForwardBox(double x, double height)
{
    view_ = std::make_shared<View>(Rect(x, 0, kWidth, height));
    view_->setBackgroundColor(Color::white(0.95));
    view_->layer().borderWidth = 0.5;
    view_->layer().borderColor = Color::lightGray();
    userName_ = DiscussionText::label(Rect(10, 4, 160, 22), 16, Color::black());
    userName_->setFont(Font::boldSystemFont(16));
    // Wide enough for a whole "yyyy-MM-dd HH:mm:ss" in its 10 points.
    time_ = DiscussionText::label(Rect(165, 4, 110, 22), 10, Color::darkGray());
    time_->setTextAlignment(TextAlignment::Right);
    // The height of 20 is provisional until show sets the measured one.
    text_ = TalkText::textView(Rect(kTextLeft, kTextTop, kTextWidth, 20));
    view_->addSubview(userName_);
    view_->addSubview(time_);
    view_->addSubview(text_);
}

void TalkForwardBox::show(const TalkInfo& post)
{
    userName_->setText(post.m_strO_userName);
    time_->setText(post.o_time());
    // The height was measured at kTextWidth, so both have to change together. A text 60 high ends
    // 85 points down in the box.
    text_->setFrame(Rect(kTextLeft, kTextTop, kTextWidth, post.m_oContentHeight));
    text_->loadHTMLString(post.m_strO_htmlMessage, TalkText::baseURL());
}

} // namespace hs
