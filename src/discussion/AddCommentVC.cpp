/*
 * Sends the typed text as a comment on one post, leaving drafts, limit and button state to
 * DiscussionComposer; a failure goes to sendFailed(), a success re-enables sending and tells
 * onSent.
 */
#include "discussion/AddCommentVC.h"

#include "clients/discussion/TwiterClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextView.h"
#include "widgets/OverlayHudHelper.h"

namespace hs {

using namespace platform;

// The base is built first, so postId is read for the draft key before it is moved into tw_id_.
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
    // Nothing comes back while another send runs or when the text is blank.
    const auto text = startSending();
    if (!text)
        return;
    send_.start(
        [&](auto done) {
            return TwiterClient::sharedClient().addtwittercomment(
                tw_id_, *text, "0", forgettingDraftOnceTaken(*text, done));
        },
        [this, sentText = *text](ServiceResult<ResultMsg> sent) {
            if (!sent)
                return sendFailed(sent.error());
            setSending(false);
            // Only the sent text leaves the field; anything typed meanwhile stays.
            if (trimmed(textView()->text()) == sentText) {
                textView()->setText("");
                textChanged();
            }
            if (onSent)
                onSent();
            AlertView::show("提示", kSentMessage, "确定");
        });
}

} // namespace hs
