#include "server/ChatMailbox.h"

#include "platform/crypto/Digest.h"
#include "platform/crypto/Hex.h"
#include "platform/foundation/WallClock.h"

#include <algorithm>

namespace hs::service {

namespace {

size_t varintBytes(std::uint64_t value)
{
    size_t bytes = 1;
    while (value >= 0x80 && bytes < 9) {
        value >>= 7;
        ++bytes;
    }
    return bytes;
}

// A message's row with its three index entries (recipient and delivery state,
// recipient, frame), and what a frame's row costs besides its own cell (the
// pages above the leaves, a leaf's unused end): measured with the store's
// schema over messages of 1 to 2,000 characters to 1 and 30 recipients.
constexpr std::uint64_t kRecipientRowBytes = 54;
constexpr std::uint64_t kFrameRowBytes = 36;

} // namespace

ChatMailbox::ChatMailbox(ServiceStore& store) : store_(store)
{
    store_.execute("CREATE INDEX IF NOT EXISTS chat_messages_by_frame ON chat_messages(frame_id)");
    store_.execute("CREATE TABLE IF NOT EXISTS chat_sent(id INTEGER PRIMARY KEY, sender_id INTEGER NOT NULL, "
                   "msg_key TEXT NOT NULL)");
    store_.execute("CREATE UNIQUE INDEX IF NOT EXISTS chat_sent_by_key ON chat_sent(sender_id, msg_key)");
    store_.execute("CREATE INDEX IF NOT EXISTS chat_sent_by_sender ON chat_sent(sender_id, id)");
    // Devices of a folder from before devices had ids of their own get one.
    store_.execute("UPDATE chat_devices SET device = abs(random()) WHERE device IS NULL");
    // One row per device: of rows that name one device (a folder of an earlier
    // version), the one furthest behind stays, so the device misses nothing, and
    // the place is one row from then on.
    store_.execute("DELETE FROM chat_devices WHERE EXISTS (SELECT 1 FROM chat_devices o WHERE "
                   "o.device = chat_devices.device AND (COALESCE(o.position, 0) < COALESCE(chat_devices.position, 0) "
                   "OR (COALESCE(o.position, 0) = COALESCE(chat_devices.position, 0) AND o.rowid < chat_devices.rowid)))");
    store_.execute("CREATE UNIQUE INDEX IF NOT EXISTS chat_devices_place ON chat_devices(device)");
    if (auto row = store_.queryOne("PRAGMA page_size"); row && number(*row, 0) >= 512)
        pageSize_ = number(*row, 0);
}

std::uint64_t ChatMailbox::storedBytes(size_t frameBytes, size_t recipients)
{
    // SQLite's cell of a table row: the record (its header: size, a NULL id, the
    // text's type; then the text), a part of it kept in the leaf and the rest on
    // whole overflow pages, each holding the page less a pointer.
    const std::uint64_t page = static_cast<std::uint64_t>(pageSize_);
    const std::uint64_t record = 2 + varintBytes(13 + 2 * frameBytes) + frameBytes;
    const std::uint64_t maxLocal = page - 35, minLocal = (page - 12) * 32 / 255 - 23;
    std::uint64_t local = record, overflowPages = 0;
    if (record > maxLocal) {
        const std::uint64_t rest = minLocal + (record - minLocal) % (page - 4);
        local = rest <= maxLocal ? rest : minLocal;
        overflowPages = (record - local + page - 5) / (page - 4);
    }
    const std::uint64_t cell = varintBytes(record) + 4 + local + (overflowPages ? 4 : 0) + 2;
    // A leaf holds as many such cells as fit: a cell over half a page has a page of its own.
    const std::uint64_t perLeaf = std::max<std::uint64_t>(1, (page - 8) / cell);
    return (page + perLeaf - 1) / perLeaf + overflowPages * page + kFrameRowBytes
        + kRecipientRowBytes * recipients;
}

std::string ChatMailbox::deviceNamed(const std::string& name, long long userId)
{
    const bool digest = name.size() == 40 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
    // Through the user's tokens (at most ServiceStore::kLiveTokensPerOwner of them are kept).
    for (const auto& row :
        store_.query("SELECT d.token FROM tokens t JOIN chat_devices d ON d.token = t.token "
                     "WHERE t.kind = 'chat' AND t.subject = ? AND d.user_id = ?",
            {userId, userId})) {
        const std::string token = text(row, 0);
        if (token == name || (digest && platform::Hex::encode(platform::Digest::sha1(token)) == name))
            return token;
    }
    return {};
}

bool ChatMailbox::addDevice(const std::string& token, long long userId, const std::string& formerName)
{
    const std::string former = formerName.empty() ? std::string() : deviceNamed(formerName, userId);
    if (!former.empty() && former != token) {
        // The same device with a new token: its place goes on, and its former
        // token ends (what it had on a socket is told to sign in anew).
        const double now = platform::WallClock::now();
        bool moved = false;
        store_.transaction([&] {
            auto place = store_.queryOne("SELECT d.position, d.device FROM chat_devices d JOIN tokens t "
                                         "ON t.token = d.token WHERE d.token = ? AND d.user_id = ? "
                                         "AND t.kind = 'chat' AND t.subject = ?",
                {former, userId, userId});
            if (!place)
                return true;
            // The device keeps its id: what it sent itself is still its own. Its
            // row goes before the new one takes the id (one row per device).
            moved = store_.execute("DELETE FROM chat_devices WHERE token = ?", {former})
                && store_.execute("INSERT OR IGNORE INTO chat_devices(token, user_id, first_login, position, "
                                  "device) VALUES(?, ?, ?, ?, COALESCE(?, abs(random())))",
                    {token, userId, now, number(*place, 0), (*place)[1]})
                && store_.execute(
                    "UPDATE tokens SET expires_at = MIN(expires_at, ?) WHERE token = ?", {now, former});
            return moved;
        });
        if (moved)
            return true;
    }
    // One row, whatever waits: the first message no device has received is found
    // through the index on the recipient and the delivery state.
    // Its id is drawn at random: a counter would give a new device the id of one
    // whose row went, and with it what that one sent as its own.
    return store_.update("INSERT OR IGNORE INTO chat_devices(token, user_id, first_login, device, position) "
                         "VALUES(?, ?, ?, abs(random()), COALESCE((SELECT MIN(id) - 1 FROM chat_messages "
                         "WHERE recipient_id = ? AND delivered = 0), "
                         "(SELECT MAX(id) FROM chat_messages WHERE recipient_id = ?), 0))",
        {token, userId, platform::WallClock::now(), userId, userId});
}

bool ChatMailbox::isPhoneKey(const std::string& key)
{
    return key.size() == 32 && key.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool ChatMailbox::storedBefore(long long senderId, const std::string& key)
{
    return isPhoneKey(key)
        && store_.queryOne("SELECT 1 FROM chat_sent WHERE sender_id = ? AND msg_key = ?", {senderId, key});
}

ChatMailbox::Stored ChatMailbox::store(const std::string& frame, const std::vector<long long>& recipients,
    long long senderId, const std::string& senderToken, const std::string& key)
{
    const double now = platform::WallClock::now();
    bool before = false;
    // The frame once, a row per recipient: a group message costs its size once.
    const bool stored = store_.transaction([&] {
        if (isPhoneKey(key)) {
            // The id with the message, in its transaction: a copy sent again
            // finds it however the service ended meanwhile.
            if (!store_.execute(
                    "INSERT OR IGNORE INTO chat_sent(sender_id, msg_key) VALUES(?, ?)", {senderId, key}))
                return false;
            if (store_.changes() == 0) {
                before = true;
                return false;
            }
            // The sender's oldest ids beyond those kept go, through the sender's index.
            if (!store_.execute("DELETE FROM chat_sent WHERE sender_id = ? AND id <= (SELECT id FROM chat_sent "
                                "WHERE sender_id = ? ORDER BY id DESC LIMIT 1 OFFSET ?)",
                    {senderId, senderId, kSentKeysKept}))
                return false;
        }
        // The sending device's copy is marked its own by the device's id: a
        // token whose device row went meanwhile (the device signed in again,
        // its place moved to the new token) names no device, and its copy
        // would go back to that device as one from the user's other phone.
        // Not stored: the device sends it again on its new token.
        if (!senderToken.empty()
            && std::find(recipients.begin(), recipients.end(), senderId) != recipients.end()
            && !store_.queryOne("SELECT 1 FROM chat_devices WHERE token = ? AND device IS NOT NULL", {senderToken}))
            return false;
        if (!store_.execute("INSERT INTO chat_frames(frame) VALUES(?)", {frame}))
            return false;
        const long long frameId = store_.lastInsertRowId();
        for (long long recipient : recipients) {
            // The sender's own copy names the device it came from, which has it already.
            const bool own = recipient == senderId && !senderToken.empty();
            if (!store_.execute("INSERT INTO chat_messages(recipient_id, frame, frame_id, stored_at, origin) "
                                "VALUES(?, '', ?, ?, CASE WHEN ? THEN "
                                "(SELECT device FROM chat_devices WHERE token = ?) END)",
                    {recipient, frameId, now, own ? 1LL : 0LL, senderToken}))
                return false;
        }
        return true;
    });
    return stored ? Stored::Stored : before ? Stored::StoredBefore : Stored::Failed;
}

std::vector<ChatMailbox::Waiting> ChatMailbox::nextPage(const std::string& token, long long limit)
{
    std::vector<Waiting> page;
    // Through the index on the recipient (whose rows are in id order): the page and no more.
    for (const auto& row : store_.query("SELECT m.id, COALESCE(f.frame, m.frame), "
                                        "m.origin IS NOT NULL AND m.origin = d.device FROM chat_devices d "
                                        "JOIN chat_messages m INDEXED BY chat_messages_by_recipient "
                                        "ON m.recipient_id = d.user_id AND m.id > d.position "
                                        "LEFT JOIN chat_frames f ON f.id = m.frame_id "
                                        "WHERE d.token = ? ORDER BY m.id LIMIT ?",
             {token, limit}))
        page.push_back({number(row, 0), text(row, 1), number(row, 2) != 0});
    return page;
}

bool ChatMailbox::markDelivered(const std::string& token, long long userId, long long lastId)
{
    return store_.transaction([&] {
        return store_.execute("UPDATE chat_devices SET position = ? WHERE token = ? AND position < ?",
                   {lastId, token, lastId})
            // Only the rows not yet received, through the index on the recipient and the
            // delivery state. Those before the device's first were received already.
            && store_.execute(
                "UPDATE chat_messages SET delivered = 1 WHERE recipient_id = ? AND delivered = 0 AND id <= ?",
                {userId, lastId})
            && pruneRead(userId);
    });
}

bool ChatMailbox::pruneRead(long long userId)
{
    // Read by every device whose token lives or ended lately (such a device may
    // sign in again and go on from its place; one ended longer ago reads nothing
    // more, and a new one starts at what no device received), all of them when
    // there is none: received rows nobody will read again.
    // The table's last row stays, whoever it is for: SQLite gives a new row the
    // id after the highest one left, and a device's position is an id, so with
    // the last row gone the next message would take an id a device has read
    // past already, and never reach it.
    const SqliteArguments read{userId, platform::WallClock::now() - ServiceStore::kEndedTokenKept, userId};
    const char* readRows = "recipient_id = ? AND delivered = 1 AND id < (SELECT MAX(id) FROM chat_messages) "
                           "AND id <= COALESCE((SELECT MIN(d.position) "
                           "FROM chat_devices d JOIN tokens t ON t.token = d.token "
                           "WHERE t.expires_at > ? AND d.user_id = ?), 9223372036854775807)";
    std::vector<long long> frames;
    for (const auto& row : store_.query(
             std::string("SELECT DISTINCT frame_id FROM chat_messages WHERE frame_id IS NOT NULL AND ")
                 + readRows,
             read))
        frames.push_back(number(row, 0));
    if (!store_.execute(std::string("DELETE FROM chat_messages WHERE ") + readRows, read))
        return false;
    for (long long frame : frames)
        if (!store_.execute("DELETE FROM chat_frames WHERE id = ? AND NOT EXISTS "
                            "(SELECT 1 FROM chat_messages WHERE frame_id = ?)",
                {frame, frame}))
            return false;
    return true;
}

} // namespace hs::service
