#pragma once
// The class feed ("班级动态"): the feed items of one class of the signed-in
// community user, page by page, with the class switch under the head bar, the
// entry bar at the bottom (its text field hands typing to the typing bar above
// the keyboard, its add button opens the photo and camera row), and the write
// button that opens mood publishing for the class shown. Page 1 is read again
// whenever the page comes into view. A reply for a class no longer shown, or
// that a newer request replaced, is dropped; a failed page leaves the list and
// the page number as they were. Lucky draw page "13".
#include "classspace/ClassSwitchBar.h"
#include "classspace/CommentCollectionViewCell.h"
#include "classspace/FeedListVC.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class ImageView;
class Label;
class GestureRecognizer;
} // namespace platform

namespace hs {

class AttachmentFDModel;
class DailyDrawHook;
class PhotoUploadPicker;

class ClassDiscussionViewController : public FeedListVC, public platform::CollectionViewDataSource {
public:
    static constexpr const char* kTitle = "班级动态";
    static constexpr const char* kDrawPageCode = "13";
    static constexpr const char* kFailed = "通讯失败＝＝";
    static constexpr double kHeadHeight = ClassSwitchBar::kHeight;
    static constexpr double kEntryBarHeight = 158;

    ClassDiscussionViewController();
    ~ClassDiscussionViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Light status-bar text over the skinned bar, set again at every appearance.
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }

    const std::string& currentClassId() const { return classBar_->currentClassId(); }
    const std::shared_ptr<platform::Label>& classLabel() const { return classBar_->classLabel(); }
    const std::shared_ptr<CustomTableMenu>& classMenu() const { return classBar_->classMenu(); }
    const std::shared_ptr<MessageInputView>& entryBar() const { return inputMediaView_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

    // The write button: mood publishing for the class shown.
    void onWrite();

    void messageInputViewDidBeginEditing(MessageInputView& bar) override;
    void messageInputViewShowMediaBtnDown() override;
    void messageInputViewShowPhotoUploadBtnDown() override;
    void messageInputViewShowCameraBtnDown() override;
    void scrollViewWillBeginDecelerating(platform::ScrollView& scrollView) override;

    // A comment strip (CommentStrip) of an item, answered by this page: one
    // section, the item's comments, each in a cell dequeued as "cell".
    std::shared_ptr<CommentStrip> commentStrip(
        std::shared_ptr<const FDModel> item, const platform::Point& origin);
    // A tap on a picture view that shows an item's attachment: the browser over
    // the window, growing out of the view, on the attachment's picture (its
    // "scr" without the extension). No view of the feed carries an attachment.
    void ImageBtnClicked(const std::shared_ptr<platform::ImageView>& tapped, const AttachmentFDModel& attachment);
    int numberOfSectionsInCollectionView(platform::CollectionView&) override { return 1; }
    int numberOfItemsInSection(platform::CollectionView& strip, int section) override;
    platform::CollectionViewCell::Ptr cellForItemAtIndexPath(
        platform::CollectionView& strip, const platform::IndexPath& path) override;

protected:
    platform::HttpRequestOperation::Ptr requestPage(int page, PageDone done) override;
    void pageFailed(int page, const CallError& error) override;
    bool loadsFirstPageOnLoad() const override { return false; }
    std::optional<std::string> moodClassId() const override { return currentClassId(); }
    bool isBlank(const std::string& text) const override;
    platform::Rect restingBarFrame() override;

private:
    // The entry bar's top edge: resting (its bar shows), open, or away.
    void moveEntryBar(double top, bool animated);
    void hiddeChatView();

    std::shared_ptr<ClassSwitchBar> classBar_;
    std::shared_ptr<MessageInputView> inputMediaView_;
    std::shared_ptr<DailyDrawHook> draw_;
    std::shared_ptr<PhotoUploadPicker> picker_;
    platform::SelfDelegate menuSelf_;
};

} // namespace hs
