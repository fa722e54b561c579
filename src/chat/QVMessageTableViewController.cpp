#include "chat/QVMessageTableViewController.h"

#include "chat/QVMessageBubbleView.h"
#include "widgets/PhotoSourceSheet.h"
#include "widgets/RecordingLevel.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/WeakBind.h"

#include <algorithm>
#include <array>

namespace hs {

using platform::ChatKitMessage;
using platform::IndexPath;
using platform::Rect;

namespace {

// The index paths of rows at, at + 1, ... of the one section.
std::vector<IndexPath> rowPaths(size_t at, size_t count)
{
    std::vector<IndexPath> paths;
    for (size_t row = at; row < at + count; ++row)
        paths.push_back(IndexPath::forRow(static_cast<int>(row), 0));
    return paths;
}

} // namespace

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
    // A row is measured by laying its text out: only the rows that come on
    // screen are, the rest of a page stand at an estimate.
    messageTableView_->setEstimatedRowHeight(kEstimatedRowHeight);
    headerContainerView_
        = std::make_shared<platform::View>(Rect(0, 0, bounds.width(), kLoadMoreHeaderHeight));
    loadMoreActivityIndicatorView_
        = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::Gray);
    loadMoreActivityIndicatorView_->setCenter(platform::Point{bounds.width() / 2, kLoadMoreHeaderHeight / 2});
    headerContainerView_->addSubview(loadMoreActivityIndicatorView_);
    if (shouldLoadMoreMessagesScrollToTop())
        messageTableView_->setTableHeaderView(headerContainerView_);
    messageTableView_->setContentInset(platform::EdgeInsets{64, 0, kInputBarHeight + 5, 0});
    view()->setBackgroundColor(platform::Color::white());
    messageTableView_->setBackgroundColor(platform::Color::white());
    headerContainerView_->setBackgroundColor(platform::Color::white());
    view()->addSubview(messageTableView_);
    view()->sendSubviewToBack(messageTableView_.get());

    // On the bottom edge, staying there as the view takes its final size (the
    // view runs under the translucent navigation bar).
    inputView_ = std::make_shared<ChatMessageInputView>(
        Rect(0, bounds.height() - kInputBarHeight, bounds.width(), kInputBarHeight));
    inputView_->setAutoresizingMask(
        platform::Autoresizing::FlexibleTopMargin | platform::Autoresizing::FlexibleWidth);
    inputView_->delegate = self_.as<ChatMessageInputViewDelegate>(this);
    inputView_->maxTextCount = 100;
    view()->addSubview(inputView_);
    // One line of the font may need more than the text view's first height:
    // the bar takes it now, not at the first key.
    fitInputBarToText(false);

    observe(QVMessageTableViewCell::kKeyboardWillHideNotification,
        &QVMessageTableViewController::keyboardWillHide);
    imageView_ = std::make_shared<platform::ImageView>(Rect(0, 0, 37, 55));
    imageView_->setImage(platform::Image::named("record_animate_01"));
    QVMessageBubbleView::setAppearanceFont(platform::Font::systemFont(16));
}

void QVMessageTableViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    keyboardToken_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::Keyboard::kWillChangeFrameNotification,
        platform::bindWeak(this, &QVMessageTableViewController::keyboardWillChangeFrame));
    if (inputView_)
        textChangeToken_ = platform::NotificationCenter::defaultCenter().addObserver(
            platform::TextView::kTextDidChangeNotification,
            platform::bindWeak(this, &QVMessageTableViewController::textViewContentSizeChanged),
            static_cast<platform::TextView*>(inputView_->textView.get()));
    // A keyboard or panel that went down while another screen covered this one
    // (the photo picker) was not heard: the bar goes back to the bottom edge.
    if (inputView_ && !platform::Keyboard::sharedKeyboard().isVisible())
        placeInputBar(view()->bounds().height());
}

void QVMessageTableViewController::textViewContentSizeChanged()
{
    fitInputBarToText(true);
}

void QVMessageTableViewController::fitInputBarToText(bool animated)
{
    // The bar and its text view grow upwards with the text, up to the tallest
    // text; beyond that the text scrolls inside its view.
    const double height
        = std::clamp(inputView_->textView->contentSize().height, kTextHeightAtRest, kTallestText);
    const double change = height - previousTextViewContentHeight_;
    if (change == 0)
        return;
    previousTextViewContentHeight_ = height;
    auto grow = platform::bindWeakCall(this, [this, change] {
        const Rect bar = inputView_->frame();
        inputView_->setFrame(Rect(bar.x(), bar.y() - change, bar.width(), bar.height() + change));
        inputView_->adjustTextViewHeightBy(change);
        placeInputBar(inputView_->frame().maxY());
    });
    if (animated)
        platform::View::animate(0.3, grow);
    else
        grow();
}

void QVMessageTableViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    keyboardToken_ = {};
    textChangeToken_ = {};
    if (inputView_)
        inputView_->textView->resignFirstResponder();
    view()->endEditing(true);
}

