#pragma once
// "发表评论": the second-generation comment composer, a text of at most 140
// units on one post. A sent comment shows "发送信息成功", tells the list and
// closes 1 s later with the button left off; a refusal shows the service's
// description and a failure "通讯失败", both keeping the text. A sent comment
// is announced with "TalkAddCommentSuccess".
#include "discussion/DiscussionComposer.h"

#include <string>

namespace hs {

class TalkAddCommentVC : public DiscussionComposer {
public:
    static constexpr const char* kTitle = "发表评论";
    static constexpr const char* kSentMessage = "发送信息成功";
    static constexpr double kCloseDelay = 1.0;
    // Posted, without an object, when a comment was sent: the comment lists reload.
    static constexpr const char* kTalkAddCommentSuccess = "TalkAddCommentSuccess";

    // `isForward`: the remark of a forward (flag "1").
    explicit TalkAddCommentVC(std::string postId, bool isForward = false);
    ~TalkAddCommentVC() override;

    const std::string& tw_id() const { return tw_id_; }

    void viewDidLoad() override;
    void send() override;

private:
    std::string tw_id_;
    bool m_isForward;
};

} // namespace hs
