#include "familyschool/SMSDetailOpening.h"

#include "familyschool/SMSMsg.h"
#include "platform/ui/NavigationController.h"

namespace hs {

namespace {

SMSDetailOpening::Factory& detailFactory()
{
    static SMSDetailOpening::Factory factory;
    return factory;
}

} // namespace

void SMSDetailOpening::setFactory(Factory factory)
{
    detailFactory() = std::move(factory);
}

bool SMSDetailOpening::open(platform::ViewController& from, const SMSMsg& message, Changed changed)
{
    platform::NavigationController* navigation = from.navigationController();
    if (!detailFactory() || !navigation)
        return false;
    auto detail = detailFactory()(message, std::move(changed));
    if (!detail)
        return false;
    navigation->pushViewController(detail, true);
    return true;
}

} // namespace hs
