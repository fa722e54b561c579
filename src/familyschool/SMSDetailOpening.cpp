/*
 * Builds the screen for one message and pushes it, animated, on the caller's navigation stack. A
 * factory installed through setFactory serves the opens that follow, until an empty one brings the
 * built-in screen back.
 */
#include "familyschool/SMSDetailOpening.h"

#include "familyschool/SMSDetailViewController.h"
#include "clients/familyschool/SMSMsg.h"
#include "platform/ui/NavigationController.h"

namespace hs {

namespace {

SMSDetailOpening::Factory& detailFactory()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static SMSDetailOpening::Factory& factory = *new SMSDetailOpening::Factory;
    return factory;
}

} // namespace

void SMSDetailOpening::setFactory(Factory factory)
{
    detailFactory() = std::move(factory);
}

bool SMSDetailOpening::open(platform::ViewController& from, const SMSMsg& message, Delegate delegate)
{
    platform::NavigationController* navigation = from.navigationController();
    if (!navigation)
        return false;
    platform::ViewController::Ptr detail;
    if (detailFactory()) {
        detail = detailFactory()(message, std::move(delegate));
    } else {
        auto screen = std::make_shared<SMSDetailViewController>();
        screen->setDelegate(std::move(delegate));
        // The screen gets a copy of the message, so what it later writes into its record does not
        // reach the caller's one.
        screen->showData(std::make_shared<SMSMsg>(message));
        detail = screen;
    }
    if (!detail)
        return false;
    navigation->pushViewController(detail, true);
    return true;
}

} // namespace hs
