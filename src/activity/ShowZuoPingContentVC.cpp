/*
 * Checks a work's address and shows it in a web view that fills the screen. viewDidLoad loads it
 * only if isLoadableAddress accepts it; otherwise the page stays blank, without a message.
 */
#include "activity/ShowZuoPingContentVC.h"

#include "platform/web/WebView.h"

namespace hs {

ShowZuoPingContentVC::ShowZuoPingContentVC(std::string urlStr)
    : urlStr_(std::move(urlStr))
{
    setTitle(kTitle);
}

ShowZuoPingContentVC::~ShowZuoPingContentVC() = default;

bool ShowZuoPingContentVC::isLoadableAddress(const std::string& address)
{
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix(scheme);
        if (address.rfind(prefix, 0) != 0)
            continue;
        const std::string rest = address.substr(prefix.size());
        if (rest.empty() || rest.front() == '/')
            return false;
        // Unsigned, so that bytes of UTF-8 text above 0x7F do not turn negative and count as
        // control characters.
        for (unsigned char c : address)
            if (c <= ' ' || c == 0x7F)
                return false;
        return true;
    }
    return false;
}

void ShowZuoPingContentVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    webView_ = std::make_shared<platform::WebView>(platform::Rect(0, 0, viewWidth, viewHeight));
    view()->addSubview(webView_);
    if (isLoadableAddress(urlStr_))
        webView_->loadURL(urlStr_);
}

} // namespace hs
