#pragma once
// The common base of the chat screen: the message list and its table, the
// input bar, and the hooks its subclass fills in (what a conversation is, where
// messages come from, how they are sent), the load-more header, photo picking
// and hold-to-talk recording. Every change of the list happens on the main
// loop, in the order it was asked for.
#include "chat/QVMessageTableViewCell.h"
#include "clients/chat/RecorderManager.h"
#include "widgets/ChatMessageInputView.h"

#include "platform/ui/ChatKitMessage.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ActivityIndicatorView;
class ImageView;
class ProgressHud;
} // namespace platform

namespace hs {

class QVMessageTableViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public ChatMessageInputViewDelegate,
                                     public QVMessageTableViewCellDelegate,
                                     public RecordingDelegate,
                                     public platform::ImagePickerControllerDelegate {
public:
    static constexpr const char* kCellIdentifier = "QVMessageTableViewCell";
    static constexpr double kInputBarHeight = 40;
    // The text view's height with one line, and the tallest it grows to.
    static constexpr double kTextHeightAtRest = 30;
    static constexpr double kTallestText = 96;
    static constexpr double kLoadMoreHeaderHeight = 44;
    // What a received row adds for its sender's name, when names are shown.
    static constexpr double kNameHeight = 20;
    // The line under a refused message that says why.
    static constexpr double kFailureReasonHeight = 18;
    // What a row not yet on screen stands for: a one-line text row.
    static constexpr double kEstimatedRowHeight = 70;
    static constexpr const char* kRecordHint = "手指上划,取消发送";

    QVMessageTableViewController();
    ~QVMessageTableViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The bar and the bubbles are laid out for a phone held upright: the screen does not turn.
    unsigned supportedInterfaceOrientations() const override { return platform::OrientationMask::Portrait; }
    platform::StatusBarStyle preferredStatusBarStyle() const override
    {
        return platform::StatusBarStyle::LightContent;
    }

    // --- hooks (the subclass answers them)
    virtual platform::ChatKitMessage messageForRowAtIndexPath(const platform::IndexPath& indexPath);
    virtual void didSendText(const std::string& /*text*/, const std::string& /*sender*/, double /*date*/) { }
    virtual bool shouldDisplayTimestampForRowAtIndexPath(const platform::IndexPath&) { return true; }
    virtual void configureCell(QVMessageTableViewCell&, const platform::IndexPath&) { }
    virtual bool shouldPreventScrollToBottomWhileUserScrolling() { return false; }
    virtual void didSendPhoto(
        const platform::ImagePtr& /*photo*/, const std::string& /*sender*/, double /*date*/)
    {
    }
    // Whether the list has the load-more header and asks for older messages.
    virtual bool shouldLoadMoreMessagesScrollToTop() { return true; }
    virtual void loadMoreMessagesScrollTotop() { }
    // A finished recording; may arrive on the recorder's writer thread.
    void recordingFinishedWithFileName(const std::string& /*filePath*/, double /*time*/) override { }

    // --- what the subclass uses
    void addMessage(const platform::ChatKitMessage& message);
    // Puts `rows` into the list before row `at` (at its end when `at` is its
    // size), and the table's rows with them; the row after them is drawn again,
    // since its time line depends on the row before it.
    void insertMessages(size_t at, std::vector<platform::ChatKitMessage> rows);
    // Takes `count` rows out of the list from row `at`, and out of the table.
    void removeMessages(size_t at, size_t count);
    void scrollToBottomAnimated(bool animated);
    const std::vector<platform::ChatKitMessage>& messages() const { return messages_; }
    void setMessages(std::vector<platform::ChatKitMessage> messages);
    const std::shared_ptr<platform::TableView>& messageTableView() const { return messageTableView_; }
    const std::shared_ptr<ChatMessageInputView>& inputView() const { return inputView_; }
    const std::string& messageSender() const { return messageSender_; }
    void setMessageSender(const std::string& sender) { messageSender_ = sender; }
    bool isShowSendName() const { return isShowSendName_; }
    void setIsShowSendName(bool show) { isShowSendName_ = show; }
    bool isUserScrolling() const { return isUserScrolling_; }
    bool loadingMoreMessage() const { return loadingMoreMessage_; }
    // Starts or stops the header's spinner too.
    void setLoadingMoreMessage(bool loading);
    bool isRecording() const { return isRecording_; }
    double previousTextViewContentHeight() const { return previousTextViewContentHeight_; }
    // Dragging the list puts the keyboard away.
    bool allowsPanToDismissKeyboard() const { return allowsPanToDismissKeyboard_; }
    void setAllowsPanToDismissKeyboard(bool allows) { allowsPanToDismissKeyboard_ = allows; }
    const std::shared_ptr<platform::ProgressHud>& HUD() const { return HUD_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::View>& headerContainerView() const { return headerContainerView_; }
    // The level picture of a peak level between 0 and 1.
    static std::string levelImageName(double peak);

    // --- table (a row's height is measured once, when the table first asks for it)
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    void scrollViewDidEndDragging(platform::ScrollView&, bool decelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView&) override;
    void scrollViewDidScroll(platform::ScrollView&) override;

    // --- input bar
    void chatmessageInputViewSend(ChatMessageInputView& bar, const std::string& text) override;
    void chatmessageInputViewNeedPhotoType(ChatMessageInputView& bar, uint64_t type) override;
    void didStartRecordingVoiceAction() override;
    void didFinishRecoingVoiceAction() override;
    void didCancelRecordingVoiceAction() override;
    void didDragOutsideAction() override;
    void didDragInsideAction() override { }

    // --- recorder (what is not the finished-file hook changes nothing)
    void recordingTimeout() override { }
    void recordingStopped() override { }
    void levelMeterChanged(float levelMeter) override;
    // No recording could start (no sound device): the overlay goes and the
    // person is told, instead of a release that silently sends nothing.
    void recordingFailed(const std::string& failureInfoString) override;

    // --- image picker
    void didFinishPickingMedia(
        platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;

private:
    void keyboardWillHide();
    void keyboardWillChangeFrame(const platform::Notification& notification);
    // Puts the bar on a keyboard whose top edge is `keyboardTop` (view
    // coordinates), never below the view's bottom edge, and the list's inset with it.
    void placeInputBar(double keyboardTop);
    void textViewContentSizeChanged();
    // The bar and its text view to the text's height (within the limits).
    void fitInputBarToText(bool animated);
    void hideRecordingOverlay();

    // Draws row `row` again and measures it anew (its time line may have changed).
    void redrawRow(size_t row);

    std::vector<platform::ChatKitMessage> messages_;
    std::vector<double> heights_; // of messages_, -1 until measured
    std::shared_ptr<platform::TableView> messageTableView_;
    std::shared_ptr<ChatMessageInputView> inputView_;
    std::string messageSender_;
    bool isShowSendName_ = false;
    bool isUserScrolling_ = false;
    bool loadingMoreMessage_ = false;
    bool isRecording_ = false;
    std::shared_ptr<platform::View> headerContainerView_;
    std::shared_ptr<platform::ActivityIndicatorView> loadMoreActivityIndicatorView_;
    std::shared_ptr<platform::ProgressHud> HUD_;
    std::shared_ptr<platform::ImageView> imageView_;
    platform::ObserverToken keyboardToken_;
    platform::ObserverToken textChangeToken_;
    double previousTextViewContentHeight_ = kTextHeightAtRest;
    bool allowsPanToDismissKeyboard_ = true;
    platform::SelfDelegate self_;
};

} // namespace hs
