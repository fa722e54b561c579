#include "chat/MessageDisplayViewController.h"

#include "screenkit/Skin.h"
#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/ChatDetailInfo.h"
#include "chat/FriendTableViewController.h"
#include "clients/chat/IMClient.h"
#include "chat/QVDisplayMediaViewController.h"
#include "chat/QVMessageBubbleView.h"
#include "clients/community/CommunityClient.h"
#include "core/ServerConfig.h"
#include "core/TimeHelper.h"
#include "core/ViewUtil.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ChatKitContactDetailViewController.h"
#include "platform/ui/ChatKitTextDisplayViewController.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/WeakBind.h"

#include <cstdio>

namespace hs {

using platform::ChatKitMessage;
using platform::IndexPath;
using platform::Json;
using platform::Rect;

namespace {

std::string loginName()
{
    return platform::UserDefaults::standard().stringForKey("login_name");
}

std::string avatarUrlFor(const std::string& communityId)
{
    return ServerConfig::entry(ServerConfig::kCommunityBaseURL) + "/avatar/" + communityId + "/middle";
}

std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0.1f", seconds);
    return text;
}

} // namespace

MessageDisplayViewController::~MessageDisplayViewController()
{
    // A playback or fetch still running must not reach this screen.
    auto& player = PlayerManager::sharedManager();
    if (currentSelectedCell_ && player.delegate().get() == static_cast<PlayingDelegate*>(this))
        player.setDelegate({});
}

const char* MessageDisplayViewController::flagKey() const
{
    return isGroup() ? IMClient::kChattingInGroupUI : IMClient::kChattingInUI;
}

void MessageDisplayViewController::viewDidLoad()
{
    QVMessageTableViewController::viewDidLoad();
    auto& item = navigationItem();
    item.setLeftBarButtonItem(
        ViewUtil::backButtonItemWithTarget(this, &MessageDisplayViewController::onBack));
    auto right = std::make_shared<platform::Button>(Rect(0, 0, 25, 25), platform::ButtonType::Custom);
    if (isGroup()) {
        right->setImage(platform::Image::named("title_btn_friends-1"));
        right->addTarget(
            this, &MessageDisplayViewController::onActiveSheet, platform::ControlEvent::TouchUpInside);
    } else if (type == 1) {
        right->setImage(platform::Image::named("title_btn_delete"));
        right->addTarget(
            this, &MessageDisplayViewController::onDelete, platform::ControlEvent::TouchUpInside);
    }
    item.setRightBarButtonItem(platform::BarButtonItem::withCustomView(right));
    setMessageSender(title());
    currentMessageIndex = 0;
}

void MessageDisplayViewController::viewWillAppear(bool animated)
{
    QVMessageTableViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        Skin::applyToBar(*navigation->navigationBar(), "HelveticaNeue-Bold", 18);
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(flagKey(), true);
    defaults.synchronize();
}

void MessageDisplayViewController::viewDidAppear(bool animated)
{
    QVMessageTableViewController::viewDidAppear(animated);
    reloadToken_ = platform::NotificationCenter::defaultCenter().addObserver(
        IMClient::kReloadMsgList, platform::bindWeak(this, &MessageDisplayViewController::reloadMsgList));
    getDataList();
}

void MessageDisplayViewController::viewWillDisappear(bool animated)
{
    QVMessageTableViewController::viewWillDisappear(animated);
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(flagKey(), false);
    defaults.synchronize();
}

void MessageDisplayViewController::viewDidDisappear(bool animated)
{
    QVMessageTableViewController::viewDidDisappear(animated);
    reloadToken_ = {};
}

void MessageDisplayViewController::reloadMsgList()
{
    getDataList();
}

