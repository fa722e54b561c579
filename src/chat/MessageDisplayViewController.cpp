/*
 * Shows one conversation, with a contact or a group, as stored messages merged with those still
 * waiting in the outbox. rows_ holds one sort key for each message in the base class's list, at
 * the same index, so an insertion or removal must be made in both. getDataList reads the newest
 * page, showNewMessages adds what was stored after lastUid_, showWaiting brings the outbox's rows
 * up to date and loadOlderPage puts earlier history on top. Sending hands messages to the outbox
 * and adds no row itself. Voice rows play through the shared player, with currentSelectedCell_ as
 * the chosen row.
 */
#include "chat/MessageDisplayViewController.h"

#include "screenkit/Skin.h"
#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/ChatDetailInfo.h"
#include "clients/chat/ChatOutbox.h"
#include "chat/FriendTableViewController.h"
#include "clients/chat/IMClient.h"
#include "chat/QVDisplayMediaViewController.h"
#include "chat/QVMessageBubbleView.h"
#include "clients/community/CommunityClient.h"
#include "core/ImageUtility.h"
#include "core/ServerConfig.h"
#include "core/TimeHelper.h"
#include "core/UserScoped.h"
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
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/WeakBind.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <cstdio>
#include <filesystem>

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

// One decimal place: 7.46 becomes "7.5". snprintf stops at the buffer's end, so an absurdly large
// value is cut short instead of overrunning it.
std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0.1f", seconds);
    return text;
}

} // namespace

// A playback still running cannot reach this screen: the player holds it weakly,
// and a weak hold of a screen being destroyed no longer locks. Nothing here asks
// the player: a screen may be destroyed after the process's singletons, at exit.
MessageDisplayViewController::~MessageDisplayViewController() = default;

// Groups and single chats have separate flags. The same key must be used to set the flag on
// appearing and to clear it on leaving, so both go through here.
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
    // Takes the title as it is when the view loads, so whoever opens the screen has to set it
    // before then.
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
    auto& center = platform::NotificationCenter::defaultCenter();
    // Both observers are in place before the list is read below, so a message stored in between
    // still brings a call. If the read has already taken it, showNewMessages recognizes its key
    // and skips it.
    reloadToken_ = center.addObserver(
        IMClient::kReloadMsgList, platform::bindWeak(this, &MessageDisplayViewController::reloadMsgList));
    outboxToken_ = center.addObserver(
        ChatOutbox::kOutboxChanged, platform::bindWeak(this, &MessageDisplayViewController::reloadMsgList));
    // Back from a screen that covered this one: only what came meanwhile is read.
    if (loaded_)
        showNewMessages();
    else
        getDataList();
}

// Runs also when another screen is pushed over this one, so the flag is off while the conversation
// is covered and viewWillAppear sets it again on return.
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
    outboxToken_ = {};
}

// The oldest stored row on screen marks where the loaded history begins. Waiting rows are passed
// over, because they come from the outbox and say nothing about which page has been read.
std::optional<MessageDisplayViewController::RowKey> MessageDisplayViewController::firstStored() const
{
    const auto first = std::find_if(rows_.begin(), rows_.end(), [](const RowKey& key) { return !key.waiting; });
    if (first == rows_.end())
        return std::nullopt;
    return *first;
}

// Tells whether a key belongs to the stretch of history already loaded. With the first stored row
// at time 1000, a message of time 1100 belongs and one of time 900 is held back for an earlier
// page. Once the oldest page is in, everything belongs; with no stored row and more to load,
// nothing does.
bool MessageDisplayViewController::inView(const RowKey& key) const
{
    if (reachedOldest_)
        return true;
    const auto first = firstStored();
    return first && *first < key;
}

// The state is part of the key, so a message that goes from on its way to failed gets a different
// key. showWaiting then replaces its row, and the mark beside the bubble changes with it.
MessageDisplayViewController::RowKey MessageDisplayViewController::waitingKey(const ChatOutboxDB::Entry& entry)
{
    return {entry.info.timestamp, true, entry.uid, entry.state};
}

void MessageDisplayViewController::reloadMsgList()
{
    showNewMessages();
}

