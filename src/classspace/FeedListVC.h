#pragma once
// What the class feed and the mood feed share: pages of feed items (15 or more
// on a page show the "点击加载更多" row, which appends the next page), item
// rows that open the item's comments, and one input bar that either comments
// on an item (comment mode, entered by a row's comment button) or publishes a
// new mood. Comment mode keeps the item itself, so a reload in between cannot
// move a comment onto another item; a mood does not depend on the list. The
// bar keeps its text until the service took it.
#include "classspace/ClassDiscussionCell.h"
#include "core/RequestSlot.h"
#include "screenkit/RecordListVC.h"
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

class FeedListVC : public RecordListVC<std::shared_ptr<FDModel>>,
                   public MessageInputViewDelegate,
                   public FaceBoardDelegate,
                   public ClassDiscussionCellDelegate {
public:
    using Item = std::shared_ptr<FDModel>;

    static constexpr int kPageThreshold = 15;
    static constexpr double kBarHeight = 40;
    static constexpr const char* kEmptyText = "内容不能为空";
    static constexpr const char* kSendFailed = "发送失败";
    static constexpr const char* kSendDone = "发送成功";
    static constexpr const char* kMoodDone = "发布成功";
    static constexpr const char* kMoodFailed = "发布失败,请检查网络";
    static constexpr const char* kMoodRefused = "发布失败";
    // A "done" message shows for a second and fades out.
    static constexpr double kMessageSeconds = 1.3;

    FeedListVC();
    ~FeedListVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Comment mode: the item a send comments on (nothing: a send publishes a mood).
    bool commentMode() const { return commentTarget_ != nullptr; }
    const Item& commentTarget() const { return commentTarget_; }
    const std::shared_ptr<MessageInputView>& inputView() const { return inputView_; }
    const std::shared_ptr<FaceBoard>& faceBoard() const { return faceBoard_; }
    bool isSending() const { return send_.isBusy(); }

    // --- the rows
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    void clickcommentButton(const platform::IndexPath& indexPath) override;
    void tapClick(const std::string& imageUrl) override;

    // --- the input bar and the emoji board
    void messageInputViewSend(MessageInputView& bar, const std::string& text) override;
    void messageInputViewChangeType(MessageInputView& bar, uint64_t inputType) override;
    void didSelectedEmonji(FaceBoard&, const std::string& code) override;
    void faceBoardDidTapBackSpace(FaceBoard&) override;

protected:
    int pageSize() const override { return kPageThreshold; }
    bool showsLoadMoreRow() const override { return true; }
    platform::TableViewCell::Ptr cellForRecord(platform::TableView& table, const Item& item, int row) override;
    void didSelectRecord(const Item& item, int row) override;

    // The class a new mood goes to (nothing: none).
    virtual std::optional<std::string> moodClassId() const = 0;
    // Whether a text counts as blank (nothing is sent).
    virtual bool isBlank(const std::string& text) const = 0;
    // The comments page's update action.
    virtual void itemCommented() { reloadFirstPage(); }
    // The completion of a feed call that hands its items on as a list page
    // (an empty page is an empty list).
    using FeedDone = std::function<void(ServiceResult<std::optional<std::vector<FDModel>>>)>;
    static FeedDone feedPageDone(PageDone done);

    // The bar's final place while no keyboard shows.
    virtual platform::Rect restingBarFrame();
    // The bar, at its present height, where it rests.
    platform::Rect barAtRest(platform::Rect frame);
    virtual void keyboardShow(const platform::Notification& notification);
    virtual void keyboardHide(const platform::Notification& notification);
    void setCommentTarget(Item item) { commentTarget_ = std::move(item); }
    void closeKeyboard();
    void showToast(const std::string& text);

private:
    // The bar follows its text's height while the page shows.
    void textChanged();
    platform::ObserverToken textWatch_;
    double previousTextViewContentHeight_ = 30;

    void sendComment(Item item, const std::string& text);
    void sendMood(const std::string& text);

    Item commentTarget_;
    std::shared_ptr<MessageInputView> inputView_;
    std::shared_ptr<FaceBoard> faceBoard_;
    RequestSlot send_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