std::optional<ChatKitMessage> MessageDisplayViewController::messageFromRecord(const ChatDetailInfo& record)
{
    ChatKitMessage message;
    const bool sent = record.action == ChatDetailInfo::kSend;
    message.bubbleMessageType = sent ? ChatKitMessage::Sending : ChatKitMessage::Receiving;
    message.sender = sent ? std::string() : record.contact_name;
    if (record.content_type == "txt") {
        message.messageMediaType = ChatKitMessage::Text;
        message.text = record.content;
    } else if (record.content_type == "picture") {
        message.messageMediaType = ChatKitMessage::Photo;
        message.photo = platform::Image::named("placeholderImage");
        message.thumbnailUrl = record.content;
    } else if (record.content_type == "audio" && record.content.find(',') != std::string::npos) {
        message.messageMediaType = ChatKitMessage::Voice;
        message.voicePath = record.content;
        message.voiceDuration = record.content.substr(0, record.content.find(','));
        if (sent)
            message.sender = record.contact_id;
    } else {
        return std::nullopt;
    }
    message.avator = platform::Image::named("avatar_0");
    message.timestamp = TimeHelper::convertTimestampToNSDate(record.timestamp);
    if (sent) {
        if (const auto& user = CommunityClient::sharedClient().userInfo())
            message.avatorUrl = avatarUrlFor(user->id);
    } else {
        message.avatorUrl = avatarUrlFor(
            CommunityClient::sharedClient().getCommunityWithId(record.contact_id).value_or(""));
    }
    return message;
}

std::string MessageDisplayViewController::ownAvatarUrl() const
{
    const auto& user = CommunityClient::sharedClient().userInfo();
    return user ? avatarUrlFor(user->id) : std::string();
}

void MessageDisplayViewController::getDataList()
{
    const std::string login = loginName();
    ChatDetailDB store;
    store.createDataBase();
    std::vector<ChatKitMessage> list;
    long long first = -1;
    store.fetchChatContentWithLogoname(login, contact_id, currentMessageIndex, groupId(),
        [&](const std::vector<ChatDetailInfo>& records, long long firstUid) {
            for (const auto& record : records)
                if (auto message = messageFromRecord(record))
                    list.push_back(std::move(*message));
            first = firstUid;
        });
    if (isGroup())
        store.updateUnreadbygoup(login, contact_id);
    else
        store.updateUnread(login, contact_id);
    history_ = std::move(list);
    currentMessageIndex = first;
    showList();
}

void MessageDisplayViewController::showList()
{
    // What the store holds, then what has not gone out yet.
    std::vector<ChatKitMessage> list = history_;
    for (const auto& entry : outgoing_)
        list.push_back(entry.message);
    setMessages(std::move(list));
    if (messageTableView()) {
        messageTableView()->reloadData();
        scrollToBottomAnimated(false);
    }
}

void MessageDisplayViewController::loadMoreMessagesScrollTotop()
{
    if (loadingMoreMessage())
        return;
    setLoadingMoreMessage(true);
    // The store answers on the calling thread and the list is read by the
    // table, so the reload itself stays on the main loop.
    afterDelay(kLoadMoreDelay, [this] {
        getDataList();
        setLoadingMoreMessage(false);
    });
}

bool MessageDisplayViewController::shouldDisplayTimestampForRowAtIndexPath(const IndexPath& indexPath)
{
    const auto& list = messages();
    if (indexPath.row <= 0 || static_cast<size_t>(indexPath.row) >= list.size())
        return true;
    const auto row = static_cast<size_t>(indexPath.row);
    return list[row].timestamp - list[row - 1].timestamp > kTimeLineGap;
}

ChatDetailInfo MessageDisplayViewController::outgoing(
    const std::string& content, const std::string& contentType) const
{
    ChatDetailInfo info;
    info.action = ChatDetailInfo::kSend;
    info.contact_id = contact_id;
    info.contact_name = title();
    info.session_name = title();
    info.group_id = groupId();
    info.timestamp = TimeHelper::convertDateToTimestamp(platform::WallClock::now());
    info.content = content;
    info.content_type = contentType;
    info.usertype = "1";
    info.type = "message";
    return info;
}

