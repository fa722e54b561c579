/*
 * Sends a comment on one post through the shared composer steps: startSending hands over the
 * trimmed text and turns the button off, send_ runs the request, and the reply leads either to
 * sendFailed or to the closing of the screen. The draft key contains the post's id, so unfinished
 * comments on different posts stay apart.
 */
#include "discussion/TalkAddCommentVC.h"

#include "clients/discussion/TalkClient_sq.h"
#include "platform/foundation/NotificationCenter.h"

namespace hs {

using namespace platform;

// The base is initialized first, so postId is read for the key before it is moved from.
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
    const auto text = startSending();
    if (!text)
        return;
    send_.start(
        [&](auto done) {
            return TalkClient_sq::sharedClient().talkCommentAdd_sq(
                *text, tw_id_, m_isForward, forgettingDraftOnceTaken(*text, done));
        },
        [this](ServiceResult<ResultMsg> sent) {
            if (!sent)
                return sendFailed(sent.error());
            closeAfterSent(kSentMessage, kCloseDelay);
            NotificationCenter::defaultCenter().post(kTalkAddCommentSuccess);
        });
}

} // namespace hs
