#pragma once
// "全课通": the partner's course site, signed on with the user's open id and
// access token there (each percent-escaped, "+", "/" and "=" too), with the
// daily lucky draw (page "24").
#include "resources/PartnerPageScreen.h"

#include <memory>
#include <string>

namespace platform {
class WebView;
}

namespace hs {

class QuanXiaoTongViewController : public PartnerPageScreen {
public:
    static constexpr const char* kTitle = "全课通";
    static constexpr const char* kDrawPageCode = "24";
    // The partner's sign-on page on the partner host.
    static constexpr const char* kSignOnPath = "/qkt/receive_login";

    QuanXiaoTongViewController(std::string openId, std::string token);
    ~QuanXiaoTongViewController() override;

    const std::string& oid() const { return oid_; }
    const std::string& tk() const { return tk_; }
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
    // The sign-on address: "grant_type=receive_login&access_token=...&open_id=...".
    static std::string signOnAddress(const std::string& path, const std::string& openId, const std::string& token);

protected:
    QuanXiaoTongViewController(std::string title, std::string drawPageCode, std::string path,
        std::string openId, std::string token);
    void addContent() override;
    // The address the page loads.
    virtual std::string signOnURL() const { return signOnAddress(path_, oid_, tk_); }

private:
    std::string path_;
    std::string oid_;
    std::string tk_;
    std::shared_ptr<platform::WebView> webView_;
};

} // namespace hs
