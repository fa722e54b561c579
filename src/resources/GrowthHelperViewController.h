#pragma once
// "成长帮手": the partner's page, signed on by its single-sign-on address with
// the user's open id and access token there, with the daily lucky draw (page
// "20").
#include "resources/QuanXiaoTongViewController.h"

namespace hs {

class GrowthHelperViewController : public QuanXiaoTongViewController {
public:
    static constexpr const char* kTitle = "成长帮手";
    static constexpr const char* kSignOnPath = "/wap/yunling/sso.do";
    static constexpr const char* kDrawPageCode = "20";

    GrowthHelperViewController(std::string openId, std::string token);

    // The partner's sign-on address as the partner reads it
    // ("grant_type=receive_login&&access_token=...&open_id=..."), each value
    // percent-escaped, "+", "/" and "=" too.
    static std::string signOnAddress(const std::string& openId, const std::string& token);

protected:
    std::string signOnURL() const override { return signOnAddress(oid(), tk()); }
};

} // namespace hs
