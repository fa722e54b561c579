#pragma once
// "公告详情": one activity notice in full, fetched by its id and shown as a
// small page in a bordered panel. The title, time and picture address are
// escaped; the content is the service's own markup and shows as markup, with
// the page's scripts forbidden.
#include "clients/activity/NoticedetailInfo_sq.h"
#include "screenkit/HuoDongBaseVC.h"
#include "core/RequestSlot.h"
#include "platform/web/WebView.h"

#include <memory>
#include <optional>
#include <string>

namespace hs {

class GonggaoDetailVC : public HuoDongBaseVC, public platform::WebViewDelegate {
public:
    static constexpr const char* kTitle = "公告详情";
    static constexpr const char* kTextSizeScript
        = "document.getElementsByTagName('body')[0].style.webkitTextSizeAdjust= '300%'";

    explicit GonggaoDetailVC(std::string noticeId);
    ~GonggaoDetailVC() override;

    void viewDidLoad() override;
    void loadNetWork();
    void setUpWebView();
    void webViewDidFinishLoad(platform::WebView& webView) override;

    // The page of a notice detail.
    static std::string pageHTML(const NoticedetailInfo_sq& detail);

    std::string noticeId;
    std::optional<NoticedetailInfo_sq> detailInfo;
    platform::View::Ptr contentView;
    std::shared_ptr<platform::WebView> webView;

private:
    RequestSlot detailSlot_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
