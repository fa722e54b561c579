/*
 * Builds the message screens and fills in what each needs before it is shown. The three boxes take
 * their values from the opening, while the two compose screens take a message and the detail
 * screen as their delegate. Nothing here pushes a screen or keeps a reference to it, so the
 * returned pointer is the caller's to hold.
 */
#include "familyschool/MessageScreens.h"

#include "familyschool/FamilySchoolViewController.h"
#include "familyschool/FamilySchoolViewController2.h"
#include "familyschool/OfficeMessageViewController.h"

#include "familyschool/NewSmsViewController.h"
#include "familyschool/SMSDetailViewController.h"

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

platform::ViewController::Ptr MessageScreens::reply(const std::shared_ptr<SMSDetailViewController>& detail,
    const SMSMsg& message, const std::string& contantTitle)
{
    // The factory stores its own copy of the message, so `message` need not outlive this call. The
    // delegate is locked before each use, so a detail screen that has gone is simply not told.
    auto compose = NewSmsViewController::reply(message);
    compose->setDelegate(detail);
    compose->setContantTitle(contantTitle);
    return compose;
}

platform::ViewController::Ptr MessageScreens::forward(
    const std::shared_ptr<SMSDetailViewController>& detail, const SMSMsg& message)
{
    auto compose = NewSmsViewController::forward(message);
    compose->setDelegate(detail);
    return compose;
}

} // namespace hs
