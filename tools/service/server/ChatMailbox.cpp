#include "server/ChatMailbox.h"

#include "platform/foundation/WallClock.h"

namespace hs::service {

bool ChatMailbox::addDevice(const std::string& token, long long userId)
{
    return store_.transaction([&] {
        if (!store_.execute("INSERT OR IGNORE INTO chat_devices(token, user_id, first_login) VALUES(?, ?, ?)",
                {token, userId, platform::WallClock::now()}))
            return false;
        if (store_.changes() == 0)
            return true; // known already: its queue is kept as messages are stored
        // What waits for the user: read through the index on the recipient and
        // the delivery state, so only the waiting rows.
        return store_.execute("INSERT OR IGNORE INTO chat_queue(token, message_id) "
                              "SELECT ?, id FROM chat_messages WHERE recipient_id = ? AND delivered = 0",
            {token, userId});
    });
}

bool ChatMailbox::store(const std::string& frame, const std::vector<long long>& recipients)
{
    const double now = platform::WallClock::now();
    // The frame once, a row per recipient: a group message costs its size once.
    return store_.transaction([&] {
        if (!store_.execute("INSERT INTO chat_frames(frame) VALUES(?)", {frame}))
            return false;
        const long long frameId = store_.lastInsertRowId();
        for (long long recipient : recipients) {
            if (!store_.execute(
                    "INSERT INTO chat_messages(recipient_id, frame, frame_id, stored_at) VALUES(?, '', ?, ?)",
                    {recipient, frameId, now}))
                return false;
            const long long messageId = store_.lastInsertRowId();
            if (!store_.execute("INSERT INTO chat_queue(token, message_id) "
                                "SELECT token, ? FROM chat_devices WHERE user_id = ?",
                    {messageId, recipient}))
                return false;
        }
        return true;
    });
}

std::vector<ChatMailbox::Waiting> ChatMailbox::nextPage(const std::string& token, long long limit)
{
    std::vector<Waiting> page;
    for (const auto& row : store_.query("SELECT q.message_id, COALESCE(f.frame, m.frame) FROM chat_queue q "
                                        "JOIN chat_messages m ON m.id = q.message_id "
                                        "LEFT JOIN chat_frames f ON f.id = m.frame_id "
                                        "WHERE q.token = ? ORDER BY q.message_id LIMIT ?",
             {token, limit}))
        page.push_back({number(row, 0), text(row, 1)});
    return page;
}

bool ChatMailbox::markDelivered(const std::string& token, const std::vector<long long>& ids)
{
    return store_.transaction([&] {
        for (long long id : ids)
            if (!store_.execute("DELETE FROM chat_queue WHERE token = ? AND message_id = ?", {token, id})
                || !store_.execute("UPDATE chat_messages SET delivered = 1 WHERE id = ?", {id}))
                return false;
        return true;
    });
}

} // namespace hs::service
