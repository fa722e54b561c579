#pragma once
// The growth-helper partner's member centre ("成长帮手"), shown without
// sign-on in a web view that fills the screen. It expects to be presented in
// a navigation controller of its own: the back button dismisses it.
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {
class WebView;
}

namespace hs {

class gameWebViewController : public platform::ViewController {
public:
    static constexpr const char* kTitle = "成长帮手";
    static constexpr const char* kMemberCentrePath = "/wap/h6/member/index.do";

    gameWebViewController();
    ~gameWebViewController() override;

    // The member centre's address on the partner host ("...?action=index").
    static std::string memberCentreAddress();

    void viewDidLoad() override;
    void onBack();

    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }

private:
    std::shared_ptr<platform::WebView> webView_;
};

} // namespace hs
