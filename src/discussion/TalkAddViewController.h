#pragma once
// The second-generation post composer: "写讨论" for a new post, "转发讨论" when
// opened with the id of a post to forward. The editor starts with the text the
// opener left under "o_id" ("||name:text" when forwarding a forward), cut to
// 140 units. It edits rich text: an emoticon goes in at the cursor and shows as
// its picture, and deleting removes a whole emoticon code. A picked picture is uploaded at once and shown
// once the service kept it; the post then names it. A sent post shows "发送信息成功" and closes 1.5 s later;
// a refusal shows the service's description and keeps the text; an empty text
// is told by the toast "发送内容不能为空".
#include "discussion/TwitterVC.h"

#include <string>

namespace platform {
class RichTextView;
}

namespace hs {

class TalkAddViewController : public TwitterVC {
public:
    static constexpr const char* kPrefillKey = "o_id";
    static constexpr double kCloseDelay = 1.5;
    static constexpr const char* kEmptyToast = "发送内容不能为空";

    // `o_topicid`: the post forwarded; a new post unless its value is above 0.
    explicit TalkAddViewController(std::string o_topicid = "");
    ~TalkAddViewController() override;

    const std::string& o_topicid() const { return o_topicid_; }
    bool isForward() const;
    // The service's name of the uploaded picture shown ("" without one).
    const std::string& picName() const { return picName_; }
    bool isUploading() const { return upload_.isBusy(); }

    void viewDidLoad() override;
    void send() override;
    void didFinishPickingMedia(
        platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    // The emoji board: a face's code at the cursor (refused whole when it
    // would pass the limit); its delete key deletes backward, a picture whole.
    void didSelectedEmonji(FaceBoard&, const std::string& code) override;
    void faceBoardDidTapBackSpace(FaceBoard&) override;

    // The editor as the rich text view it is.
    std::shared_ptr<platform::RichTextView> richTextView() const;

protected:
    std::shared_ptr<platform::TextView> makeTextView(const platform::Rect& frame) override;
    // The toast "发送内容不能为空" in place of the alert.
    void emptyTextRefused() override;

private:
    void uploaded(const platform::ImagePtr& picture, const platform::Json& reply);

    std::string o_topicid_;
    std::string picName_;
    RequestSlot upload_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
