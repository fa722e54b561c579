/*
 * Opens a web page for the signed-in user by a form post made once, when the view loads.
 */
#include "activity/rewardHuoDongVC.h"

#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"

#include "platform/net/HttpRequest.h"
#include "platform/net/URLEncoding.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/web/WebView.h"

namespace hs {

using namespace platform;

rewardHuoDongVC::rewardHuoDongVC()
{
    setTitle(kTitle);
}

rewardHuoDongVC::~rewardHuoDongVC() = default;

std::string rewardHuoDongVC::pageURL()
{
    // The activity pages share the user centre's web host.
    return ServerConfig::url(ServerConfig::kUserCenterBaseURL, kPagePath);
}

std::string rewardHuoDongVC::pageBody()
{
    // A value that is not stored goes as an empty one.
    const std::string phone = LoginerUtil::nowTEL().value_or("");
    const std::string token = LoginerUtil::secretForKey("accessToken_net").value_or("");
    // Escaping keeps the fields apart: a token a&b goes as a%26b, where a bare & would start a new
    // field.
    return "dn=" + URLEncoding::escapeComponent(phone) + "&token=" + URLEncoding::escapeComponent(token)
        + "&origin=I";
}

void rewardHuoDongVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    const Rect screen = Screen::mainScreen().bounds();
    webview = std::make_shared<WebView>(Rect(0, 0, screen.width(), screen.height() - 64));
    view()->addSubview(webview);
    HttpRequest request;
    request.method = "POST";
    request.url = pageURL();
    // Tells the server to parse the body as form fields, the shape pageBody builds.
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    // The phone and token are read here, at load, so a later change does not reach this request.
    request.body = pageBody();
    webview->loadRequest(request);
}

void rewardHuoDongVC::onBack()
{
    // Without a navigation controller there is nothing to pop, and the call does nothing.
    if (auto* nav = navigationController())
        nav->popViewController(true);
}

} // namespace hs
