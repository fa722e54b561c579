#include "familyschool/MessageScreens.h"

#include "familyschool/FamilySchoolViewController.h"
#include "familyschool/FamilySchoolViewController2.h"
#include "familyschool/OfficeMessageViewController.h"

#include "app/PlaceholderScreen.h"

namespace hs {

platform::ViewController::Ptr MessageScreens::messageBox(const MessageScreenParams::Opening& opening)
{
    auto box = std::make_shared<FamilySchoolViewController>();
    box->setTitle(opening.title);
    box->ID = opening.ID;
    box->familyType = opening.familyType;
    return box;
}

platform::ViewController::Ptr MessageScreens::favouritesBox(const MessageScreenParams::Opening& opening)
{
    auto box = std::make_shared<FamilySchoolViewController2>();
    box->setTitle(opening.title);
    return box;
}

platform::ViewController::Ptr MessageScreens::officeBox(const MessageScreenParams::Opening& opening)
{
    auto box = std::make_shared<OfficeMessageViewController>();
    box->setTitle(opening.title);
    box->officeType = opening.officeType;
    return box;
}

// The compose screen is not in this library yet: a screen with its title.
platform::ViewController::Ptr MessageScreens::compose(
    const std::shared_ptr<SMSDetailViewController>&, const std::string&)
{
    return std::make_shared<PlaceholderScreen>("发信息");
}

} // namespace hs
