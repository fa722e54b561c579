#include "core/LearningPartnerMarks.h"

#include "core/Global.h"
#include "platform/foundation/UserDefaults.h"

namespace hs {

std::string LearningPartnerMarks::firstClickKey(Partner partner, const std::string& loginName)
{
    switch (partner) {
    case Partner::GrowthHelper:
        return "firstClickOne" + loginName;
    case Partner::TGEducation:
        return "firstClickThree" + loginName;
    case Partner::QuanKeTong:
        return "firstClickTwo" + loginName;
    }
    return {};
}

long long& LearningPartnerMarks::counter(Partner partner)
{
    Global& global = Global::shareInstance();
    switch (partner) {
    case Partner::GrowthHelper:
        return global.czbs_count;
    case Partner::TGEducation:
        return global.tgjy_count;
    case Partner::QuanKeTong:
        break;
    }
    return global.qkt_count;
}

void LearningPartnerMarks::restore(const std::string& loginName)
{
    const auto& defaults = platform::UserDefaults::standard();
    for (Partner partner : {Partner::GrowthHelper, Partner::TGEducation, Partner::QuanKeTong})
        counter(partner) = defaults.boolForKey(firstClickKey(partner, loginName)) ? 0 : 1;
}

} // namespace hs
