#include "widgets/draw/Introduction_MoJinVC.h"

#include "core/ServerConfig.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Screen.h"
#include "platform/web/WebView.h"

namespace hs {

Introduction_MoJinVC::Introduction_MoJinVC()
{
    setTitle(kTitle);
}

std::string Introduction_MoJinVC::rulesURL()
{
    // The activity pages share the user centre's web host.
    return ServerConfig::url(ServerConfig::kUserCenterBaseURL, kRulesPath);
}

void Introduction_MoJinVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    const auto screen = platform::Screen::mainScreen().bounds();
    webView = std::make_shared<platform::WebView>(platform::Rect(0, 0, screen.width(), screen.height() - 64));
    view()->addSubview(webView);
    // A POST without body or parameters, as the rules page expects.
    platform::HttpRequest request;
    request.method = "POST";
    request.url = rulesURL();
    webView->loadRequest(request);
}

} // namespace hs
