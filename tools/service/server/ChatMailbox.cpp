#include "server/ChatMailbox.h"

#include "platform/foundation/WallClock.h"

namespace hs::service {

bool ChatMailbox::addDevice(const std::string& token, long long userId)
{
    // One row, whatever waits: the first message no device has received is found
    // through the index on the recipient and the delivery state.
    return store_.update("INSERT OR IGNORE INTO chat_devices(token, user_id, first_login, position) "
                         "VALUES(?, ?, ?, COALESCE((SELECT MIN(id) - 1 FROM chat_messages "
                         "WHERE recipient_id = ? AND delivered = 0), "
                         "(SELECT MAX(id) FROM chat_messages WHERE recipient_id = ?), 0))",
        {token, userId, platform::WallClock::now(), userId, userId});
}

bool ChatMailbox::store(const std::string& frame, const std::vector<long long>& recipients)
{
    const double now = platform::WallClock::now();
    // The frame once, a row per recipient: a group message costs its size once.
    return store_.transaction([&] {
        if (!store_.execute("INSERT INTO chat_frames(frame) VALUES(?)", {frame}))
            return false;
        const long long frameId = store_.lastInsertRowId();
        for (long long recipient : recipients)
            if (!store_.execute(
                    "INSERT INTO chat_messages(recipient_id, frame, frame_id, stored_at) VALUES(?, '', ?, ?)",
                    {recipient, frameId, now}))
                return false;
        return true;
    });
}

std::vector<ChatMailbox::Waiting> ChatMailbox::nextPage(const std::string& token, long long limit)
{
    std::vector<Waiting> page;
    // Through the index on the recipient (whose rows are in id order): the page and no more.
    for (const auto& row : store_.query("SELECT m.id, COALESCE(f.frame, m.frame) FROM chat_devices d "
                                        "JOIN chat_messages m INDEXED BY chat_messages_by_recipient "
                                        "ON m.recipient_id = d.user_id AND m.id > d.position "
                                        "LEFT JOIN chat_frames f ON f.id = m.frame_id "
                                        "WHERE d.token = ? ORDER BY m.id LIMIT ?",
             {token, limit}))
        page.push_back({number(row, 0), text(row, 1)});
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
                {userId, lastId});
    });
}

} // namespace hs::service
