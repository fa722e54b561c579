#include "clients/chat/ChatOutbox.h"

#include "clients/chat/IMClient.h"
#include "core/TimeHelper.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/Image.h"

#include <any>
#include <cstdio>
#include <random>

namespace hs {

namespace {

std::string outboxLoginName()
{
    return platform::UserDefaults::standard().stringForKey("login_name");
}

bool outboxFromClient(const platform::Notification& note, const IMClient& client)
{
    const auto* sender = std::any_cast<IMClient*>(&note.object);
    return sender && *sender == &client;
}

bool outboxNeedsUpload(const ChatOutboxDB::Entry& entry)
{
    return entry.info.content_type != "txt" && entry.info.content.empty();
}

// A fresh file of the outbox's folder in Documents.
std::string outboxPictureFile()
{
    const std::string folder = platform::AppPaths::documents() + "/chat-outbox";
    platform::FileSystem::makeDirectories(folder);
    static std::mt19937_64 draw{std::random_device{}()};
    for (;;) {
        char name[40];
        std::snprintf(name, sizeof name, "/%016llx.jpg", static_cast<unsigned long long>(draw()));
        if (!platform::FileSystem::exists(folder + name))
            return folder + name;
    }
}

} // namespace

ChatOutbox& ChatOutbox::shared()
{
    static ChatOutbox* outbox = [] {
        auto* made = new ChatOutbox(IMClient::sharedClient()); // lives for the process
        platform::NotificationCenter::defaultCenter().keepForGood(made->loggedIn_);
        return made;
    }();
    return *outbox;
}

ChatOutbox::ChatOutbox(IMClient& client) : client_(client)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<int> life = life_;
    loggedIn_ = center.addObserver(IMClient::kLoggedIn, [this, life](const platform::Notification& note) {
        if (life.lock() && outboxFromClient(note, client_))
            flush();
    });
}

ChatOutbox::~ChatOutbox()
{
    life_.reset();
}

std::string ChatOutbox::voiceContent(double seconds, const std::string& url)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0.1f", seconds);
    return text + ("," + url);
}

std::optional<long long> ChatOutbox::keep(ChatOutboxDB::Entry entry)
{
    entry.user_name = outboxLoginName();
    entry.info.action = ChatDetailInfo::kSend;
    entry.state = ChatOutboxDB::Sending;
    store_.createDataBase();
    const auto uid = store_.add(entry);
    // Read back with the id the store drew for it.
    const auto kept = uid ? store_.find(*uid) : std::nullopt;
    if (!kept)
        return std::nullopt;
    changed();
    process(*kept);
    return uid;
}

std::optional<long long> ChatOutbox::sendText(ChatDetailInfo info)
{
    info.content_type = "txt";
    ChatOutboxDB::Entry entry;
    entry.info = std::move(info);
    return keep(std::move(entry));
}

std::optional<long long> ChatOutbox::sendPicture(ChatDetailInfo info, const platform::Image& picture)
{
    const auto jpeg = picture.jpegData(IMClient::kPictureQuality);
    const std::string file = outboxPictureFile();
    if (jpeg.empty() || !platform::FileSystem::writeAtomically(file, std::string(jpeg.begin(), jpeg.end()))) {
        platform::Log::line("ERR: the picture cannot be kept for sending");
        return std::nullopt;
    }
    info.content = std::string();
    info.content_type = "picture";
    ChatOutboxDB::Entry entry;
    entry.info = std::move(info);
    entry.file = file;
    return keep(std::move(entry));
}

std::optional<long long> ChatOutbox::sendVoice(ChatDetailInfo info, const std::string& filePath, double seconds)
{
    info.content = std::string();
    info.content_type = "audio";
    ChatOutboxDB::Entry entry;
    entry.info = std::move(info);
    entry.file = filePath;
    entry.voiceTime = seconds;
    return keep(std::move(entry));
}

void ChatOutbox::retry(long long uid)
{
    store_.createDataBase();
    auto entry = store_.find(uid);
    if (!entry || entry->state != ChatOutboxDB::Failed)
        return;
    // Sent again, it is a message of now: it goes out and is stored with the
    // time of the retry. With the time it was first written it was stored among
    // older messages, above the page a chat shows, and left the chat's foot where
    // the person had tapped it.
    entry->info.timestamp = TimeHelper::convertDateToTimestamp(platform::WallClock::now());
    store_.setTimestamp(uid, entry->info.timestamp);
    store_.setState(uid, ChatOutboxDB::Sending);
    entry->state = ChatOutboxDB::Sending;
    changed();
    process(*entry);
}

