/*
 * Shows one web page and, when a token is stored, sets up the daily draw on the same screen. The
 * address comes in through the constructor and is loaded in viewDidLoad. The draw is decided there
 * too: draw_ stays null without a token, so its users must test it.
 */
#include "resources/EducationWebViewController.h"

#include "widgets/DailyDrawHook.h"
#include "core/LoginerUtil.h"

#include "platform/net/URLEncoding.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/web/WebView.h"

namespace hs {

using namespace platform;

EducationWebViewController::EducationWebViewController(std::string urlString)
    : urlString_(std::move(urlString))
{
    setTitle(kTitle);
}

EducationWebViewController::~EducationWebViewController() = default;

void EducationWebViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
    const Rect screen = Screen::mainScreen().bounds();
    // On a screen 568 high the page gets 504.
    webView_ = std::make_shared<WebView>(Rect(0, 0, screen.width(), screen.height() - 64));
    webView_->setScalesPageToFit(true);
    view()->addSubview(webView_);
    if (!urlString_.empty() && URLEncoding::isWebAddress(urlString_))
        webView_->loadURL(urlString_);
    // Without a user-centre token the draw cannot ask whether it runs: no box.
    if (!LoginerUtil::secretForKey("accessToken_net").value_or("").empty()) {
        draw_ = std::make_shared<DailyDrawHook>(kDrawPageCode);
        draw_->setUp(*this);
    }
}

void EducationWebViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    // Passes each appearance on to the draw, which viewDidLoad has set up by then if it is wanted.
    if (draw_)
        draw_->viewWillAppear();
}

} // namespace hs