void MessageDisplayViewController::didSendText(
    const std::string& text, const std::string& sender, double date)
{
    ChatKitMessage message;
    message.text = text;
    message.sender = sender;
    message.timestamp = date;
    message.avator = platform::Image::named("avatar_0");
    message.avatorUrl = ownAvatarUrl();
    if (IMClient::sharedClient().hasConnection() && outgoing_.empty()) {
        IMClient::sharedClient().sendMsg(outgoing(text, "txt"));
        history_.push_back(message);
        addMessage(message);
        return;
    }
    Outgoing entry;
    entry.id = nextOutgoingId_++;
    entry.kind = Outgoing::Text;
    entry.message = message;
    entry.message.outgoingId = entry.id;
    outgoing_.push_back(entry);
    startOutgoing(entry.id);
}

void MessageDisplayViewController::didSendPhoto(
    const platform::ImagePtr& photo, const std::string& sender, double date)
{
    Outgoing entry;
    entry.id = nextOutgoingId_++;
    entry.kind = Outgoing::Picture;
    entry.image = photo;
    entry.message.messageMediaType = ChatKitMessage::Photo;
    entry.message.photo = photo;
    entry.message.sender = sender;
    entry.message.timestamp = date;
    entry.message.avator = platform::Image::named("avator_0");
    entry.message.outgoingId = entry.id;
    outgoing_.push_back(entry);
    startOutgoing(entry.id);
}

void MessageDisplayViewController::recordingFinishedWithFileName(const std::string& filePath, double time)
{
    // May come from the recorder's writer thread: everything else on the main loop.
    platform::RunLoop::main().post(platform::bindWeakCall(this, [this, filePath, time] {
        Outgoing entry;
        entry.id = nextOutgoingId_++;
        entry.kind = Outgoing::Voice;
        entry.voiceFile = filePath;
        entry.voiceTime = time;
        entry.message.messageMediaType = ChatKitMessage::Voice;
        entry.message.voiceDuration = secondsText(time);
        entry.message.sender = "sender";
        entry.message.timestamp = platform::WallClock::now();
        entry.message.avator = platform::Image::named("avatar_0");
        entry.message.outgoingId = entry.id;
        outgoing_.push_back(entry);
        startOutgoing(entry.id);
    }));
}

