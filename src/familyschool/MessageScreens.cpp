#include "familyschool/MessageScreens.h"

#include "app/PlaceholderScreen.h"

namespace hs {

// The boxes and the compose screen are not in this library yet: each opens a
// screen that shows its title.

platform::ViewController::Ptr MessageScreens::messageBox(const MessageScreenParams::Opening& opening)
{
    return std::make_shared<PlaceholderScreen>(opening.title);
}

platform::ViewController::Ptr MessageScreens::favouritesBox(const MessageScreenParams::Opening& opening)
{
    return std::make_shared<PlaceholderScreen>(opening.title);
}

platform::ViewController::Ptr MessageScreens::officeBox(const MessageScreenParams::Opening& opening)
{
    return std::make_shared<PlaceholderScreen>(opening.title);
}

platform::ViewController::Ptr MessageScreens::compose(
    const std::shared_ptr<SMSDetailViewController>&, const std::string&)
{
    return std::make_shared<PlaceholderScreen>("发信息");
}

} // namespace hs
