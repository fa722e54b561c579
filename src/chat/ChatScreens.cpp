/*
 * Registers three chat screens under their class names and builds the conversation screen for a
 * given message. A message is treated as a group's or a person's by its group_id, and the screen's
 * type, title and ids follow from that.
 */
#include "chat/ChatScreens.h"

#include "chat/ChatViewController.h"
#include "chat/IMTableViewController.h"
#include "chat/MessageDisplayViewController.h"
#include "clients/chat/ChatDB.h"
#include "clients/chat/ChatDetailInfo.h"
#include "clients/community/CommunityClient.h"
#include "platform/foundation/UserDefaults.h"
#include "chat/VoiceMeetingViewController.h"
#include "screenkit/ScreenRegistry.h"

namespace hs {

void ChatScreens::registerScreens(ScreenRegistry& registry)
{
    // The older chat screen: the shell's chat banner and the pages that answer it open it by name.
    registry.add<ChatViewController>("ChatViewController");
    registry.add<IMTableViewController>("IMTableViewController");
    registry.add<VoiceMeetingViewController>("VoiceMeetingViewController");
}

std::shared_ptr<platform::ViewController> ChatScreens::conversationOf(const ChatDetailInfo& message)
{
    auto chat = std::make_shared<MessageDisplayViewController>();
    // A filled group_id decides for the group (type 0), even when contact_id is filled too.
    if (!message.group_id.empty()) {
        chat->type = 0;
        chat->setIsShowSendName(true);
        chat->contact_id = message.group_id;
        const std::string name = ChatDB().findNameWithGroup_id(
            platform::UserDefaults::standard().stringForKey("login_name"), message.group_id);
        // A group whose name is not found for this login is titled with the message's
        // contact_name.
        chat->setTitle(name.empty() ? message.contact_name : name);
        return chat;
    }
    chat->type = 1;
    chat->setTitle(message.contact_name);
    chat->contact_id = message.contact_id;
    // Without a community id for this contact, numberid stays empty.
    chat->numberid = CommunityClient::sharedClient().getCommunityWithId(message.contact_id).value_or("");
    return chat;
}

} // namespace hs
