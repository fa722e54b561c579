#include "discussion/TalkAddCommentVC.h"

#include "clients/discussion/TalkClient_sq.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "widgets/OverlayHudHelper.h"

namespace hs {

using namespace platform;

TalkAddCommentVC::TalkAddCommentVC(std::string postId, bool isForward)
    : DiscussionComposer("talkcomment:" + postId), tw_id_(std::move(postId)), m_isForward(isForward)
{
    setTitle(kTitle);
}

TalkAddCommentVC::~TalkAddCommentVC() = default;

void TalkAddCommentVC::viewDidLoad()
{
    DiscussionComposer::viewDidLoad();
    setTitle(kTitle);
}

void TalkAddCommentVC::send()
{
    if (isSending())
        return;
    const auto text = textToSend();
    if (!text)
        return;
    setSending(true);
    send_.start(
        [&](auto done) { return TalkClient_sq::sharedClient().talkCommentAdd_sq(*text, tw_id_, m_isForward, done); },
        [this](ServiceResult<ResultMsg> sent) {
            setSending(false);
            if (!sent) {
                if (sent.error().isRefused())
                    AlertView::show("提示", sent.error().desc, "确定");
                else
                    OverlayHudHelper::showMsg("通讯失败", *view());
                return;
            }
            forgetDraft();
            setSending(true);
            OverlayHudHelper::showMsg(kSentMessage, *view());
            if (onSent)
                onSent();
            afterDelay(kCloseDelay, [this, alive = lifeToken()] {
                if (!alive.expired())
                    onBack();
            });
        });
}

} // namespace hs
