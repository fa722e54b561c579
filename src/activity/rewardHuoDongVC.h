#pragma once
// "精彩活动": the activity service's page for the signed-in user, asked of the
// activity web server by a form post of the phone number and the user-centre
// token.
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <string>

namespace platform {
class WebView;
}

namespace hs {

class rewardHuoDongVC : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "精彩活动";
    static constexpr const char* kPagePath = "/educloud_yl/api/clicentApi/activesForHtml5";

    rewardHuoDongVC();
    ~rewardHuoDongVC() override;

    void viewDidLoad() override;
    void onBack() override;

    static std::string pageURL();
    // "dn=<phone>&token=<token>&origin=I", each value percent-encoded.
    static std::string pageBody();

    std::shared_ptr<platform::WebView> webview;
};

} // namespace hs