MessageDisplayViewController::Outgoing* MessageDisplayViewController::findOutgoing(long long id)
{
    for (auto& entry : outgoing_)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

void MessageDisplayViewController::setOutgoingState(long long id, int state)
{
    if (auto* entry = findOutgoing(id))
        entry->message.sendState = state;
    showList();
}

void MessageDisplayViewController::retryMessage(long long id)
{
    auto* entry = findOutgoing(id);
    if (entry && entry->message.sendState == ChatKitMessage::SendFailed)
        startOutgoing(id);
}

void MessageDisplayViewController::startOutgoing(long long id)
{
    auto* entry = findOutgoing(id);
    if (!entry)
        return;
    setOutgoingState(id, ChatKitMessage::OnItsWay);
    if (entry->kind == Outgoing::Text || !entry->url.empty()) {
        deliver(id);
        return;
    }
    auto done = [this, life = std::weak_ptr<void>(lifeToken()), id](
                    const std::optional<Json>& reply, const std::optional<platform::NetError>& error) {
        if (life.lock())
            uploaded(id, reply, error.has_value());
    };
    if (entry->kind == Outgoing::Picture)
        IMClient::sharedClient().uploadPicture(*entry->image, done);
    else
        IMClient::sharedClient().uploadAudio(entry->voiceFile, done);
}

void MessageDisplayViewController::uploaded(long long id, const std::optional<Json>& reply, bool failed)
{
    auto* entry = findOutgoing(id);
    if (!entry)
        return;
    const std::string url = reply ? platform::jsonText(*reply, "url") : std::string();
    // A reply without an address stored nothing: sending it would send an empty message.
    if (failed || url.empty()) {
        setOutgoingState(id, ChatKitMessage::SendFailed);
        return;
    }
    entry->url = url;
    deliver(id);
}

void MessageDisplayViewController::deliver(long long id)
{
    auto* entry = findOutgoing(id);
    if (!entry)
        return;
    auto& client = IMClient::sharedClient();
    // Without a connection the frame would go nowhere while the store calls it sent.
    if (!client.hasConnection()) {
        setOutgoingState(id, ChatKitMessage::SendFailed);
        return;
    }
    const Outgoing sent = *entry;
    outgoing_.erase(outgoing_.begin() + (entry - outgoing_.data()));
    switch (sent.kind) {
    case Outgoing::Text:
        client.sendMsg(outgoing(sent.message.text, "txt"));
        getDataList();
        break;
    case Outgoing::Picture:
        client.sendMsg(outgoing(sent.url, "picture"));
        getDataList();
        break;
    case Outgoing::Voice: {
        const std::string content = secondsText(sent.voiceTime) + "," + sent.url;
        client.sendMsg(outgoing(content, "audio"));
        platform::FileSystem::remove(sent.voiceFile);
        ChatKitMessage message = sent.message;
        message.voicePath = content;
        message.sendState = ChatKitMessage::Delivered;
        message.outgoingId = 0;
        message.timestamp = platform::WallClock::now();
        history_.push_back(message);
        showList();
        break;
    }
    }
}

void MessageDisplayViewController::configureCell(QVMessageTableViewCell& cell, const IndexPath&)
{
    const ChatKitMessage& message = cell.messageBubbleView().message();
    if (message.sendState == ChatKitMessage::Delivered)
        return;
    // Left of the sent bubble: a spinner while it goes out, a retry mark when it failed.
    const Rect bubble = cell.messageBubbleView().bubbleFrame();
    const double top = (cell.displayTimestamp() ? 28.0 : 8.0) + bubble.y() + bubble.height() / 2 - 11;
    const Rect mark(bubble.x() - 28, top, 22, 22);
    if (message.sendState == ChatKitMessage::OnItsWay) {
        auto spinner
            = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::Gray);
        spinner->setFrame(mark);
        spinner->startAnimating();
        cell.contentView()->addSubview(spinner);
        return;
    }
    auto retry = std::make_shared<platform::Button>(mark, platform::ButtonType::Custom);
    retry->setTitle("!");
    retry->setTitleColor(platform::Color::white());
    retry->setBackgroundColor(platform::Color(0.86, 0.2, 0.2, 1));
    retry->layer().cornerRadius = 11;
    retry->setAccessibilityLabel("重发");
    const long long id = message.outgoingId;
    retry->addAction(platform::ControlEvent::TouchUpInside,
        platform::bindWeakCall(this, [this, id](auto&&...) { retryMessage(id); }), this);
    cell.contentView()->addSubview(retry);
}

void MessageDisplayViewController::stopCurrentAnimation()
{
    if (!currentSelectedCell_)
        return;
    if (auto* animation = currentSelectedCell_->messageBubbleView().animationVoiceImageView())
        animation->stopAnimating();
}

