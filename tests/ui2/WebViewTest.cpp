// Web views record what they load; the driver ends each load.
#include "platform/web/WebView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

struct PageWatcher : WebViewDelegate {
    std::vector<std::string> log;
    bool shouldStartLoadWithRequest(WebView&, const HttpRequest& r, WebViewNavigationType type) override
    {
        log.push_back("should-start " + r.method + " " + r.url
            + (type == WebViewNavigationType::LinkClicked ? " link" : ""));
        // The app's own scheme closes the page instead of loading.
        return r.url.rfind("hsapp://", 0) != 0;
    }
    void webViewDidStartLoad(WebView&) override { log.push_back("did-start"); }
    void webViewDidFinishLoad(WebView& w) override { log.push_back("did-finish " + w.pageTitle()); }
    void didFailLoadWithError(WebView&, const NetError& e) override
    {
        log.push_back("did-fail " + std::to_string(e.code));
    }
};

} // namespace

TEST(WebView, LoadsFinishAndFailAsTheDriverSays)
{
    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 400));
    auto watcher = std::make_shared<PageWatcher>();
    web->setDelegate(watcher);
    web->setScalesPageToFit(true);

    web->loadURL("https://partner.example.com/app?openid=1");
    EXPECT_TRUE(web->isLoading());
    EXPECT_EQ(web->request().url, "https://partner.example.com/app?openid=1");
    EXPECT_TRUE(web->finishLoad("应用"));
    EXPECT_FALSE(web->isLoading());
    EXPECT_FALSE(web->finishLoad()); // nothing loading any more

    HttpRequest post;
    post.method = "POST";
    post.url = "http://127.0.0.1:9/login";
    post.body = "user=a&token=b";
    web->loadRequest(post);
    // The watcher logs the numeric code, so NetError::TimedOut must appear below as "did-fail
    // -1001".
    NetError timeout;
    timeout.code = NetError::TimedOut;
    EXPECT_TRUE(web->failLoad(timeout));
    // A failed load does not clear the request, so its body can still be read afterwards.
    EXPECT_EQ(web->request().body, "user=a&token=b");

    EXPECT_EQ(watcher->log,
        (std::vector<std::string>{"should-start GET https://partner.example.com/app?openid=1", "did-start",
            "did-finish 应用", "should-start POST http://127.0.0.1:9/login", "did-start", "did-fail -1001"}));
    EXPECT_TRUE(web->scalesPageToFit());
}

TEST(WebView, OnlyWebAddressesLoadAndTheDelegateMayCatchItsOwn)
{
    auto web = std::make_shared<WebView>(Rect(0, 0, 320, 400));
    auto watcher = std::make_shared<PageWatcher>();
    web->setDelegate(watcher);
    for (std::string url : {"file:///etc/passwd", "javascript:alert(1)", "hsapp://close"}) {
        web->loadURL(url);
        EXPECT_FALSE(web->isLoading()) << url;
        // An address that was turned down must not become the view's current request.
        EXPECT_NE(web->request().url, url);
    }
    // Three addresses give five entries: the first two pass the delegate and then fail with -1000,
    // while the one the delegate refuses itself ends without any did-fail.
    EXPECT_EQ(watcher->log,
        (std::vector<std::string>{"should-start GET file:///etc/passwd", "did-fail -1000",
            "should-start GET javascript:alert(1)", "did-fail -1000", "should-start GET hsapp://close"}));

    // HTML text with a base address; a base that is neither a web nor a file address counts as none.
    watcher->log.clear();
    web->loadHTMLString("<p>你好</p>", "ftp://127.0.0.1/a/");
    EXPECT_EQ(web->loadedHTML(), "<p>你好</p>");
    EXPECT_EQ(web->baseURL(), "");
    // The delegate is asked about the new page before the old one is cancelled, so should-start
    // stands ahead of did-fail -999 in the list.
    web->loadHTMLString("<p>二</p>", "http://news.example.com/a/");
    EXPECT_EQ(web->baseURL(), "http://news.example.com/a/");
    // The first page was still loading: it gives way with a cancellation.
    EXPECT_EQ(watcher->log,
        (std::vector<std::string>{"should-start GET about:blank", "did-start",
            "should-start GET http://news.example.com/a/", "did-fail -999", "did-start"}));
    // Ends the second page before the click. Were it still loading, its cancellation would stand
    // between should-start and did-start, and the entry at size() - 2 would be did-fail -999.
    web->finishLoad();
    web->clickLink("http://news.example.com/a/2.html");
    EXPECT_EQ(watcher->log.back(), "did-start");
    EXPECT_EQ(
        watcher->log[watcher->log.size() - 2], "should-start GET http://news.example.com/a/2.html link");
    web->finishLoad();
    ASSERT_TRUE(web->canGoBack());
    web->goBack();
    // Going back restores the HTML text that was given as a string, not just its base address.
    EXPECT_EQ(web->loadedHTML(), "<p>二</p>");
    EXPECT_TRUE(web->canGoForward());

    web->setScriptResult("document.title", "新闻");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "新闻");
    // A script with no result set gives an empty string, yet is recorded like the other.
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("window.scrollTo(0,0)"), "");
    EXPECT_EQ(web->executedScripts(), (std::vector<std::string>{"document.title", "window.scrollTo(0,0)"}));
}