// Gives nothing for a kind the list cannot show. Callers then leave the record out of rows_ as
// well, so the number of records read may be larger than the number of rows.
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
        // Voice content is the duration, a comma and the address: "3.5,a/b.spx" gives the duration
        // "3.5". The whole content is kept as voicePath, and the tap handler cuts the address out
        // of it. Audio content without a comma is not shown.
        message.messageMediaType = ChatKitMessage::Voice;
        message.voicePath = record.content;
        message.voiceDuration = record.content.substr(0, record.content.find(','));
        if (sent)
            message.sender = record.contact_id;
    } else {
        return std::nullopt;
    }
    // The local picture is set first, so a message still has an avatar when no address can be made
    // below.
    message.avator = platform::Image::named("avatar_0");
    message.timestamp = TimeHelper::convertTimestampToNSDate(record.timestamp);
    if (sent) {
        if (const auto& user = CommunityClient::sharedClient().userInfo())
            message.avatorUrl = avatarUrlFor(user->id);
    } else if (const auto communityId = CommunityClient::sharedClient().getCommunityWithId(record.contact_id);
               communityId && !communityId->empty()) {
        // A contact without a community account has no picture to ask for.
        message.avatorUrl = avatarUrlFor(*communityId);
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
    // The store's last uid before the page: what is stored after it comes as new.
    lastUid_ = store.lastUid();
    std::vector<ChatDetailInfo> records;
    long long first = -1;
    // Index 0 asks for the newest page. The uid handed back with it is where the next older page
    // starts, so it is kept in currentMessageIndex.
    store.fetchChatContentWithLogoname(login, contact_id, 0, groupId(),
        [&](const std::vector<ChatDetailInfo>& list, long long firstUid) {
            records = list;
            first = firstUid;
        });
    markRead();
    currentMessageIndex = first;
    // A page that is not full is the last one. Records are counted and not rows, since kinds that
    // are not shown would make a full page look short. A history that fills its last page exactly
    // needs one more read, which comes back empty and settles it.
    reachedOldest_ = records.size() < static_cast<size_t>(ChatDetailDB::kPageSize);
    std::vector<std::pair<RowKey, ChatKitMessage>> merged;
    // rows_ is filled with the stored rows first because inView, asked for each outbox entry
    // below, looks there for the oldest stored row. Once the two kinds are merged and sorted, it
    // is built again in the final order.
    rows_.clear();
    for (const auto& record : records)
        if (auto message = messageFromRecord(record)) {
            rows_.push_back({record.timestamp, false, record.uid});
            merged.emplace_back(rows_.back(), std::move(*message));
        }
    // The outbox's rows in their places by their time.
    for (const auto& entry : ChatOutbox::shared().conversation(contact_id, groupId()))
        if (inView(waitingKey(entry)))
            merged.emplace_back(waitingKey(entry),
                messageFromOutbox(entry.info, entry.file, entry.voiceTime, entry.state, entry.uid, entry.reason));
    std::stable_sort(
        merged.begin(), merged.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Keys and messages are taken from the sorted pairs in one pass, which gives both lists the
    // same order and length.
    rows_.clear();
    std::vector<ChatKitMessage> list;
    for (auto& [key, message] : merged) {
        rows_.push_back(key);
        list.push_back(std::move(message));
    }
    setMessages(std::move(list));
    loaded_ = true;
    // Without a table there is nothing to draw yet; the rows and the loaded state are set all the
    // same.
    if (messageTableView()) {
        showLoadEarlierHeader();
        messageTableView()->reloadData();
        scrollToBottomAnimated(false);
    }
}

// For a group contact_id holds the group's id, so the store needs a different call to find the
// unread rows.
void MessageDisplayViewController::markRead() const
{
    ChatDetailDB store;
    if (isGroup())
        store.updateUnreadbygoup(loginName(), contact_id);
    else
        store.updateUnread(loginName(), contact_id);
}

void MessageDisplayViewController::showNewMessages()
{
    if (!loaded_) {
        getDataList();
        return;
    }
    std::vector<ChatDetailInfo> records;
    // lastUid_ moves on with the read, so records that the loop below skips are not fetched again
    // at the next notification.
    ChatDetailDB().fetchChatContentAfter(loginName(), contact_id, groupId(), lastUid_,
        [&](const std::vector<ChatDetailInfo>& list, long long lastUid) {
            records = list;
            lastUid_ = lastUid;
        });
    bool added = false;
    bool received = false;
    for (const auto& record : records) {
        // Read once on screen, also when the list does not show its kind.
        received = received || record.action != ChatDetailInfo::kSend;
        auto message = messageFromRecord(record);
        if (!message)
            continue;
        const RowKey key{record.timestamp, false, record.uid};
        // upper_bound lands just after an equal key, so a duplicate can only be the row before it.
        // With rows at times 10, 20 and 30, a new record of time 25 goes in at index 2; the record
        // of time 20 already shown also lands at 2, finds itself at index 1 and is skipped.
        const auto place = std::upper_bound(rows_.begin(), rows_.end(), key);
        if (place != rows_.begin() && *std::prev(place) == key)
            continue; // read with the first page already
        // Older than every row shown (a message that waited long in the outbox):
        // the page before brings it, in its place.
        if (!inView(key))
            continue;
        // Worked out before the insertion, which invalidates the iterator. The base list must get
        // the message at this same index.
        const auto row = static_cast<size_t>(place - rows_.begin());
        rows_.insert(place, key);
        insertMessages(row, {std::move(*message)});
        added = true;
    }
    // Messages the user sent leave nothing to mark, so the store is written when at least one came
    // from the other side.
    if (received)
        markRead();
    // showWaiting stands first on purpose: with the operands swapped, a newly added message would
    // end the test early and the outbox's rows would not be updated.
    if (showWaiting() || added)
        scrollToBottomAnimated(false);
}

// Compares the waiting rows on screen with those the outbox holds now and changes the rows that
// differ. Returns whether anything changed, so that the caller scrolls down for a real change and
// not for each notification.
bool MessageDisplayViewController::showWaiting()
{
    std::vector<ChatOutboxDB::Entry> wanted;
    for (auto& entry : ChatOutbox::shared().conversation(contact_id, groupId()))
        if (inView(waitingKey(entry)))
            wanted.push_back(std::move(entry));
    // The sorting is needed twice: the comparison with the shown keys, which come in rows_ order,
    // goes item by item, and the binary searches below work on sorted keys.
    std::sort(wanted.begin(), wanted.end(),
        [](const auto& a, const auto& b) { return waitingKey(a) < waitingKey(b); });
    std::vector<RowKey> wantedKeys, shownKeys;
    for (const auto& entry : wanted)
        wantedKeys.push_back(waitingKey(entry));
    std::copy_if(rows_.begin(), rows_.end(), std::back_inserter(shownKeys), [](const RowKey& key) {
        return key.waiting;
    });
    if (wantedKeys == shownKeys)
        return false;
    // The rows that went (sent and stored, or changed state) leave from the
    // bottom up, so each index holds while the others go; what is new goes in
    // its place.
    for (size_t row = rows_.size(); row-- > 0;)
        if (rows_[row].waiting && !std::binary_search(wantedKeys.begin(), wantedKeys.end(), rows_[row])) {
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
            removeMessages(row, 1);
        }
    // shownKeys was taken before the removals, so a key found in it belongs to a row that stayed.
    // What is left is new and gets its index from rows_ as it stands after the earlier changes.
    for (const auto& entry : wanted) {
        const RowKey key = waitingKey(entry);
        if (std::binary_search(shownKeys.begin(), shownKeys.end(), key))
            continue;
        const auto place = std::upper_bound(rows_.begin(), rows_.end(), key);
        const auto row = static_cast<size_t>(place - rows_.begin());
        rows_.insert(place, key);
        insertMessages(row,
            {messageFromOutbox(entry.info, entry.file, entry.voiceTime, entry.state, entry.uid, entry.reason)});
    }
    return true;
}

// Puts one more page of stored history above the rows, together with the outbox messages whose
// time falls within it. At the end of the history it takes the header away and lets in the waiting
// messages held back until now.
void MessageDisplayViewController::loadOlderPage()
{
    if (!messageTableView())
        return;
    // The index is -1 until a read supplies one, and 0 would ask the store for the newest page
    // again, so neither can lead to an older page.
    if (reachedOldest_ || currentMessageIndex <= 0) {
        reachedOldest_ = true;
        showLoadEarlierHeader();
        showWaiting(); // what waited for the first page
        return;
    }
    std::vector<ChatDetailInfo> records;
    long long first = -1;
    ChatDetailDB().fetchChatContentWithLogoname(loginName(), contact_id, currentMessageIndex, groupId(),
        [&](const std::vector<ChatDetailInfo>& list, long long firstUid) {
            records = list;
            first = firstUid;
        });
    // The outbox's rows older than the first row shown waited for this page.
    const auto before = firstStored();
    reachedOldest_ = records.size() < static_cast<size_t>(ChatDetailDB::kPageSize);
    if (records.empty() && !reachedOldest_)
        return;
    // An empty last page brings no uid to go on from, so the earlier index is kept.
    if (!records.empty())
        currentMessageIndex = first;
    std::vector<std::pair<RowKey, ChatKitMessage>> merged;
    for (const auto& record : records)
        if (auto message = messageFromRecord(record))
            merged.emplace_back(RowKey{record.timestamp, false, record.uid}, std::move(*message));
    // Where the loaded history begins once this page is in: the page's first row that can be
    // shown, or the old beginning if it has none.
    const std::optional<RowKey> firstNow = merged.empty() ? before : merged.front().first;
    for (const auto& entry : ChatOutbox::shared().conversation(contact_id, groupId())) {
        const RowKey key = waitingKey(entry);
        // Suppose the list began at time 1000 and now begins at 600. A waiting message of time
        // 1200 is on screen already, one of 800 joins with this page, and one of 500 stays back
        // unless this page was the last.
        const bool shownBefore = before && *before < key;
        if (!shownBefore && (reachedOldest_ || (firstNow && *firstNow < key)))
            merged.emplace_back(key,
                messageFromOutbox(entry.info, entry.file, entry.voiceTime, entry.state, entry.uid, entry.reason));
    }
    // Even with no row to add, the read may have shown that the history ends here, and then the
    // header has to go.
    if (merged.empty()) {
        showLoadEarlierHeader();
        return;
    }
    std::stable_sort(
        merged.begin(), merged.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ChatKitMessage> rows;
    std::vector<RowKey> keys;
    for (auto& [key, message] : merged) {
        keys.push_back(key);
        rows.push_back(std::move(message));
    }
    // No search for a place is needed: these keys come before the oldest stored row shown, so
    // putting them in front keeps rows_ sorted. The messages follow at index 0 to match.
    rows_.insert(rows_.begin(), keys.begin(), keys.end());
    // The rows come above those in view, which the table (its rows measured as
    // they come on screen) keeps where they are on screen; the new rows are
    // measured only as a scroll brings them.
    insertMessages(0, std::move(rows));
    showLoadEarlierHeader();
}

// Needs a table; the callers check for one. The header is there exactly while older pages may
// remain.
void MessageDisplayViewController::showLoadEarlierHeader()
{
    auto& table = *messageTableView();
    const bool wanted = !reachedOldest_;
    // Leaves early when the header is already right, because shifting the offset again would make
    // the rows jump.
    if ((table.tableHeaderView() != nullptr) == wanted)
        return;
    // The rows in view keep their place on screen as the band above them
    // comes or goes; at the top the list stays at its top.
    const double change = wanted ? kLoadMoreHeaderHeight : -kLoadMoreHeaderHeight;
    // Read before the header changes, so the new offset is reckoned from the old layout. If the
    // band were 40 points high, removing it would take an offset of 300 to 260, and one of 10 to
    // the table's minimum instead of -30.
    const platform::Point offset = table.contentOffset();
    table.setTableHeaderView(wanted ? headerContainerView() : nullptr);
    table.setContentOffset({offset.x, std::max(offset.y + change, table.minimumContentOffset().y)});
}

// A picture waiting in the outbox, decoded before its row shows it; nothing
// for a file that is gone, no picture, or larger than a picture may be.
platform::ImagePtr MessageDisplayViewController::outboxPicture(const std::string& file)
{
    const auto bytes = platform::FileSystem::readWithin(file, platform::Image::kMaxFileBytes);
    if (!bytes)
        return nullptr;
    return ImageUtility::fastImageWithData(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
}

// Builds the row for a message that has not reached the store. The uid goes along as outgoingId,
// so the retry button can name the entry to the outbox.
ChatKitMessage MessageDisplayViewController::messageFromOutbox(const ChatDetailInfo& info,
    const std::string& file, double voiceTime, int state, long long uid, const std::string& reason) const
{
    ChatKitMessage message;
    message.bubbleMessageType = ChatKitMessage::Sending;
    message.sender = title();
    if (info.content_type == "picture") {
        message.messageMediaType = ChatKitMessage::Photo;
        message.photo = outboxPicture(file);
        if (!message.photo) {
            message.photo = platform::Image::named("placeholderImage");
            // One the service refused has its file no more, but its address.
            message.thumbnailUrl = info.content;
        }
    } else if (info.content_type == "audio") {
        message.messageMediaType = ChatKitMessage::Voice;
        // A waiting voice row carries its length but no voicePath, which the tap handler checks
        // before it plays anything.
        message.voiceDuration = secondsText(voiceTime);
    } else {
        message.messageMediaType = ChatKitMessage::Text;
        message.text = info.content;
    }
    message.timestamp = TimeHelper::convertTimestampToNSDate(info.timestamp);
    message.avator = platform::Image::named("avatar_0");
    message.avatorUrl = ownAvatarUrl();
    // Any state other than Failed counts as on its way and gets the spinner.
    message.sendState = state == ChatOutboxDB::Failed ? ChatKitMessage::SendFailed : ChatKitMessage::OnItsWay;
    message.outgoingId = uid;
    if (state == ChatOutboxDB::Failed)
        message.failureReason = reason;
    return message;
}

void MessageDisplayViewController::loadMoreMessagesScrollTotop()
{
    // The loading flag stays set from here until showOlderPage ends, so further calls during the
    // delay or while the page waits for the list to rest do not start a second read.
    if (loadingMoreMessage() || reachedOldest_)
        return;
    setLoadingMoreMessage(true);
    // The store answers on the calling thread and the list is read by the
    // table, so the page is read on the main loop.
    afterDelay(kLoadMoreDelay, [this] {
        // Rows put in above the list while a finger holds it, or while it
        // glides back to rest, keep their place only until the finger's next
        // move or the glide's next step scrolls to where the list was headed,
        // the new page's top: the page waits for the list to rest.
        const auto& table = messageTableView();
        if (table && (table->isTracking() || table->isDragging() || table->isDecelerating())) {
            // The loading flag stays set; whichever scroll callback next finds the list at rest
            // loads the page.
            pageAwaitsRest_ = true;
            return;
        }
        showOlderPage();
    });
}

// The loading flag is cleared last: putting rows in moves the offset, and a call to load more made
// during that must still be turned away.
void MessageDisplayViewController::showOlderPage()
{
    pageAwaitsRest_ = false;
    loadOlderPage();
    setLoadingMoreMessage(false);
}

void MessageDisplayViewController::scrollViewDidEndDragging(platform::ScrollView& scrollView, bool decelerate)
{
    QVMessageTableViewController::scrollViewDidEndDragging(scrollView, decelerate);
    // When the list glides on after the finger lifts, the page is left to
    // scrollViewDidEndDecelerating.
    if (pageAwaitsRest_ && !decelerate)
        showOlderPage();
}

void MessageDisplayViewController::scrollViewDidEndDecelerating(platform::ScrollView& scrollView)
{
    QVMessageTableViewController::scrollViewDidEndDecelerating(scrollView);
    if (pageAwaitsRest_)
        showOlderPage();
}

// A time line stands above the first row and above a row that follows the one before it by more
// than kTimeLineGap; a gap of exactly that length gets none. An index outside the list answers
// true, which also keeps row - 1 within bounds.
bool MessageDisplayViewController::shouldDisplayTimestampForRowAtIndexPath(const IndexPath& indexPath)
{
    const auto& list = messages();
    if (indexPath.row <= 0 || static_cast<size_t>(indexPath.row) >= list.size())
        return true;
    const auto row = static_cast<size_t>(indexPath.row);
    return list[row].timestamp - list[row - 1].timestamp > kTimeLineGap;
}

// Describes a message for the outbox. The time is taken at this call and decides the message's
// place among the rows. Pictures and voice pass empty content, as their data goes to the outbox
// beside this record.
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

void MessageDisplayViewController::didSendText(const std::string& text, const std::string&, double)
{
    ChatOutbox::shared().sendText(outgoing(text, "txt"));
}

// A null photo is dropped here, since the outbox is given a reference and not a pointer.
void MessageDisplayViewController::didSendPhoto(const platform::ImagePtr& photo, const std::string&, double)
{
    if (photo)
        ChatOutbox::shared().sendPicture(outgoing({}, "picture"), *photo);
}

void MessageDisplayViewController::recordingFinishedWithFileName(const std::string& filePath, double time)
{
    // May come from the recorder's writer thread: everything else on the main loop.
    platform::RunLoop::main().post(platform::bindWeakCall(this, [this, filePath, time] {
        // outgoing runs inside the posted call, so it reads the title and ids on the main loop.
        // The message's time is therefore when the main loop took the recording up.
        ChatOutbox::shared().sendVoice(outgoing({}, "audio"), filePath, time);
    }));
}

void MessageDisplayViewController::retryMessage(long long id)
{
    ChatOutbox::shared().retry(id);
}

// Adds the mark for a message that is not delivered. Positions are reckoned from the bubble's
// frame plus the space above it, 28 points when the row has a time line and 8 when it has none.
void MessageDisplayViewController::configureCell(QVMessageTableViewCell& cell, const IndexPath&)
{
    const ChatKitMessage& message = cell.messageBubbleView().message();
    if (message.sendState == ChatKitMessage::Delivered)
        return;
    // Left of the sent bubble: a spinner while it goes out, a retry mark when it failed.
    const Rect bubble = cell.messageBubbleView().bubbleFrame();
    // Centres the 22-point mark on the bubble. With a time line, a bubble at y 0 and 40 high gives
    // 28 + 20 - 11 = 37, so the mark's middle is at 48, the bubble's own. A bubble at x 200 puts
    // the mark at 172, leaving a gap of 6 points.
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
    // Half of the mark's 22 points, which makes the button a circle.
    retry->layer().cornerRadius = 11;
    retry->setAccessibilityLabel("重发");
    // Copied out because message refers to what the cell holds now, and the cell may show another
    // message by the time the button is tapped.
    const long long id = message.outgoingId;
    retry->addAction(platform::ControlEvent::TouchUpInside,
        platform::bindWeakCall(this, [this, id](auto&&...) { retryMessage(id); }), this);
    cell.contentView()->addSubview(retry);
    if (message.failureReason.empty())
        return;
    // Why the service refused it, on one line under the bubble, ending at its right edge.
    const double bubbleTop = (cell.displayTimestamp() ? 28.0 : 8.0) + bubble.y();
    // Starts 10 points from the left and ends where the bubble does: a bubble at x 200 and 100
    // wide gives a width of 290, so the text ends at 300. The height is 2 less than
    // kFailureReasonHeight and the top is one point below the bubble, leaving a point free at
    // either end.
    auto reason = std::make_shared<platform::Label>(Rect(
        10, bubbleTop + bubble.height() + 1, bubble.x() + bubble.width() - 10, kFailureReasonHeight - 2));
    reason->setText(std::string(kRefusedPrefix) + message.failureReason);
    reason->setFont(platform::Font::systemFont(11));
    reason->setTextColor(platform::Color(0.86, 0.2, 0.2, 1));
    reason->setTextAlignment(platform::TextAlignment::Right);
    reason->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    cell.contentView()->addSubview(reason);
}

// Stops the picture but leaves the selection alone, because callers go on to compare it, replace
// it or clear it.
void MessageDisplayViewController::stopCurrentAnimation()
{
    if (!currentSelectedCell_)
        return;
    if (auto* animation = currentSelectedCell_->messageBubbleView().animationVoiceImageView())
        animation->stopAnimating();
}

// Does nothing when the screen is not in a navigation controller.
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

// Opens a picture in its viewer and treats a voice row as a switch: the first tap plays it and a
// tap on the chosen row stops it. A recording that is not on the phone is downloaded first, and it
// plays when it arrives if its row is still the chosen one.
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
    // Must come before the selection changes, since it finds the animation through
    // currentSelectedCell_.
    stopCurrentAnimation();
    if (currentSelectedCell_.get() == &cell) {
        // The delegate goes first, so the stop made here does not come back as a call to
        // playingStoped.
        player.setDelegate({});
        player.stopPlaying();
        currentSelectedCell_.reset();
        return;
    }
    // Set before any playing or downloading, because the download's callback compares against it
    // to see whether its row is still wanted.
    currentSelectedCell_ = std::static_pointer_cast<QVMessageTableViewCell>(cell.shared_from_this());
    if (message.voicePath.empty())
        return;
    const auto play = [this](const std::string& path) {
        auto& manager = PlayerManager::sharedManager();
        // The old delegate is taken off before the new file starts. Otherwise the end of another
        // row's playback could reach playingStoped and clear the selection just made.
        manager.setDelegate({});
        manager.playAudioWithFileName(path, playing_.as<PlayingDelegate>(this));
        if (currentSelectedCell_)
            if (auto* animation = currentSelectedCell_->messageBubbleView().animationVoiceImageView())
                animation->startAnimating();
    };
    // Takes what follows the first comma: "3.5,a/b.spx" gives "a/b.spx". Without a comma, find
    // returns npos, adding 1 wraps to 0, and the whole text is used.
    const std::string address = message.voicePath.substr(message.voicePath.find(',') + 1);
    if (auto local = IMClient::checkSPXFile(address)) {
        play(*local);
        return;
    }
    const Rect bubble = cell.messageBubbleView().frame();
    const bool received = message.bubbleMessageType == ChatKitMessage::Receiving;
    // Each download has its own spinner, stopped when that download ends.
    auto spinner = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::Gray);
    spinner->setFrame(Rect(bubble.x() + (received ? 35 : 180), bubble.y() + 15, 30, 30));
    cell.addSubview(spinner);
    spinner->startAnimating();
    // Several downloads can run at once when the user taps one row after another, so each gets its
    // own number to find its spinner by.
    const long long download = nextVoiceDownload_++;
    voiceSpinners_[download] = spinner;
    // Weak, so a download does not keep the cell alive. If the cell is gone, lock gives null,
    // which equals an empty selection; the callback therefore also checks that a row is selected
    // at all.
    std::weak_ptr<QVMessageTableViewCell> fetching = currentSelectedCell_;
    IMClient::sharedClient().downloadSPX(address,
        platform::bindWeakCall(this,
            [this, fetching, play, download](
                const std::optional<std::string>& path, const std::optional<platform::NetError>&) {
                // The spinner is taken away first, whatever became of the selection, so the early
                // returns below cannot leave one turning. extract gives an empty handle if the
                // number is no longer in the map.
                if (auto ended = voiceSpinners_.extract(download)) {
                    ended.mapped()->stopAnimating();
                    ended.mapped()->removeFromSuperview();
                }
                // A tap on another row while this one was fetched made that one current.
                if (currentSelectedCell_ != fetching.lock() || !currentSelectedCell_)
                    return;
                // The selection is cleared on failure, so the next tap on this row tries again
                // instead of counting as a stop.
                if (!path) {
                    currentSelectedCell_.reset();
                    playingFailed();
                    return;
                }
                play(*path);
            }));
}

std::vector<std::shared_ptr<platform::ActivityIndicatorView>> MessageDisplayViewController::voiceSpinners() const
{
    std::vector<std::shared_ptr<platform::ActivityIndicatorView>> list;
    for (const auto& [download, spinner] : voiceSpinners_)
        list.push_back(spinner);
    return list;
}

// Called when the player comes to the end. The animation is stopped while the selection still
// leads to its cell.
void MessageDisplayViewController::playingStoped()
{
    stopCurrentAnimation();
    currentSelectedCell_.reset();
}

void MessageDisplayViewController::playingFailed()
{
    platform::AlertView::show("提示", kVoiceUnplayable, "确定");
}

void MessageDisplayViewController::onBack()
{
    auto* navigation = navigationController();
    // With fewer than two screens on the stack this one is its root, as when the chat list
    // presents it, and there is nothing to pop to; the whole presentation is dismissed instead.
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
        // The choice is told by the button's title and not its index, so the texts compared here
        // must stay the same as those given to the sheet above.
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
    // The answer deletes the history of the user who was asked, never that of
    // whoever signed in while the alert stood.
    platform::AlertView::show("删除", "确定删除该聊天以及所有聊天记录?", "取消", {"确定"},
        platform::bindWeakCall(this, [this, owner = UserScope::owner()](platform::AlertView& alert, int index) {
            if (index == alert.firstOtherButtonIndex() && owner.current())
                deleteConversation();
        }));
}

// Removes the conversation from the store, the outbox and the screen, and then closes it. For a
// group contact_id is the group's id, hence the two store calls.
void MessageDisplayViewController::deleteConversation()
{
    ChatDetailDB store;
    if (isGroup())
        store.deleteWithGrupid(contact_id);
    else
        store.deleteWithid(contact_id);
    // Waiting messages are kept apart from the stored ones, so deleting the history alone would
    // leave them to turn up again in this conversation.
    ChatOutbox::shared().discardConversation(contact_id, groupId());
    // Both lists are emptied before the reload, to keep keys and messages matched when the table
    // asks for its rows.
    rows_.clear();
    setMessages({});
    if (messageTableView())
        messageTableView()->reloadData();
    dismissViewController(true);
}

} // namespace hs
