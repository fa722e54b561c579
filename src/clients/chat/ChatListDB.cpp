#include "clients/chat/ChatListDB.h"

#include "core/DatabaseQueue.h"
#include "core/SqliteDatabase.h"
#include "platform/foundation/Log.h"

namespace hs {

using platform::Log;

void ChatListDB::createDataBase()
{
    DatabaseQueue::shared().sync([](SqliteDatabase& db) {
        if (db.tableExists(kTableName)) {
            Log::line("数据库已经存在");
        } else {
            const bool created = db.executeUpdate(
                "CREATE TABLE IMChatList_3 (uid INTEGER PRIMARY KEY AUTOINCREMENT  NOT NULL, user_name "
                "VARCHAR(100),chat_id VARCHAR(100), chat_name VARCHAR(100), timestamp VARCHAR(100), content "
                "VARCHAR(500), type VARCHAR(100), content_type VARCHAR(100) ,sendorreceive "
                "VARCHAR(100),reserve1 "
                "VARCHAR(100) ,reserve2 VARCHAR(200),reserve3 VARCHAR(500),reserve4 VARCHAR(500),reserve5 "
                "VARCHAR(1000))  ");
            Log::line(created ? "数据库创建成功" : "数据库创建失败");
            if (!created)
                return;
        }
        // Added at open to a table of any earlier version.
        if (!db.executeStatements(
                "CREATE INDEX IF NOT EXISTS IMChatList_3_chat ON IMChatList_3 (user_name, chat_id)"))
            Log::line("索引创建失败");
    });
}

void ChatListDB::deleteWithName(const std::string& chat_id, const std::string& user_name)
{
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        db.executeUpdate(
            "DELETE FROM IMChatList_3 WHERE user_name = ? and chat_id = ?", {user_name, chat_id});
    });
    Log::line("删除数据完成");
}

void ChatListDB::saveChatDetail(const ChatDetailInfo&, const std::string&) { }

std::optional<std::vector<ChatDetailInfo>> ChatListDB::findWithType(const std::string&, const std::string&)
{
    return std::nullopt;
}

std::optional<std::vector<ChatDetailInfo>> ChatListDB::findWithName(const std::string&, const std::string&)
{
    return std::nullopt;
}

} // namespace hs
