/*
 * Builds an event's page as one HTML string and shows it in a web view, with the ticket grab hung
 * on a link inside that page. The constructor makes a random link address, pageHTML puts it around
 * the state icon when tickets can be grabbed, and shouldStartLoadWithRequest catches the tap on it
 * and calls doQuanPiaoReq. The link is never really loaded; the grab itself goes out as a service
 * call whose result showTicketGrabAnswer receives.
 */
#include "activity/HuiChangDetailVC.h"

#include "activity/TicketGrabAnswer.h"
#include "core/HtmlText.h"

#include "clients/activity/HuoDongClient_sq.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Hex.h"
#include "platform/ui/Screen.h"

#include <random>

namespace hs {

namespace {

constexpr const char* kVenueGrabbingState = "抢票中";

// Two overloads, because some event fields are HuoDongValue and others optional strings; both
// escape the text for the page.
std::string venueText(const HuoDongValue& value)
{
    return HtmlText::escape(value.description());
}

std::string venueText(const std::optional<std::string>& value)
{
    // A missing value is printed as the text "<null>", escaped like any other so that it isn't
    // read as a tag.
    return HtmlText::escape(value.value_or("<null>"));
}

// The path of an address: what lies between the host and the query or fragment.
std::string venuePath(const std::string& url)
{
    std::string rest = url.substr(0, url.find_first_of("?#"));
    const auto scheme = rest.find("://");
    if (scheme != std::string::npos) {
        const auto slash = rest.find('/', scheme + 3);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    return rest;
}

std::string venueNonce()
{
    std::random_device device;
    std::string bytes;
    for (int i = 0; i < 16; ++i)
        bytes += static_cast<char>(device() & 0xFF);
    // 16 random bytes become 32 hex digits, which can stand in an address without further
    // encoding.
    return platform::Hex::encode(bytes);
}

} // namespace

HuiChangDetailVC::HuiChangDetailVC(ActInfo_sq info)
    : actInfo_(std::move(info)),
      // An address no page of the server can know, so no other link or redirect passes for it.
      grabLink_("http://qiangpiao.invalid/" + venueNonce() + "/" + kGrabAction)
{
    setTitle(kTitle);
}

HuiChangDetailVC::~HuiChangDetailVC() = default;

std::string HuiChangDetailVC::htmlForJPGImage(const platform::Image& image)
{
    const auto jpeg = image.jpegData(1.0);
    const std::string address
        = "data:image/jpg;base64," + platform::Base64::encode(std::string(jpeg.begin(), jpeg.end()));
    return "<img src = \"" + address + "\" />";
}

std::string HuiChangDetailVC::stateIconName(const std::optional<std::string>& state)
{
    // A missing state equals none of the names and ends at the last icon, as does a state not
    // listed here.
    if (state == "抢票中")
        return "icon_qiangpiaozhong.png";
    if (state == "无需抢票")
        return "icon_wuxuqiangpiao.png";
    if (state == "即将开始")
        return "icon_jijiangkaishi.png";
    if (state == "抢光了")
        return "icon_qingguangle.png";
    return "icon_qiangpiaojieshu.png";
}

std::string HuiChangDetailVC::pageHTML(const ActInfo_sq& info, bool isFromMine, const std::string& grabLink)
{
    std::string html = "<html><body style=\"fontSize:30\">";
    // The user's own tickets carry the event's name in another field than the grabbing list does.
    html += "主题：" + (isFromMine ? venueText(info.m_strEventName) : venueText(info.m_strEventTitle));
    html += "<br/><br/>";
    html += "举办时间：" + venueText(info.m_strEventSubstart) + "至" + venueText(info.m_strEventSubend);
    html += "<br/><br/>";
    html += "抢票时间：" + venueText(info.m_strEventRobstart) + "至" + venueText(info.m_strEventRobend);
    html += "<br/><br/>";
    html += "总票数：" + venueText(info.m_strEventTicnums);
    html += "<br/><br/>";
    html += "地点：" + venueText(info.m_strEventAddr);
    html += "<br/><br/>";
    html += "会场内容：";
    html += "<br/><br/>";
    // The event's own HTML, as the server wrote it; the web view runs no scripts.
    html += info.m_strEventDetail.description();
    if (!isFromMine) {
        html += "<br/><br/>";
        // An icon that can't be found leaves an empty picture, so in the grabbing state the link
        // is still written but has nothing inside it.
        const auto icon = platform::Image::named(stateIconName(info.m_strEventState));
        const std::string picture = icon ? htmlForJPGImage(*icon) : std::string();
        // The grab is a plain link rather than a script, so the page needs none.
        if (info.m_strEventState == kVenueGrabbingState)
            html += "<div style=\"color:#00FF00\" align=\"center\"><a href=\"" + grabLink + "\">" + picture
                + "</a></div>";
        else
            html += "<div  style=\"color:#00FF00\" align=\"center\">" + picture + "</div>";
    }
    html += "</body></html>";
    return html;
}

void HuiChangDetailVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    webView_ = std::make_shared<platform::WebView>(platform::Rect(0, 0, viewWidth, viewHeight));
    // The delegate is set before the page is loaded, so that shouldStartLoadWithRequest is in
    // place for its links.
    webView_->setDelegate(sharedAs<HuiChangDetailVC>());
    view()->addSubview(webView_);
    webView_->loadHTMLString(pageHTML(actInfo_, isFromMine_, grabLink_), "");
}

bool HuiChangDetailVC::shouldStartLoadWithRequest(
    platform::WebView&, const platform::HttpRequest& request, platform::WebViewNavigationType type)
{
    // Only the path is compared, so a query or fragment behind the action name doesn't hide it.
    const std::string path = venuePath(request.url);
    const std::string suffix = std::string("/") + kGrabAction;
    // The length test comes first because path.size() - suffix.size() would wrap around for a
    // shorter path. Addresses that don't end in "/doQiangpiao" load normally.
    if (path.size() < suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return true;
    // Only a tap on this page's own link grabs; any other way to the address is refused.
    if (type == platform::WebViewNavigationType::LinkClicked && request.url == grabLink_ && !isFromMine_
        && actInfo_.m_strEventState == kVenueGrabbingState)
        doQuanPiaoReq();
    // Even an accepted tap doesn't navigate: the address names no real page.
    return false;
}

void HuiChangDetailVC::doQuanPiaoReq()
{
    // An event without an id is sent with an empty one.
    const std::string eventId = actInfo_.m_strEventId.value_or("");
    grab_.start(
        [&](auto done) { return HuoDongClient_sq::sharedClient().getRobticketWidthEventId(eventId, done); },
        [this](ServiceResult<HuoDongUsual_sq> result) { showTicketGrabAnswer(*this, result); });
}

} // namespace hs
