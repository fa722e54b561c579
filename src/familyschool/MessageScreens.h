#pragma once
// Where the family-school screens get the message boxes and the compose screen
// they open. The caller has written the hand-over keys (MessageScreenParams)
// before it asks, and pushes what it gets.
#include "familyschool/MessageScreenParams.h"

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace hs {

class SMSDetailViewController;

class MessageScreens {
public:
    // The message box of a hub entry, with the opening's title, `ID` and `familyType`.
    static platform::ViewController::Ptr messageBox(const MessageScreenParams::Opening& opening);
    // The favourites box, titled by the opening.
    static platform::ViewController::Ptr favouritesBox(const MessageScreenParams::Opening& opening);
    // The office-SMS box, with the opening's title and `officeType`.
    static platform::ViewController::Ptr officeBox(const MessageScreenParams::Opening& opening);
    // A compose screen that listens for the reply and forward hand-overs from
    // the moment it is made, tells `detail` when it has sent, and shows
    // `contantTitle` as the text it answers ("" for a forward).
    static platform::ViewController::Ptr compose(
        const std::shared_ptr<SMSDetailViewController>& detail, const std::string& contantTitle);
};

} // namespace hs
