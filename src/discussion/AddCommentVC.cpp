#include "discussion/AddCommentVC.h"

#include "clients/discussion/TwiterClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextView.h"
#include "widgets/OverlayHudHelper.h"

namespace hs {

using namespace platform;

AddCommentVC::AddCommentVC(std::string postId) : DiscussionComposer("comment:" + postId), tw_id_(std::move(postId))
{
    setTitle("发评论");
}

AddCommentVC::~AddCommentVC() = default;

void AddCommentVC::viewDidLoad()
{
    DiscussionComposer::viewDidLoad();
    setTitle("发评论");
}

void AddCommentVC::send()
{
    if (isSending())
        return;
    const auto text = textToSend();
    if (!text)
        return;
    setSending(true);
    send_.start(
        [&](auto done) { return TwiterClient::sharedClient().addtwittercomment(tw_id_, *text, "0", done); },
        [this, sentText = *text](ServiceResult<ResultMsg> sent) {
            setSending(false);
            if (!sent) {
                if (sent.error().isRefused())
                    AlertView::show("提示", sent.error().desc, "确定");
                else
                    OverlayHudHelper::showMsg("通讯失败", *view());
                return;
            }
            // Only the sent text leaves the field; anything typed meanwhile stays.
            if (trimmed(textView()->text()) == sentText) {
                textView()->setText("");
                textChanged();
            }
            forgetDraft();
            if (onSent)
                onSent();
            AlertView::show("提示", kSentMessage, "确定");
        });
}

} // namespace hs
