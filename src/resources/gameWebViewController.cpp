/*
 * Shows one partner web page full screen under a skinned navigation bar. The address is put
 * together from the configured partner base URL, a fixed path and a query, and is handed to the
 * web view as the last step of viewDidLoad. Leaving goes through onBack, which dismisses the
 * presented screen instead of popping it.
 */
#include "resources/gameWebViewController.h"

#include "core/ServerConfig.h"
#include "screenkit/Skin.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/web/WebView.h"

namespace hs {

using namespace platform;

gameWebViewController::gameWebViewController()
{
    setTitle(kTitle);
}

gameWebViewController::~gameWebViewController() = default;

std::string gameWebViewController::memberCentreAddress()
{
    return ServerConfig::url(ServerConfig::kPartnerBaseURL, kMemberCentrePath) + "?action=index";
}

void gameWebViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::rgb255(231, 231, 231));
    // Keeps the content from running under the bars, so the top of the page is not covered.
    setEdgesForExtendedLayout(RectEdge::None);
    // Without a navigation controller the skin step is skipped and the page still loads.
    if (NavigationController* nav = navigationController())
        Skin::applyToBar(*nav->navigationBar());
    auto back = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    back->setImage(Image::named("title_btn_back"));
    back->setAccessibilityIdentifier("back");
    back->addTarget(this, &gameWebViewController::onBack, ControlEvent::TouchUpInside);
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(back));

    webView_ = std::make_shared<WebView>(view()->bounds());
    // The bounds are those at load time; the flexible mask makes the page follow later size
    // changes.
    webView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view()->addSubview(webView_);
    webView_->loadURL(memberCentreAddress());
}

void gameWebViewController::onBack()
{
    dismissViewController(true);
}

} // namespace hs
