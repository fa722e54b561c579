#pragma once
// "详情": the work file itself, whatever its address serves, in a web page.
// An empty or malformed address leaves the page empty.
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <string>

namespace platform {
class WebView;
}

namespace hs {

class ShowZuoPingContentVC : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "详情";

    explicit ShowZuoPingContentVC(std::string urlStr);
    ~ShowZuoPingContentVC() override;

    void viewDidLoad() override;

    const std::string& urlStr() const { return urlStr_; }
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
    // An http or https address with a host and no spaces or control characters.
    static bool isLoadableAddress(const std::string& address);

private:
    std::string urlStr_;
    std::shared_ptr<platform::WebView> webView_;
};

} // namespace hs
