#pragma once
// The activity rules of the daily lucky draw ("活动说明"), a web page of the
// activity web server.
#include "screenkit/HuoDongBaseVC.h"

#include <memory>

namespace platform {
class WebView;
}

namespace hs {

class Introduction_MoJinVC : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "活动说明";
    static constexpr const char* kRulesPath = "/educloud_yl/activities/activesContent/activesContent.html";

    Introduction_MoJinVC();
    void viewDidLoad() override;

    // The rules page's address on the activity web server.
    static std::string rulesURL();

    std::shared_ptr<platform::WebView> webView;
};

} // namespace hs
