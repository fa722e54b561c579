#pragma once
// The notice the service pushed over the chat connection, opened from its
// banner in a navigation stack of its own: a text notice from the system
// administrator ("通知详情", kind 0) or a news web page ("新闻详情", kind 1).
// The fields are read once, when the view loads. Only http and https pages
// are loaded; any other address, like a page that fails, shows "页面加载失败".
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"

#include <memory>
#include <string>

namespace platform {
class Label;
class TextView;
} // namespace platform

namespace hs {

class PushMessageViewController : public platform::ViewController, public platform::WebViewDelegate {
public:
    static constexpr const char* kTextTitle = "通知详情";
    static constexpr const char* kPageTitle = "新闻详情";
    static constexpr const char* kSender = "发件人:系统管理员";
    static constexpr const char* kTimePrefix = "发送时间:";
    static constexpr const char* kLoading = "正在加载";
    static constexpr const char* kLoadFailed = "页面加载失败";

    PushMessageViewController();
    ~PushMessageViewController() override;

    std::string pushtitle;
    std::string requesturl;
    std::string content;
    std::string push_time;
    unsigned pushMessageType = 0;

    // Presents a notice over the key window's front screen (the banner's tap).
    static void present(const std::string& title, const std::string& text, const std::string& time,
        const std::string& url, unsigned type);

    void viewDidLoad() override;
    void onBack();

    void webViewDidStartLoad(platform::WebView&) override;
    void webViewDidFinishLoad(platform::WebView&) override;
    void didFailLoadWithError(platform::WebView&, const platform::NetError&) override;

    // http and https only.
    static bool loadable(const std::string& url);

    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
    const std::shared_ptr<platform::TextView>& contentView() const { return contentView_; }
    const std::shared_ptr<platform::Label>& failureLabel() const { return failureLabel_; }

private:
    void showFailure();

    std::shared_ptr<platform::WebView> webView_;
    std::shared_ptr<platform::TextView> contentView_;
    std::shared_ptr<platform::Label> failureLabel_;
};

} // namespace hs
