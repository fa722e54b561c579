#pragma once
// The screen of one conversation, a class group (type 0) or one person (any
// other type), on the chat screen base: the history from the message store,
// marked read at each load; text, photos and voice sent through the chat client;
// voice playing; the group sheet and deleting the conversation.
//
// What is sent goes into the chat outbox, which outlives the screen, until the
// service says it stored it; the list is the conversation in time order: the
// stored history with the outbox's messages of this chat in their place by
// their time, as sending (a spinner) or failed (a red "!" that retries, and
// under the bubble why the service refused it, when it did).
//
// However long the conversation, the screen opens on its newest page, scrolled
// to the bottom; pulling the list to its top brings the page before, above the
// rows in view, once the list rests. The loading band above the list is there
// only while an older page is: a short conversation starts right below the bar.
// A message stored or changed in the outbox afterwards (a "IMReloadMsgList" or
// outbox change) is read alone and put in as one row: nothing already shown is
// read or converted again.
#include "clients/chat/ChatOutboxDB.h"
#include "clients/chat/PlayerManager.h"
#include "chat/QVMessageTableViewController.h"

#include "platform/ui/SelfDelegate.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ActivityIndicatorView;
}

namespace hs {

class ChatDetailInfo;

class MessageDisplayViewController : public QVMessageTableViewController, public PlayingDelegate {
public:
    static constexpr double kTimeLineGap = 300;
    static constexpr double kLoadMoreDelay = 1;

    int type = 0;
    std::string contact_id;
    std::string numberid;
    long long currentMessageIndex = 0;

    ~MessageDisplayViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Reads the conversation's newest page from the store, marks it read and shows it.
    void getDataList();
    // Shows what was stored for this conversation since it was read last, and
    // the outbox's messages of it as they are now; marks it read when a received
    // message came.
    void showNewMessages();
    // Whether the list holds the conversation's first message.
    bool holdsOldestMessage() const { return reachedOldest_; }
    // The kit's record of a stored one; nothing for a kind the list does not show.
    static std::optional<platform::ChatKitMessage> messageFromRecord(const ChatDetailInfo& record);

    // --- hooks of the base
    bool shouldDisplayTimestampForRowAtIndexPath(const platform::IndexPath& indexPath) override;
    bool shouldPreventScrollToBottomWhileUserScrolling() override { return true; }
    bool shouldLoadMoreMessagesScrollToTop() override { return true; }
    void loadMoreMessagesScrollTotop() override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
    void didSendText(const std::string& text, const std::string& sender, double date) override;
    void didSendPhoto(const platform::ImagePtr& photo, const std::string& sender, double date) override;
    void recordingFinishedWithFileName(const std::string& filePath, double time) override;
    void configureCell(QVMessageTableViewCell& cell, const platform::IndexPath& indexPath) override;

    // --- cells and player
    void didDoubleSelectedOnTextMessage(
        const platform::ChatKitMessage& message, platform::IndexPath) override;
    void didSelectedAvatorOnMessage(const platform::ChatKitMessage& message, platform::IndexPath) override;
    void multiMediaMessageDidSelectedOnMessage(const platform::ChatKitMessage& message,
        platform::IndexPath indexPath, QVMessageTableViewCell& cell) override;
    void playingStoped() override;
    // A voice that cannot be fetched or decoded says so instead of doing nothing.
    void playingFailed() override;
    static constexpr const char* kVoiceUnplayable = "语音无法播放";
    // What comes before the service's reason under a refused message.
    static constexpr const char* kRefusedPrefix = "发送失败:";
    const std::shared_ptr<QVMessageTableViewCell>& currentSelectedCell() const
    {
        return currentSelectedCell_;
    }
    // One spinner for each voice download in flight.
    std::vector<std::shared_ptr<platform::ActivityIndicatorView>> voiceSpinners() const;

    // --- bar buttons
    void onBack();
    void onActiveSheet();
    void onDelete();

    // Sends an outgoing message that failed once more (its outbox uid).
    void retryMessage(long long outgoingId);

private:

    bool isGroup() const { return type == 0; }
    std::string groupId() const { return isGroup() ? contact_id : std::string(); }
    const char* flagKey() const;
    ChatDetailInfo outgoing(const std::string& content, const std::string& contentType) const;
    std::string ownAvatarUrl() const;
    void pushFromHere(const platform::ViewController::Ptr& screen);
    void reloadMsgList();
    void loadOlderPage();
    // The band that shows the older page loading stands above the list only
    // while there is an older page: a conversation whose first message is in
    // the list opens with it right below the bar.
    void showLoadEarlierHeader();
    // Puts the page before above the list and ends the loading.
    void showOlderPage();
    void markRead() const;
    // Puts the outbox's messages of this chat in their places, when they changed.
    bool showWaiting();
    platform::ChatKitMessage messageFromOutbox(const ChatDetailInfo& info, const std::string& file,
        double voiceTime, int state, long long uid, const std::string& reason) const;
    static platform::ImagePtr outboxPicture(const std::string& file);
    void deleteConversation();
    void stopCurrentAnimation();

    // The place of each row of the list, in the list's order: its time stamp,
    // then a stored row before one of the outbox of the same second, then its
    // uid (the store's, in the store's order, or the outbox's). An outbox row's
    // state is part of it: a row whose state changed is another row.
    struct RowKey {
        std::string timestamp;
        bool waiting = false;
        long long uid = 0;
        int state = 0; // an outbox row's ChatOutboxDB::State
        auto operator<=>(const RowKey&) const = default;
    };
    std::vector<RowKey> rows_;
    // The first history row's key, nothing when none is shown.
    std::optional<RowKey> firstStored() const;
    // Whether a row of this key belongs in the list now: all do once the first
    // message is there; before that, those after the first history row (an
    // older one comes with its page).
    bool inView(const RowKey& key) const;
    static RowKey waitingKey(const ChatOutboxDB::Entry& entry);
    long long lastUid_ = 0; // the store's last uid when it was read last
    bool loaded_ = false;
    bool reachedOldest_ = false;
    bool pageAwaitsRest_ = false; // read once the list rests
    std::shared_ptr<QVMessageTableViewCell> currentSelectedCell_;
    std::map<long long, std::shared_ptr<platform::ActivityIndicatorView>> voiceSpinners_;
    long long nextVoiceDownload_ = 1;
    platform::ObserverToken reloadToken_;
    platform::ObserverToken outboxToken_;
    platform::SelfDelegate playing_;
};

} // namespace hs
