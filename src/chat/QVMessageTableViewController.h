#pragma once
// The common base of the chat screen: the message list and its table, the
// input bar, and the hooks its subclass fills in (what a conversation is, where
// messages come from, how they are sent). Every change of the list happens on
// the main loop, in the order it was asked for.
#include "chat/QVMessageTableViewCell.h"
#include "widgets/ChatMessageInputView.h"

#include "platform/ui/ChatKitMessage.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class QVMessageTableViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public ChatMessageInputViewDelegate,
                                     public QVMessageTableViewCellDelegate {
public:
    static constexpr const char* kCellIdentifier = "QVMessageTableViewCell";
    static constexpr double kInputBarHeight = 40;

    QVMessageTableViewController();
    ~QVMessageTableViewController() override;

    void viewDidLoad() override;

    // --- hooks (the subclass answers them)
    virtual platform::ChatKitMessage messageForRowAtIndexPath(const platform::IndexPath& indexPath);
    virtual void didSendText(const std::string& /*text*/, const std::string& /*sender*/, double /*date*/) { }
    virtual bool shouldDisplayTimestampForRowAtIndexPath(const platform::IndexPath&) { return true; }
    virtual void configureCell(QVMessageTableViewCell&, const platform::IndexPath&) { }
    virtual bool shouldPreventScrollToBottomWhileUserScrolling() { return false; }

    // --- what the subclass uses
    void addMessage(const platform::ChatKitMessage& message);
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

    // --- table
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    void scrollViewDidEndDragging(platform::ScrollView&, bool decelerate) override;

    // --- input bar
    void chatmessageInputViewSend(ChatMessageInputView& bar, const std::string& text) override;

private:
    void keyboardWillHide();

    std::vector<platform::ChatKitMessage> messages_;
    std::shared_ptr<platform::TableView> messageTableView_;
    std::shared_ptr<ChatMessageInputView> inputView_;
    std::string messageSender_;
    bool isShowSendName_ = false;
    bool isUserScrolling_ = false;
    platform::SelfDelegate self_;
};

} // namespace hs
