#pragma once
// Where the family-school screens get the message boxes and the compose
// screens they open. The caller has written the hand-over keys (MessageScreenParams)
// before it asks, and pushes what it gets.
#include "clients/familyschool/MessageScreenParams.h"

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace hs {

class SMSDetailViewController;
class SMSMsg;

class MessageScreens {
public:
    // The message box of a hub entry, with the opening's title, `ID` and `familyType`.
    static platform::ViewController::Ptr messageBox(const MessageScreenParams::Opening& opening);
    // The favourites box, titled by the opening.
    static platform::ViewController::Ptr favouritesBox(const MessageScreenParams::Opening& opening);
    // The office-SMS box, with the opening's title and `officeType`.
    static platform::ViewController::Ptr officeBox(const MessageScreenParams::Opening& opening);
    // The compose screen answering `message` (to its sender), keeping
    // `contantTitle` as the text it answers; it tells `detail` when it has sent.
    static platform::ViewController::Ptr reply(const std::shared_ptr<SMSDetailViewController>& detail,
        const SMSMsg& message, const std::string& contantTitle);
    // The compose screen starting with `message`'s text, to new recipients.
    static platform::ViewController::Ptr forward(
        const std::shared_ptr<SMSDetailViewController>& detail, const SMSMsg& message);
};

} // namespace hs
