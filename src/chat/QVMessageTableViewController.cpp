#include "chat/QVMessageTableViewController.h"

#include "chat/QVMessageBubbleView.h"

#include "platform/foundation/WallClock.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichTextView.h"

namespace hs {

using platform::ChatKitMessage;
using platform::IndexPath;
using platform::Rect;

QVMessageTableViewController::QVMessageTableViewController() = default;
QVMessageTableViewController::~QVMessageTableViewController()
{
    if (messageTableView_) {
        messageTableView_->setDataSource({});
        messageTableView_->setDelegate({});
    }
}

void QVMessageTableViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    const Rect bounds = view()->bounds();
    messageTableView_ = std::make_shared<platform::TableView>(bounds, platform::TableViewStyle::Plain);
    messageTableView_->setAutoresizingMask(
        platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
    messageTableView_->setDataSource(self_.as<platform::TableViewDataSource>(this));
    messageTableView_->setDelegate(self_.as<platform::TableViewDelegate>(this));
    messageTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    messageTableView_->setContentInset(platform::EdgeInsets{64, 0, kInputBarHeight + 5, 0});
    view()->setBackgroundColor(platform::Color::white());
    messageTableView_->setBackgroundColor(platform::Color::white());
    view()->addSubview(messageTableView_);
    view()->sendSubviewToBack(messageTableView_.get());

    inputView_ = std::make_shared<ChatMessageInputView>(
        Rect(0, bounds.height() - 64 - kInputBarHeight, 320, kInputBarHeight));
    inputView_->delegate = self_.as<ChatMessageInputViewDelegate>(this);
    inputView_->maxTextCount = 100;
    view()->addSubview(inputView_);

    observe(QVMessageTableViewCell::kKeyboardWillHideNotification,
        &QVMessageTableViewController::keyboardWillHide);
    QVMessageBubbleView::setAppearanceFont(platform::Font::systemFont(16));
}

ChatKitMessage QVMessageTableViewController::messageForRowAtIndexPath(const IndexPath& indexPath)
{
    return messages_.at(static_cast<size_t>(indexPath.row));
}

void QVMessageTableViewController::setMessages(std::vector<ChatKitMessage> messages)
{
    messages_ = std::move(messages);
}

void QVMessageTableViewController::addMessage(const ChatKitMessage& message)
{
    // Appended here on the main loop, so two adds keep both rows in their order.
    messages_.push_back(message);
    if (!messageTableView_)
        return;
    const IndexPath last = IndexPath::forRow(static_cast<int>(messages_.size()) - 1, 0);
    messageTableView_->insertRowsAtIndexPaths({last}, platform::TableViewRowAnimation::None);
    scrollToBottomAnimated(true);
}

void QVMessageTableViewController::scrollToBottomAnimated(bool animated)
{
    if (!messageTableView_ || messages_.empty())
        return;
    if (isUserScrolling_ && shouldPreventScrollToBottomWhileUserScrolling())
        return;
    messageTableView_->scrollToRowAtIndexPath(IndexPath::forRow(static_cast<int>(messages_.size()) - 1, 0),
        platform::TableViewScrollPosition::Bottom, animated);
}

int QVMessageTableViewController::numberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(messages_.size());
}

platform::TableViewCell::Ptr QVMessageTableViewController::cellForRowAtIndexPath(
    platform::TableView& table, const IndexPath& indexPath)
{
    const ChatKitMessage message = messageForRowAtIndexPath(indexPath);
    const bool timeLine = shouldDisplayTimestampForRowAtIndexPath(indexPath);
    auto cell = std::make_shared<QVMessageTableViewCell>(message, timeLine, kCellIdentifier);
    cell->setDelegate(self_.as<QVMessageTableViewCellDelegate>(this));
    if (isShowSendName_)
        cell->nameLabel().setHidden(false);
    cell->setIndexPath(indexPath);
    cell->configureCellWithMessage(message, timeLine);
    cell->setBackgroundColor(table.backgroundColor());
    configureCell(*cell, indexPath);
    return cell;
}

double QVMessageTableViewController::heightForRowAtIndexPath(platform::TableView&, const IndexPath& indexPath)
{
    const ChatKitMessage message = messageForRowAtIndexPath(indexPath);
    const double height = QVMessageTableViewCell::calculateCellHeightWithMessage(
        message, shouldDisplayTimestampForRowAtIndexPath(indexPath));
    return height + (message.bubbleMessageType == ChatKitMessage::Receiving ? 20 : 0);
}

void QVMessageTableViewController::scrollViewWillBeginDragging(platform::ScrollView&)
{
    isUserScrolling_ = true;
    auto& menu = platform::EditMenu::sharedMenu();
    if (menu.isMenuVisible())
        menu.setMenuVisible(false);
}

void QVMessageTableViewController::scrollViewDidEndDragging(platform::ScrollView&, bool)
{
    isUserScrolling_ = false;
}

void QVMessageTableViewController::chatmessageInputViewSend(
    ChatMessageInputView& bar, const std::string& text)
{
    didSendText(text, messageSender_, platform::WallClock::now());
    bar.textView->resignFirstResponder();
    bar.textView->setText("");
}

void QVMessageTableViewController::keyboardWillHide()
{
    if (inputView_)
        inputView_->textView->resignFirstResponder();
}

} // namespace hs
