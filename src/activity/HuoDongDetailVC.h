#pragma once
// "活动详情": one poster of the activities tab as a small page: its title and
// period (escaped) and its detail text, the service's own markup, shown as
// markup with the page's scripts forbidden. Sends no request.
#include "screenkit/HuoDongBaseVC.h"
#include "platform/web/WebView.h"

#include <memory>
#include <string>

namespace hs {

class HuoDongDetailVC : public HuoDongBaseVC, public platform::WebViewDelegate {
public:
    static constexpr const char* kTitle = "活动详情";

    HuoDongDetailVC(std::string title, std::string time, std::string content);
    ~HuoDongDetailVC() override;

    void viewDidLoad() override;
    void webViewDidFinishLoad(platform::WebView& webView) override;

    static std::string pageHTML(
        const std::string& title, const std::string& time, const std::string& content);

    std::string titleStr;
    std::string time;
    std::string content;
    std::shared_ptr<platform::WebView> webView;
};

} // namespace hs
