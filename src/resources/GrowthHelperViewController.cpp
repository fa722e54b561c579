#include "resources/GrowthHelperViewController.h"

namespace hs {

GrowthHelperViewController::GrowthHelperViewController(std::string openId, std::string token)
    : QuanXiaoTongViewController(kTitle, kDrawPageCode, kSignOnPath, std::move(openId), std::move(token))
{
}

} // namespace hs
