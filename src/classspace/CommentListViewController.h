#pragma once
// The comments of one feed item ("评论列表"): the item itself as the first row,
// its comments below (a photo item's are its first picture's), an input bar
// with the emoji board at the bottom. The list loads when the page opens, on a
// pull and after every accepted comment. A mood comment also raises the item's
// comment count (the feed shows the same record) and runs the opener's update
// action. The typed text stays in the bar until the service took it.
#include "classspace/ClassDiscussionCell.h"
#include "classspace/CommentRows.h"
#include "core/RequestSlot.h"
#include "screenkit/DragReloadTableViewController.h"
#include "widgets/FaceBoard.h"
#include "widgets/MessageInputView.h"

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/SelfDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
struct Notification;
}

namespace hs {

class FDModel;

class CommentListViewController : public DragReloadTableViewController,
                                  public MessageInputViewDelegate,
                                  public FaceBoardDelegate,
                                  public ClassDiscussionCellDelegate {
public:
    static constexpr const char* kTitle = "评论列表";
    static constexpr const char* kGetData = "getData";
    static constexpr const char* kChangeCount = "changecaoData";
    static constexpr double kBarHeight = 40;
    static constexpr const char* kSendFailed = "发送失败";

    // One comment of either kind, as a row shows it.
    using Comment = CommentRows::Comment;

    CommentListViewController();
    ~CommentListViewController() override;

    // The item (shared with the opener's list) and the opener's update action.
    void setEntity(std::shared_ptr<FDModel> item) { entity_ = std::move(item); }
    const std::shared_ptr<FDModel>& entity() const { return entity_; }
    void setUpdateblock(std::function<void()> block) { updateblock_ = std::move(block); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void refresh() override;

    // Nothing before the first load ended well.
    const std::optional<std::vector<Comment>>& arrayList() const { return arrayList_; }
    const std::shared_ptr<MessageInputView>& inputView() const { return inputView_; }
    bool isSending() const { return send_.isBusy(); }
    // The row height of a comment: its text measured with every emotion code as "...".
    static double commentRowHeight(const std::string& text);

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

    void tapClick(const std::string& imageUrl) override;
    void messageInputViewSend(MessageInputView& bar, const std::string& text) override;
    void messageInputViewChangeType(MessageInputView& bar, uint64_t inputType) override;
    void didSelectedEmonji(FaceBoard&, const std::string& code) override;
    void faceBoardDidTapBackSpace(FaceBoard&) override;
    // "changecaoData": a mood comment was sent on the item in the object; when
    // it is this page's item, its count goes up by one.
    void mytongzhi(const platform::Notification& notification);

private:
    // The bar follows its text's height while the page shows.
    void textChanged();
    platform::ObserverToken textWatch_;
    double previousTextViewContentHeight_ = 30;

    bool isPhotoItem() const;
    void loaded(std::optional<std::vector<Comment>> comments);
    // `refused`: why the comment was not taken (the service's own words, else
    // kSendFailed); nothing when it was.
    void commentSent(const std::optional<std::string>& refused, bool mood, const std::string& sent);
    void keyboardShow(const platform::Notification& notification);
    void keyboardHide(const platform::Notification& notification);

    std::shared_ptr<FDModel> entity_;
    std::function<void()> updateblock_;
    std::optional<std::vector<Comment>> arrayList_;
    // The load after an accepted comment ends on the newest row, the person's
    // own comment, wherever the list stood.
    bool showNewest_ = false;
    std::shared_ptr<MessageInputView> inputView_;
    std::shared_ptr<FaceBoard> faceBoard_;
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot send_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
