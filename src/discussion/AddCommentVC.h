#pragma once
// The first-generation comment composer: a text of at most 140 units on one
// post. A sent comment shows "发送信息成功" and leaves the field empty (a
// second tap does not send it again); a refused or failed one keeps the text.
#include "discussion/DiscussionComposer.h"

#include <string>

namespace hs {

class AddCommentVC : public DiscussionComposer {
public:
    static constexpr const char* kSentMessage = "发送信息成功";

    explicit AddCommentVC(std::string postId);
    ~AddCommentVC() override;

    const std::string& tw_id() const { return tw_id_; }

    void viewDidLoad() override;
    void send() override;

private:
    std::string tw_id_;
};

} // namespace hs