void QVMessageTableViewController::keyboardWillChangeFrame(const platform::Notification& notification)
{
    if (!inputView_)
        return;
    // The bar rides on the keyboard, never below the bottom of the view; the
    // list's bottom inset follows it so the last row stays above the bar.
    const Rect keyboard = view()->convertRectFromView(
        platform::Keyboard::frameFromUserInfo(notification.userInfo, platform::Keyboard::kFrameEndKey),
        nullptr);
    placeInputBar(keyboard.y());
    if (keyboard.y() < view()->bounds().height())
        scrollToBottomAnimated(false);
}

void QVMessageTableViewController::placeInputBar(double keyboardTop)
{
    const double viewHeight = view()->bounds().height();
    Rect bar = inputView_->frame();
    bar.origin.y = std::min(keyboardTop - bar.height(), viewHeight - bar.height());
    inputView_->setFrame(bar);
    auto inset = messageTableView_->contentInset();
    inset.bottom = viewHeight - bar.y();
    messageTableView_->setContentInset(inset);
}

void QVMessageTableViewController::setLoadingMoreMessage(bool loading)
{
    loadingMoreMessage_ = loading;
    if (!loadMoreActivityIndicatorView_)
        return;
    if (loading)
        loadMoreActivityIndicatorView_->startAnimating();
    else
        loadMoreActivityIndicatorView_->stopAnimating();
}

void QVMessageTableViewController::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    // Anywhere above the header's foot is the top: the list rests below the
    // bar (an offset of minus its inset) and a pull goes further up, and a quick
    // pull passes the header between two scroll events. A band around the header
    // missed both, and the page before never came. Only the person's scrolling
    // asks: the list put at its top by the program (a reload) does not.
    const double offset = scrollView.contentOffset().y;
    if (isUserScrolling_ && shouldLoadMoreMessagesScrollToTop() && offset <= kLoadMoreHeaderHeight
        && !loadingMoreMessage_)
        loadMoreMessagesScrollTotop();
}

void QVMessageTableViewController::chatmessageInputViewNeedPhotoType(ChatMessageInputView&, uint64_t type)
{
    if (type > 1)
        return;
    const auto source
        = type == 0 ? platform::ImagePickerSourceType::PhotoLibrary : platform::ImagePickerSourceType::Camera;
    PhotoSourceSheet::presentPicker(
        *this, source, PhotoSourceSheet::Options(), self_.as<platform::ImagePickerControllerDelegate>(this));
}

void QVMessageTableViewController::didFinishPickingMedia(
    platform::ImagePickerController& picker, const platform::PickedMedia& media)
{
    if (media.originalImage)
        didSendPhoto(media.originalImage, messageSender_, platform::WallClock::now());
    if (inputView_)
        inputView_->textView->resignFirstResponder();
    picker.dismissViewController(true);
}

