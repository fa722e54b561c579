/*
 * Shows a poster's title, period and detail text as one HTML page in a web view. The three strings
 * are stored at construction, pageHTML joins them when the view loads, and a script adjusts the
 * text once the page has finished loading.
 */
#include "activity/HuoDongDetailVC.h"

#include "activity/GonggaoDetailVC.h"
#include "core/HtmlText.h"

namespace hs {

using namespace platform;

HuoDongDetailVC::HuoDongDetailVC(std::string title, std::string period, std::string detail)
    : titleStr(std::move(title)), time(std::move(period)), content(std::move(detail))
{
    setTitle(kTitle);
}

HuoDongDetailVC::~HuoDongDetailVC() = default;

std::string HuoDongDetailVC::pageHTML(
    const std::string& title, const std::string& period, const std::string& detail)
{
    std::string html = "<html>";
    html += HtmlText::kNoScriptsHead;
    html += "<body style=\"fontSize:30\">";
    // Title and period are plain text and get escaped; the detail further down is added as it is,
    // or its markup would show as literal tags.
    html += "主题：" + HtmlText::escape(title);
    html += "<br/><br/>";
    html += "时间：" + HtmlText::escape(period);
    html += "<br/><br/>";
    html += "会场介绍：";
    html += "<br/><br/>";
    html += detail;
    html += "</body></html>";
    return html;
}

void HuoDongDetailVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::white());
    webView = std::make_shared<WebView>(view()->bounds());
    webView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // Set before loadHTMLString, so that the finish callback that runs the text size script isn't
    // missed.
    webView->setDelegate(sharedAs<HuoDongDetailVC>());
    view()->addSubview(webView);
    webView->loadHTMLString(pageHTML(titleStr, time, content), "");
}

void HuoDongDetailVC::webViewDidFinishLoad(WebView& loaded)
{
    // Waits for the end of the load, because the script needs the page's content to be there.
    loaded.stringByEvaluatingJavaScriptFromString(GonggaoDetailVC::kTextSizeScript);
}

} // namespace hs
