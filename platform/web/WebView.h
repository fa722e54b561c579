#pragma once
// A web page view: it records what it was asked to load (a request, a form
// post, or HTML text with its base address), asks its delegate before each
// load, fetches the page and its pictures over HTTP and shows the page laid out
// (HtmlPage) in its scroll view; a tapped link loads through the delegate's
// question. Only http and https addresses load (HTML text given with a file
// base address shows pictures of that folder alone); anything else fails with a
// bad-URL error once the delegate has allowed it (so screens may still catch
// their own schemes in shouldStartLoad). A reply that is a picture (by its
// type, or by its first bytes when the type is missing or "octet-stream") shows
// the picture fitted to the width; a film plays in the platform's movie player
// over the page (movie()). A page is parsed, laid out and drawn first in the
// renderer process, under its limits of processor time and memory
// (PageRenderer), while the main loop goes on; one it could not show is shown
// as its words, under the notice of why. The program then builds and lays out
// the page off the main loop (PageBuilder), again once pictures arrived or the
// width changed, and the main loop draws and taps the laid-out page. A load finishes when the page and its
// pictures are in, or when the test driver ends it first (finishLoad /
// failLoad; what arrives later is still shown but reported no more). Scripts
// are never run: they are recorded, and answer what the driver set.
#include "platform/net/HttpRequest.h"
#include "platform/net/NetError.h"
#include "platform/ui/View.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/PageRenderer.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class HtmlDocumentView;
class HttpRequestOperation;
class MoviePlayerController;
class ScrollView;
class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoadWithRequest(WebView&, const HttpRequest&, WebViewNavigationType)
    {
        return true;
    }
    virtual void webViewDidStartLoad(WebView&) { }
    virtual void webViewDidFinishLoad(WebView&) { }
    virtual void didFailLoadWithError(WebView&, const NetError&) { }
};

class WebView : public View {
public:
    WebView();
    explicit WebView(const Rect& frame);
    ~WebView() override;

    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }

    void loadRequest(const HttpRequest& request);
    // A GET of the address.
    void loadURL(const std::string& url);
    // Shows the HTML with relative addresses resolved against `baseURL` (http,
    // https, or a file address whose folder's pictures the page may show;
    // anything else counts as none). A page past HtmlBounds::kMaxPageBytes is
    // cut here, where it enters, and shows the cut notice.
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void reload();
    void stopLoading();
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ + 1 < static_cast<long>(history_.size()); }
    void goBack();
    void goForward();

    bool isLoading() const { return loading_; }
    // The request of the page shown or loading (empty URL for HTML text).
    const HttpRequest& request() const { return request_; }
    const std::string& loadedHTML() const { return html_; }
    const std::string& baseURL() const { return baseURL_; }
    // The page's title once a load finished.
    const std::string& pageTitle() const { return title_; }

    // Records the script; answers what setScriptResult() gave for it, else "".
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    const std::vector<std::string>& executedScripts() const { return scripts_; }
    void setScriptResult(const std::string& script, const std::string& result)
    {
        scriptResults_[script] = result;
    }

    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }
    unsigned dataDetectorTypes() const { return dataDetectorTypes_; }
    void setDataDetectorTypes(unsigned types) { dataDetectorTypes_ = types; }
    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
    // The page shown (nullptr before one arrived, and while the renderer
    // process checks the next and it is built: PageRenderer, PageBuilder).
    const std::shared_ptr<HtmlPage>& page() const { return page_; }
    // The player of a film address shown (nullptr for a page or picture).
    const std::shared_ptr<MoviePlayerController>& movie() const { return movie_; }

    // --- the page's side (the driver)
    // The load in progress ends: finished (with the page's title) or failed.
    bool finishLoad(const std::string& title = {});
    bool failLoad(const NetError& error);
    // The user follows a link or submits a form on the page.
    void clickLink(const std::string& url);
    void submitForm(const HttpRequest& request);

    void layoutSubviews() override;
    std::string describeProperties() const override;

private:
    void start(const HttpRequest& request, WebViewNavigationType type, bool record,
        std::optional<std::string> html, const std::string& base);
    void fetch(const HttpRequest& request);
    struct Shown;
    void show(const std::string& html, const std::string& base, HtmlPage::SuppliedPictures supplied = {});
    // Builds and lays out the page shown at the view's width, off the main
    // loop (PageBuilder): again once the build under way is in, if one is.
    void build(const std::shared_ptr<Shown>& shown);
    // What the pages of the load `generation` call back.
    HtmlPage::Hooks hooks(unsigned long generation);
    void showPicture(const std::string& url, std::vector<std::uint8_t> bytes);
    void showMovie(const std::string& url);
    void endMovie();
    void showPageSize();
    // Ends the load by itself once the page and its pictures are in.
    void finishWhenComplete();

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<ScrollView> scrollView_;
    HttpRequest request_;
    std::string html_;
    std::string baseURL_;
    std::string title_;
    bool loading_ = false;
    struct Entry {
        HttpRequest request;
        std::optional<std::string> html;
        std::string base;
    };
    std::vector<Entry> history_;
    long index_ = -1;
    std::vector<std::string> scripts_;
    std::map<std::string, std::string> scriptResults_;
    bool scalesPageToFit_ = false;
    unsigned dataDetectorTypes_ = 0;
    std::shared_ptr<HtmlDocumentView> documentView_;
    std::shared_ptr<HtmlPage> page_;
    // The page asked for: checked by the renderer process, then built and
    // laid out off the main loop (again for its pictures, or a new width).
    // Its pages are built for it for as long as it is the one shown.
    struct Shown {
        std::string html;
        std::string base;
        HtmlPage::SuppliedPictures supplied; // handed to its first page
        PageRenderer::Verdict verdict; // the renderer's answer
        bool building = false; // a page of it is being built
        bool again = false; // and it is built again once that one is in
        unsigned long generation = 0; // the load it shows
    };
    std::shared_ptr<Shown> shown_;
    std::shared_ptr<MoviePlayerController> movie_;
    std::shared_ptr<HttpRequestOperation> fetching_;
    unsigned long generation_ = 0; // which load the replies in flight belong to
    double laidOutWidth_ = 0;
};

} // namespace platform