void QVMessageTableViewController::imagePickerControllerDidCancel(platform::ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

std::string QVMessageTableViewController::levelImageName(double peak)
{
    return RecordingLevel::imageName(peak);
}

void QVMessageTableViewController::didStartRecordingVoiceAction()
{
    if (isRecording_)
        return;
    isRecording_ = true;
    platform::View* host = navigationController() ? navigationController()->view().get() : view().get();
    HUD_ = std::make_shared<platform::ProgressHud>(*host);
    host->addSubview(HUD_);
    HUD_->setMode(platform::HudMode::CustomView);
    imageView_->setImage(platform::Image::named("record_animate_01"));
    HUD_->setCustomView(imageView_);
    HUD_->setLabelText(kRecordHint);
    HUD_->show(true);
    auto& recorder = RecorderManager::sharedManager();
    recorder.setDelegate(self_.as<RecordingDelegate>(this));
    recorder.startRecording();
}

void QVMessageTableViewController::levelMeterChanged(float levelMeter)
{
    const std::string name = levelImageName(static_cast<double>(levelMeter));
    platform::RunLoop::main().post(platform::bindWeakCall(this, [this, name] {
        if (imageView_ && isRecording_)
            imageView_->setImage(platform::Image::named(name));
    }));
}

void QVMessageTableViewController::recordingFailed(const std::string& failureInfoString)
{
    platform::RunLoop::main().post(platform::bindWeakCall(this, [this, failureInfoString] {
        isRecording_ = false;
        hideRecordingOverlay();
        platform::AlertView::show("提示", failureInfoString, "确定");
    }));
}

void QVMessageTableViewController::didDragOutsideAction()
{
    RecorderManager::sharedManager().cancelRecording();
    imageView_->setImage(platform::Image::named("RecordCancel"));
}

void QVMessageTableViewController::didFinishRecoingVoiceAction()
{
    isRecording_ = false;
    RecorderManager::sharedManager().stopRecording();
    hideRecordingOverlay();
}

void QVMessageTableViewController::didCancelRecordingVoiceAction()
{
    RecorderManager::sharedManager().cancelRecording();
    hideRecordingOverlay();
    isRecording_ = false;
}

void QVMessageTableViewController::hideRecordingOverlay()
{
    if (HUD_)
        HUD_->hide(true);
}

ChatKitMessage QVMessageTableViewController::messageForRowAtIndexPath(const IndexPath& indexPath)
{
    return messages_.at(static_cast<size_t>(indexPath.row));
}

void QVMessageTableViewController::setMessages(std::vector<ChatKitMessage> messages)
{
    messages_ = std::move(messages);
    heights_.assign(messages_.size(), -1);
}

void QVMessageTableViewController::addMessage(const ChatKitMessage& message)
{
    // Appended here on the main loop, so two adds keep both rows in their order.
    messages_.push_back(message);
    heights_.push_back(-1);
    if (!messageTableView_)
        return;
    const IndexPath last = IndexPath::forRow(static_cast<int>(messages_.size()) - 1, 0);
    messageTableView_->insertRowsAtIndexPaths({last}, platform::TableViewRowAnimation::None);
    scrollToBottomAnimated(true);
}

void QVMessageTableViewController::insertMessages(size_t at, std::vector<ChatKitMessage> rows)
{
    at = std::min(at, messages_.size());
    const size_t count = rows.size();
    if (count == 0)
        return;
    messages_.insert(messages_.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(rows.begin()),
        std::make_move_iterator(rows.end()));
    heights_.insert(heights_.begin() + static_cast<std::ptrdiff_t>(at), count, -1);
    if (!messageTableView_)
        return;
    messageTableView_->insertRowsAtIndexPaths(rowPaths(at, count), platform::TableViewRowAnimation::None);
    redrawRow(at + count);
}

void QVMessageTableViewController::removeMessages(size_t at, size_t count)
{
    if (at >= messages_.size() || count == 0)
        return;
    count = std::min(count, messages_.size() - at);
    messages_.erase(messages_.begin() + static_cast<std::ptrdiff_t>(at),
        messages_.begin() + static_cast<std::ptrdiff_t>(at + count));
    heights_.erase(heights_.begin() + static_cast<std::ptrdiff_t>(at),
        heights_.begin() + static_cast<std::ptrdiff_t>(at + count));
    if (!messageTableView_)
        return;
    messageTableView_->deleteRowsAtIndexPaths(rowPaths(at, count), platform::TableViewRowAnimation::None);
    redrawRow(at);
}

void QVMessageTableViewController::redrawRow(size_t row)
{
    if (row >= messages_.size())
        return;
    heights_[row] = -1;
    messageTableView_->reloadRowsAtIndexPaths(
        {IndexPath::forRow(static_cast<int>(row), 0)}, platform::TableViewRowAnimation::None);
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
    // The table asks a row's height when the row first comes on screen, and
    // again after the row is redrawn: a row is measured (its text laid out)
    // once until then.
    const auto row = static_cast<size_t>(indexPath.row);
    if (row < heights_.size() && heights_[row] >= 0)
        return heights_[row];
    const ChatKitMessage message = messageForRowAtIndexPath(indexPath);
    double height = QVMessageTableViewCell::calculateCellHeightWithMessage(
        message, shouldDisplayTimestampForRowAtIndexPath(indexPath));
    // A received message's row makes room for its sender's name above the
    // bubble, where the names are shown (a group chat); a direct chat shows no
    // name, and 20 points more would be a blank band.
    height += message.bubbleMessageType == ChatKitMessage::Receiving && isShowSendName_ ? kNameHeight : 0;
    if (message.sendState == ChatKitMessage::SendFailed && !message.failureReason.empty())
        height += kFailureReasonHeight;
    if (row < heights_.size())
        heights_[row] = height;
    return height;
}

void QVMessageTableViewController::scrollViewWillBeginDragging(platform::ScrollView&)
{
    isUserScrolling_ = true;
    auto& menu = platform::EditMenu::sharedMenu();
    if (menu.isMenuVisible())
        menu.setMenuVisible(false);
    if (allowsPanToDismissKeyboard_ && inputView_)
        inputView_->textView->resignFirstResponder();
}

void QVMessageTableViewController::scrollViewDidEndDragging(platform::ScrollView&, bool decelerate)
{
    // A flick goes on moving after the finger lifted: the person still scrolls
    // until the list comes to rest.
    if (!decelerate)
        isUserScrolling_ = false;
}

void QVMessageTableViewController::scrollViewDidEndDecelerating(platform::ScrollView&)
{
    isUserScrolling_ = false;
}

void QVMessageTableViewController::chatmessageInputViewSend(
    ChatMessageInputView& bar, const std::string& text)
{
    didSendText(text, messageSender_, platform::WallClock::now());
    bar.textView->resignFirstResponder();
    bar.textView->setText("");
    // Emptied by the program, which tells no one: the bar is one line high again.
    fitInputBarToText(true);
}

void QVMessageTableViewController::keyboardWillHide()
{
    if (inputView_)
        inputView_->textView->resignFirstResponder();
}

} // namespace hs