void MessageDisplayViewController::pushFromHere(const platform::ViewController::Ptr& screen)
{
    if (platform::NavigationController* navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void MessageDisplayViewController::didDoubleSelectedOnTextMessage(const ChatKitMessage& message, IndexPath)
{
    auto display = std::make_shared<platform::ChatKitTextDisplayViewController>();
    display->setMessage(message);
    pushFromHere(display);
}

void MessageDisplayViewController::didSelectedAvatorOnMessage(const ChatKitMessage& message, IndexPath)
{
    platform::ChatKitContact contact;
    contact.contactName = message.sender;
    contact.contactIntroduction = "自定义描述，这个需要和业务逻辑挂钩";
    pushFromHere(std::make_shared<platform::ChatKitContactDetailViewController>(std::move(contact)));
}

void MessageDisplayViewController::multiMediaMessageDidSelectedOnMessage(
    const ChatKitMessage& message, IndexPath, QVMessageTableViewCell& cell)
{
    if (message.messageMediaType == ChatKitMessage::Photo) {
        auto display = std::make_shared<QVDisplayMediaViewController>();
        display->setMessage(message);
        pushFromHere(display);
        return;
    }
    if (message.messageMediaType != ChatKitMessage::Voice)
        return;
    auto& player = PlayerManager::sharedManager();
    stopCurrentAnimation();
    if (currentSelectedCell_.get() == &cell) {
        player.setDelegate({});
        player.stopPlaying();
        currentSelectedCell_.reset();
        return;
    }
    currentSelectedCell_ = std::static_pointer_cast<QVMessageTableViewCell>(cell.shared_from_this());
    if (message.voicePath.empty())
        return;
    const auto play = [this](const std::string& path) {
        auto& manager = PlayerManager::sharedManager();
        manager.setDelegate({});
        manager.playAudioWithFileName(path, playing_.as<PlayingDelegate>(this));
        if (currentSelectedCell_)
            if (auto* animation = currentSelectedCell_->messageBubbleView().animationVoiceImageView())
                animation->startAnimating();
    };
    const std::string address = message.voicePath.substr(message.voicePath.find(',') + 1);
    if (auto local = IMClient::checkSPXFile(address)) {
        play(*local);
        return;
    }
    const Rect bubble = cell.messageBubbleView().frame();
    const bool received = message.bubbleMessageType == ChatKitMessage::Receiving;
    voiceSpinner_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::Gray);
    voiceSpinner_->setFrame(Rect(bubble.x() + (received ? 35 : 180), bubble.y() + 15, 30, 30));
    cell.addSubview(voiceSpinner_);
    voiceSpinner_->startAnimating();
    std::weak_ptr<QVMessageTableViewCell> fetching = currentSelectedCell_;
    IMClient::sharedClient().downloadSPX(address,
        platform::bindWeakCall(this,
            [this, fetching, play](
                const std::optional<std::string>& path, const std::optional<platform::NetError>&) {
                if (voiceSpinner_) {
                    voiceSpinner_->stopAnimating();
                    voiceSpinner_->removeFromSuperview();
                    voiceSpinner_.reset();
                }
                // A tap on another row while this one was fetched made that one current.
                if (currentSelectedCell_ != fetching.lock() || !currentSelectedCell_)
                    return;
                if (!path) {
                    currentSelectedCell_.reset();
                    return;
                }
                play(*path);
            }));
}

void MessageDisplayViewController::playingStoped()
{
    stopCurrentAnimation();
    currentSelectedCell_.reset();
}

void MessageDisplayViewController::onBack()
{
    auto* navigation = navigationController();
    if (!navigation || navigation->viewControllers().size() < 2)
        dismissViewController(true);
    else
        navigation->popViewController(true);
}

void MessageDisplayViewController::onActiveSheet()
{
    auto sheet = std::make_shared<platform::ActionSheet>(
        "请选择", "取消", std::string(), std::vector<std::string>{"查看组成员", "删除该对话"});
    sheet->setCompletion(platform::bindWeakCall(this, [this](platform::ActionSheet& shown, int index) {
        const std::string choice = shown.buttonTitleAtIndex(index);
        if (choice == "查看组成员") {
            auto members = std::make_shared<FriendTableViewController>();
            members->group_id = isGroup() ? contact_id : std::string();
            if (auto* navigation = navigationController())
                navigation->pushViewController(members, true);
        } else if (choice == "删除该对话") {
            onDelete();
        }
    }));
    sheet->showInView(view().get());
}

void MessageDisplayViewController::onDelete()
{
    platform::AlertView::show("删除", "确定删除该聊天以及所有聊天记录?", "取消", {"确定"},
        platform::bindWeakCall(this, [this](platform::AlertView& alert, int index) {
            if (index == alert.firstOtherButtonIndex())
                deleteConversation();
        }));
}

void MessageDisplayViewController::deleteConversation()
{
    ChatDetailDB store;
    if (isGroup())
        store.deleteWithGrupid(contact_id);
    else
        store.deleteWithid(contact_id);
    history_.clear();
    outgoing_.clear();
    setMessages({});
    dismissViewController(true);
}

} // namespace hs
