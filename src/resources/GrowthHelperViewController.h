#pragma once
// "成长帮手": the partner's page, signed on with the user's open id and access
// token there, as the course page of "全课通" is, with the daily lucky draw
// (page "20").
#include "resources/QuanXiaoTongViewController.h"

namespace hs {

class GrowthHelperViewController : public QuanXiaoTongViewController {
public:
    static constexpr const char* kTitle = "成长帮手";
    static constexpr const char* kSignOnPath = "/czbs/receive_login";
    static constexpr const char* kDrawPageCode = "20";

    GrowthHelperViewController(std::string openId, std::string token);
};

} // namespace hs