std::vector<ChatOutboxDB::Entry> ChatOutbox::conversation(const std::string& contactId, const std::string& groupId)
{
    store_.createDataBase();
    return store_.conversation(outboxLoginName(), contactId, groupId);
}

void ChatOutbox::discardConversation(const std::string& contactId, const std::string& groupId)
{
    for (const auto& entry : conversation(contactId, groupId)) {
        store_.remove(entry.uid);
        if (!entry.file.empty())
            platform::FileSystem::remove(entry.file);
    }
    changed();
}

void ChatOutbox::flush()
{
    store_.createDataBase();
    // What is ready goes out together: one write to each store for all of it,
    // not two a message (a login with many waiting held the main loop for seconds).
    std::vector<ChatOutboxDB::Entry> ready;
    for (const auto& entry : store_.entriesOf(outboxLoginName())) {
        if (entry.state != ChatOutboxDB::Sending)
            continue;
        if (outboxNeedsUpload(entry))
            process(entry);
        else
            ready.push_back(entry);
    }
    // Also what was written on an earlier connection and not answered for: the
    // service stores a copy it has once, and answers for it again.
    if (!ready.empty() && client_.isLoggedIn())
        deliver(ready);
}

void ChatOutbox::process(const ChatOutboxDB::Entry& entry)
{
    // An entry goes out only in a session of the user who queued it: an upload
    // that answers after another user signed in keeps its address for its
    // user's next login (flush), and the chat token is that user's only then.
    if (entry.state != ChatOutboxDB::Sending || entry.user_name != outboxLoginName())
        return;
    if (!outboxNeedsUpload(entry)) {
        if (client_.isLoggedIn())
            deliver({entry});
        return; // the login sends it
    }
    // An upload needs the chat token: without one it waits for the login too.
    if (uploading_.count(entry.uid) || !client_.imtoken() || client_.imtoken()->empty())
        return;
    uploading_.insert(entry.uid);
    auto done = [this, life = std::weak_ptr<int>(life_), uid = entry.uid](
                    const std::optional<platform::Json>& reply, const std::optional<platform::NetError>& error) {
        if (life.lock())
            uploaded(uid, reply, error.has_value());
    };
    if (entry.info.content_type == "picture")
        client_.uploadPictureFile(entry.file, std::move(done));
    else
        client_.uploadAudio(entry.file, std::move(done));
}

void ChatOutbox::uploaded(long long uid, const std::optional<platform::Json>& reply, bool failed)
{
    uploading_.erase(uid);
    auto entry = store_.find(uid);
    if (!entry)
        return; // discarded meanwhile
    const std::string url = reply ? platform::jsonText(*reply, "url") : std::string();
    // A reply without an address stored nothing: sending it would send an empty
    // message. One that says why (a refusal's "desc") shows that with the failure.
    if (failed || url.empty()) {
        store_.setState(
            uid, ChatOutboxDB::Failed, reply ? platform::jsonText(*reply, "desc") : std::string());
        changed();
        return;
    }
    entry->info.content = entry->info.content_type == "audio" ? voiceContent(entry->voiceTime, url) : url;
    store_.setContent(uid, entry->info.content);
    process(*entry);
}

void ChatOutbox::deliver(const std::vector<ChatOutboxDB::Entry>& entries)
{
    if (entries.empty())
        return;
    // One user's entries at a time (flush and process hand over no others).
    const std::string owner = entries.front().user_name;
    std::vector<IMClient::Outgoing> messages;
    for (const auto& entry : entries) {
        if (entry.user_name != owner)
            return;
        messages.push_back({entry.key, entry.info});
    }
    // Written is not stored: the rows stay, shown on their way, until the
    // service answers for each (IMClient moves it to the message store then);
    // a connection that ends first leaves them for the next login to send again.
    client_.sendMsgs(messages, owner);
}

void ChatOutbox::changed()
{
    platform::NotificationCenter::defaultCenter().post(kOutboxChanged);
}

} // namespace hs
