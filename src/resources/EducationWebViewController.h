#pragma once
// "生活气象": one partner web page at the address its opener gives (the weather
// page of the me tab and of the sign-in screen). An empty address, or one that is
// not http or https, leaves the page blank. The back button leaves at once,
// whatever page the web view shows. The daily lucky draw (page "34") rides along
// when a user-centre token is stored.
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <string>

namespace platform {
class WebView;
}

namespace hs {

class DailyDrawHook;

class EducationWebViewController : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "生活气象";
    static constexpr const char* kDrawPageCode = "34";

    explicit EducationWebViewController(std::string urlString);
    ~EducationWebViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::string& urlString() const { return urlString_; }
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
    // Nothing without a stored user-centre token.
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

private:
    std::string urlString_;
    std::shared_ptr<platform::WebView> webView_;
    std::shared_ptr<DailyDrawHook> draw_;
};

} // namespace hs
