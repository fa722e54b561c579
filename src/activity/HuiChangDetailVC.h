#pragma once
// "会场详情": one event as a page built on the device (title, dates, tickets,
// place, the event's own description) and, when opened from the ticket
// grabbing, the ticket-state icon; in "抢票中" the icon is the page's link that
// grabs a ticket. Server texts are escaped; the event's own HTML is shown with
// scripts off, and only a tap on this page's own link grabs (never a redirect
// or a link of the server's HTML).
#include "clients/activity/ActInfo_sq.h"
#include "screenkit/HuoDongBaseVC.h"
#include "core/RequestSlot.h"
#include "platform/ui/Image.h"
#include "platform/web/WebView.h"

#include <memory>
#include <string>

namespace hs {

class HuiChangDetailVC : public HuoDongBaseVC, public platform::WebViewDelegate {
public:
    static constexpr const char* kTitle = "会场详情";
    static constexpr const char* kGrabAction = "doQiangpiao";

    explicit HuiChangDetailVC(ActInfo_sq info);
    ~HuiChangDetailVC() override;

    // Yes when opened from the user's tickets; set before the view loads.
    void setIsFromMine(bool on) { isFromMine_ = on; }
    bool isFromMine() const { return isFromMine_; }
    const ActInfo_sq& actInfo() const { return actInfo_; }
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }

    void viewDidLoad() override;

    // "<img src = \"data:image/jpg;base64,...\" />" of the picture as JPEG.
    static std::string htmlForJPGImage(const platform::Image& image);
    // The page for the event; `grabLink` is the address of the grab link.
    static std::string pageHTML(const ActInfo_sq& info, bool isFromMine, const std::string& grabLink);
    // The bundle icon of a ticket state.
    static std::string stateIconName(const std::optional<std::string>& state);
    // The address of this page's grab link (made anew for every screen).
    const std::string& grabLink() const { return grabLink_; }

    void doQuanPiaoReq();

    bool shouldStartLoadWithRequest(platform::WebView&, const platform::HttpRequest& request,
        platform::WebViewNavigationType type) override;

private:
    bool isFromMine_ = false;
    std::shared_ptr<platform::WebView> webView_;
    ActInfo_sq actInfo_;
    std::string grabLink_;
    RequestSlot grab_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
