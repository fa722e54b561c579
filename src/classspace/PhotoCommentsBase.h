#pragma once
// What the photo page and the photo comment list share: the comments of one
// photo, loaded when the page opens, on a pull and after every comment the
// platform took, and the input bar with the emoji board at the bottom, which
// rides up with the keyboard and grows with its text. An empty or blank text
// is refused with an alert; a comment not taken keeps its text in the bar.
#include "classspace/CommentRows.h"
#include "clients/community/PhotoCommentModel.h"
#include "core/RequestSlot.h"
#include "screenkit/DragReloadTableViewController.h"
#include "widgets/FaceBoard.h"
#include "widgets/MessageInputView.h"

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/SelfDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
struct Notification;
struct Touch;
}

namespace hs {

class PhotoCommentsBase : public DragReloadTableViewController,
                          public MessageInputViewDelegate,
                          public FaceBoardDelegate {
public:
    static constexpr double kBarHeight = 40;
    static constexpr const char* kEmptyTitle = "error";
    static constexpr const char* kEmptyMessage = "发送内容不能为空";
    static constexpr const char* kEmptyButton = "OK";
    static constexpr const char* kSending = "发送中...";
    static constexpr const char* kSent = "发送成功";
    static constexpr const char* kSendFailed = "发送失败";
    static constexpr const char* kLoadFailed = "通讯失败";

    explicit PhotoCommentsBase(CommentRows::Layout rows);
    ~PhotoCommentsBase() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Loads the comments again.
    void refresh() override;

    // Nothing before the first load ended well.
    const std::optional<std::vector<PhotoCommentModel>>& arrayList() const { return arrayList_; }
    const std::shared_ptr<MessageInputView>& inputView() const { return inputView_; }
    bool isLoadingComments() const { return load_.isBusy(); }
    bool isSending() const { return send_.isBusy(); }
    // A comment's row height: its text measured with each emotion code as "....".
    static double commentRowHeight(const std::string& text);

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

    void messageInputViewSend(MessageInputView& bar, const std::string& text) override;
    void messageInputViewChangeType(MessageInputView& bar, uint64_t inputType) override;
    void didSelectedEmonji(FaceBoard&, const std::string& code) override;
    void faceBoardDidTapBackSpace(FaceBoard&) override;
    // Puts the keyboard away; a touch on the page outside its controls does too.
    void closeKeyBoard();
    void touchesBegan(const platform::Touch& touch) override;

protected:
    // The photo the comments belong to (its "pid" as a number).
    virtual int photoId() const = 0;
    // A load ended well and the list shows the new comments.
    virtual void commentsLoaded() { }
    // A short message over the page.
    virtual void tell(const std::string& text);

private:
    void textChanged();
    void keyboardShow(const platform::Notification& notification);
    void keyboardHide(const platform::Notification& notification);
    // `refused`: why the comment was not taken (the service's own words, else
    // kSendFailed); nothing when it was.
    void sent(const std::optional<std::string>& refused, const std::string& text);

    CommentRows::Layout rows_;
    std::optional<std::vector<PhotoCommentModel>> arrayList_;
    // The load after an accepted comment ends on the newest (last) row.
    bool showNewest_ = false;
    std::shared_ptr<MessageInputView> inputView_;
    std::shared_ptr<FaceBoard> faceBoard_;
    platform::ObserverToken textWatch_;
    double previousTextViewContentHeight_ = 30;
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot send_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
