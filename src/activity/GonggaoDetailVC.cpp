/*
 * Fetches one notice by noticeId and renders it as an HTML string in a web view. Control goes from
 * viewDidLoad to loadNetWork, whose answer fills detailInfo and posts setUpWebView to the main run
 * loop; that loads the string from pageHTML, and webViewDidFinishLoad then adjusts the text size.
 * The views are made before the request starts, so an answer finds a web view to load into.
 */
#include "activity/GonggaoDetailVC.h"

#include "clients/activity/HuoDongClient_sq.h"
#include "core/HtmlText.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/WeakBind.h"

namespace hs {

using namespace platform;

GonggaoDetailVC::GonggaoDetailVC(std::string id) : noticeId(std::move(id))
{
    setTitle(kTitle);
}

GonggaoDetailVC::~GonggaoDetailVC() = default;

void GonggaoDetailVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::white());
    contentView = std::make_shared<View>(Rect(10, 10, 300, 220));
    contentView->layer().borderWidth = 1;
    contentView->layer().borderColor = Color::lightGray();
    contentView->layer().cornerRadius = 5;
    contentView->setClipsToBounds(true);
    // One point smaller than the panel on each side (1 + 298 + 1 = 300), so the page does not
    // cover the panel's 1-point border.
    webView = std::make_shared<WebView>(Rect(1, 1, 298, 218));
    webView->setDelegate(sharedAs<GonggaoDetailVC>());
    contentView->addSubview(webView);
    view()->addSubview(contentView);
    loadNetWork();
}

void GonggaoDetailVC::loadNetWork()
{
    detailSlot_.start(
        [&](auto done) { return HuoDongClient_sq::sharedClient().getNoticedetailWithid(noticeId, done); },
        [this](ServiceResult<NoticedetailInfo_sq> result) {
            if (!result) {
                Log::line("error=" + result.error().netError.message);
                return;
            }
            detailInfo = std::move(result.value());
            // The page is built after this callback has returned.
            RunLoop::main().post(bindWeak(this, &GonggaoDetailVC::setUpWebView));
        });
}

std::string GonggaoDetailVC::pageHTML(const NoticedetailInfo_sq& detail)
{
    std::string html = "<html>";
    // Stands ahead of the body, so the ban on scripts is in force before the notice's own markup
    // is parsed.
    html += HtmlText::kNoScriptsHead;
    html += "<body style=\"fontSize:80\">";
    // The picture heads the page in its green block, never wider than the
    // panel (at its own size a poster ran past the panel's right edge).
    html += "<div  style=\"color:#00FF00\" align=\"center\">";
    html += "<img style=\"max-width:100%;height:auto\" src = \""
        + HtmlText::escape(detail.m_strNoticeImg.text()) + "\" />";
    html += "</div>";
    html += "<br/><br/>";
    html += "公告标题：" + HtmlText::escape(detail.m_strNoticeTitle.text());
    html += "<br/><br/>";
    html += "发布时间：" + HtmlText::escape(detail.m_strNoticeTime.text());
    html += "<br/><br/>";
    html += "公告内容：" + detail.m_strNoticeContent.text();
    html += "</body></html>";
    return html;
}

void GonggaoDetailVC::setUpWebView()
{
    if (!detailInfo || !webView)
        return;
    webView->loadHTMLString(pageHTML(*detailInfo), "");
}

void GonggaoDetailVC::webViewDidFinishLoad(WebView& loaded)
{
    // The script sets a style on the body element, so it has to wait until the page has loaded.
    loaded.stringByEvaluatingJavaScriptFromString(kTextSizeScript);
}

} // namespace hs
