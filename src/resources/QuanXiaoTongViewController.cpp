/*
 * Shows a partner site in a web view that fills the content frame. The constructors only store the
 * path and the two credentials; the address is put together from them when the base's
 * viewDidLoad() reaches addContent().
 */
#include "resources/QuanXiaoTongViewController.h"

#include "core/ServerConfig.h"

#include "platform/net/URLEncoding.h"
#include "platform/web/WebView.h"

namespace hs {

using namespace platform;

// Delegates to the protected constructor with this page's own title, draw code and path; a
// subclass can pass others there.
QuanXiaoTongViewController::QuanXiaoTongViewController(std::string openId, std::string token)
    : QuanXiaoTongViewController(kTitle, kDrawPageCode, kSignOnPath, std::move(openId), std::move(token))
{
}

QuanXiaoTongViewController::QuanXiaoTongViewController(std::string title, std::string drawPageCode,
    std::string path, std::string openId, std::string token)
    : PartnerPageScreen(std::move(title), std::move(drawPageCode)),
      path_(std::move(path)),
      oid_(std::move(openId)),
      tk_(std::move(token))
{
}

QuanXiaoTongViewController::~QuanXiaoTongViewController() = default;

std::string QuanXiaoTongViewController::signOnAddress(
    const std::string& path, const std::string& openId, const std::string& token)
{
    return ServerConfig::url(ServerConfig::kPartnerBaseURL, path) + "?"
        + URLEncoding::queryString(
            {{"grant_type", "receive_login"}, {"access_token", token}, {"open_id", openId}});
}

void QuanXiaoTongViewController::addContent()
{
    webView_ = std::make_shared<WebView>(contentFrame());
    webView_->setScalesPageToFit(true);
    view()->addSubview(webView_);
    // signOnURL() is virtual, so a subclass can load another address in the same web view.
    webView_->loadURL(signOnURL());
}

} // namespace hs
