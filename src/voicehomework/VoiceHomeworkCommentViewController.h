#pragma once
// "语音作业评论": one voice homework (its first row, which plays its voice and
// opens its photo) and its comments below, newest last. Pulling down reloads
// the comments; the input bar with the emoji keyboard sends a new one. A blank
// comment is refused; a comment that fails keeps its text in the bar, and text
// typed but not sent is kept for the homework when the screen goes.
#include "clients/voicehomework/HomeworkComment.h"
#include "clients/voicehomework/HomeworkEntity.h"
#include "core/RequestSlot.h"
#include "platform/foundation/NotificationCenter.h"
#include "screenkit/DragReloadTableViewController.h"
#include "voicehomework/HomeworkVoicePlayer.h"
#include "voicehomework/VoiceHomeworkTableViewCell.h"
#include "widgets/FaceBoard.h"
#include "widgets/MessageInputView.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class VoiceHomeworkCommentViewController : public DragReloadTableViewController,
                                           public VoiceHomeworkTableViewCellDelegate,
                                           public MessageInputViewDelegate,
                                           public FaceBoardDelegate {
public:
    static constexpr const char* kTitle = "语音作业评论";
    static constexpr const char* kPageSize = "25";
    static constexpr const char* kBlankAlertTitle = "error";
    static constexpr const char* kBlankMessage = "发送内容不能为空";
    static constexpr double kInputHeight = 40;
    // The bar's text grows the bar from one line up to this height; beyond it the text scrolls.
    static constexpr double kTextMaxHeight = 96;

    VoiceHomeworkCommentViewController();
    ~VoiceHomeworkCommentViewController() override;

    void setEntity(const HomeworkEntity& entity) { entity_ = entity; }
    const HomeworkEntity& entity() const { return entity_; }
    void setMsgId(const std::string& msgId) { msgId_ = msgId; }
    const std::string& msgId() const { return msgId_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Reads the comments again (the pull-down's action).
    void refresh() override;
    bool reloading() const { return load_.isBusy(); }

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

    void playVoice(VoiceHomeworkTableViewCell& cell) override;

    void messageInputViewSend(MessageInputView& bar, const std::string& text) override;
    void messageInputViewChangeType(MessageInputView& bar, uint64_t inputType) override;
    void didSelectedEmonji(FaceBoard&, const std::string& code) override;
    void faceBoardDidTapBackSpace(FaceBoard&) override;

    // --- what tests look at
    const std::vector<HomeworkComment>& comments() const { return comments_; }
    const std::shared_ptr<MessageInputView>& inputView() const { return inputView_; }
    const std::shared_ptr<FaceBoard>& faceBoard() const { return faceBoard_; }
    const std::shared_ptr<HomeworkVoicePlayer>& voicePlayer() const { return voice_; }
    double textBaseHeight() const { return textBaseHeight_; }
    bool isSending() const { return send_.isBusy(); }

private:
    void keyboardWillShow(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);
    // Places the bar on the keyboard (or the bottom edge), as high as its text, and the table above it.
    void placeInputBar(double duration);
    void textChanged();

    HomeworkEntity entity_;
    std::string msgId_;
    std::vector<HomeworkComment> comments_;
    // The load after an accepted comment ends on the newest row, the person's
    // own comment, wherever the list stood.
    bool showNewest_ = false;
    std::shared_ptr<MessageInputView> inputView_;
    std::shared_ptr<FaceBoard> faceBoard_;
    std::shared_ptr<HomeworkVoicePlayer> voice_;
    double keyboardHeight_ = 0;
    double textBaseHeight_ = 0; // the text's height with one line
    double previousTextViewContentHeight_ = 0;
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot send_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
