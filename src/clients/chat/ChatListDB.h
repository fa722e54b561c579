#pragma once
// The chat list table "IMChatList_3": created and cleared per chat, never filled.
#include "clients/chat/ChatDetailInfo.h"

#include <optional>
#include <string>
#include <vector>

namespace hs {

class ChatListDB {
public:
    static constexpr const char* kTableName = "IMChatList_3";

    void createDataBase();
    // Deletes the rows of a chat id under a login name.
    void deleteWithName(const std::string& chat_id, const std::string& user_name);
    // Stores nothing; the finds find nothing.
    void saveChatDetail(const ChatDetailInfo& info, const std::string& user_name);
    std::optional<std::vector<ChatDetailInfo>> findWithType(
        const std::string& type, const std::string& user_name);
    std::optional<std::vector<ChatDetailInfo>> findWithName(
        const std::string& chat_id, const std::string& user_name);
};

} // namespace hs
