/*
 * Carries a load from the delegate's question to the finish reported back to it. Loads pass
 * through start(), which asks the delegate, ends the load before, keeps the history and then shows
 * the given HTML or fetches the address. A reply becomes a page, a picture or a film, and all
 * three go through show(), which waits for the renderer's verdict, and build(), which swaps the
 * built page in. Late answers are told apart by generation_, raised for each load that passes the
 * checks, and by the identity of shown_, replaced at each show().
 */
#include "platform/web/WebView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/net/HttpRequestOperation.h"
#include "platform/net/URLEncoding.h"
#include "platform/ui/ScrollView.h"
#include "platform/web/HtmlBounds.h"
#include "platform/web/HtmlDocumentView.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/PageFolder.h"
#include "platform/ui/Screen.h"
#include "platform/web/PageBuilder.h"
#include "platform/web/PageRenderer.h"

namespace platform {

namespace {

enum class ReplyKind { Page, Picture, Film };

// The size is compared first because substr() throws when `at` lies past the end; a reply too
// short for the mark simply does not match. "ftyp" at 4 needs at least 8 bytes.
bool startsWith(const std::string& bytes, std::string_view head, size_t at = 0)
{
    return bytes.size() >= at + head.size() && std::string_view(bytes).substr(at, head.size()) == head;
}

// What a reply holds: as its type says, or, when it names none or only
// "octet-stream", as its first bytes show (servers send pictures and films so).
ReplyKind replyKind(const HttpResponse& response, const std::string& bytes)
{
    const std::string type = response.mimeType();
    if (type.rfind("image/", 0) == 0)
        return ReplyKind::Picture;
    if (type.rfind("video/", 0) == 0)
        return ReplyKind::Film;
    if (type != "application/octet-stream" && type != "binary/octet-stream")
        return ReplyKind::Page;
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n") || startsWith(bytes, "\xFF\xD8\xFF") || startsWith(bytes, "GIF87a")
        || startsWith(bytes, "GIF89a"))
        return ReplyKind::Picture;
    // An MP4 file opens with a four-byte box length, so its mark stands at 4. RIFF is shared by
    // other formats: the name at 8, after the four-byte size, has to be "AVI " as well, or a WAV
    // sound would count as a film.
    if (startsWith(bytes, "ftyp", 4) || startsWith(bytes, "\x1A\x45\xDF\xA3")
        || (startsWith(bytes, "RIFF") && startsWith(bytes, "AVI ", 8)))
        return ReplyKind::Film;
    return ReplyKind::Page;
}

// Makes text fit for a double-quoted attribute. Each character is looked at once, so the "&" of an
// entity just written is not escaped again: a"b&c becomes a&quot;b&amp;c. A ">" may stay, as it
// does not end a quoted value.
std::string attributeEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '"')
            out += "&quot;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

} // namespace

WebView::WebView() : WebView(Rect()) { }

WebView::WebView(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::white());
    scrollView_ = std::make_shared<ScrollView>(bounds());
    scrollView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(scrollView_);
    documentView_ = std::make_shared<HtmlDocumentView>();
    scrollView_->addSubview(documentView_);
}

WebView::~WebView()
{
    // Callbacks still under way hold the view weakly and find it gone; the fetch and the film are
    // ended here.
    if (fetching_)
        fetching_->cancel();
    if (movie_)
        movie_->stop();
}

void WebView::layoutSubviews()
{
    scrollView_->setFrame(bounds());
    if (movie_)
        movie_->view()->setFrame(bounds());
    // Laid out again at the new width off the main loop; the page shows as it
    // was until then.
    if (page_ && shown_ && bounds().width() != laidOutWidth_)
        build(shown_);
}

void WebView::showPageSize()
{
    // With no page this hands the document view a null page and sets an empty content size, which
    // is how show() clears the old page.
    documentView_->setPage(page_);
    scrollView_->setContentSize(page_ ? page_->size() : Size{});
}

HtmlPage::Hooks WebView::hooks(unsigned long generation)
{
    // The view owns its page, so hooks holding the view strongly could keep both alive for ever.
    // The lock gives null unless a shared pointer owns the view, and then each hook does nothing.
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(weak_from_this().lock());
    HtmlPage::Hooks hooks;
    // A tapped link is a navigation the delegate may refuse.
    hooks.linkTapped = [weak](const std::string& url) {
        if (auto self = weak.lock())
            self->clickLink(url);
    };
    // The page has laid itself out again (as its words, after a drawing or a
    // tap over its work): its size is shown.
    hooks.changed = [weak, generation] {
        auto self = weak.lock();
        if (!self || generation != self->generation_)
            return;
        self->showPageSize();
        self->finishWhenComplete();
    };
    // A picture arrived: the page is built again with it.
    hooks.picturesArrived = [weak, generation](bool image) {
        auto self = weak.lock();
        if (!self || generation != self->generation_)
            return;
        if (image && self->shown_)
            self->build(self->shown_);
        else
            self->finishWhenComplete();
    };
    return hooks;
}

void WebView::show(const std::string& html, const std::string& base, HtmlPage::SuppliedPictures supplied)
{
    // Has to come before anything new is shown: a film's player lies over the page and would cover
    // the next one.
    endMovie();
    // Until the renderer process answers and the page is built, the page's
    // place stays empty and the main loop goes on; a page the renderer could
    // not show within its limits is shown as its words.
    page_.reset();
    showPageSize();
    scrollView_->setContentOffset(Point{0, 0});
    auto shown = std::make_shared<Shown>();
    shown->html = html;
    shown->base = base;
    shown->supplied = std::move(supplied);
    shown->generation = generation_;
    shown_ = shown;
    PageRenderer::Page page;
    page.html = html;
    page.baseURL = base;
    // Each side falls back by itself while the view has no size: a view 0 wide and 600 high is
    // asked for at 320 by 600.
    page.width = bounds().width() > 0 ? bounds().width() : 320;
    page.height = bounds().height() > 0 ? bounds().height() : 480;
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(weak_from_this().lock());
    // Held weakly and compared with shown_ when the answer comes, so a verdict on a page since
    // replaced is dropped even if something still keeps that page's record alive.
    std::weak_ptr<Shown> asked = shown;
    PageRenderer::shared().ask(std::move(page), shown, [weak, asked](PageRenderer::Verdict verdict) {
        auto self = weak.lock();
        auto shown = asked.lock();
        if (!self || !shown || self->shown_ != shown)
            return;
        shown->verdict = verdict;
        self->build(shown);
    });
}

void WebView::build(const std::shared_ptr<Shown>& shown)
{
    // One build runs at a time for a page. Requests made meanwhile only set a flag, so three
    // pictures arriving during a build cost one more build, not three.
    if (shown->building) {
        shown->again = true;
        return;
    }
    shown->building = true;
    shown->again = false;
    PageBuilder::Job job;
    job.html = shown->html;
    job.baseURL = shown->base;
    job.width = bounds().width();
    job.height = bounds().height();
    // The page's own load number, not generation_: while a new load is being fetched the old page
    // can still be rebuilt for a new width, and its hooks must not count towards the new load.
    job.hooks = hooks(shown->generation);
    job.options.asWords = shown->verdict;
    job.options.screen = Screen::mainScreen().bounds().size;
    if (page_)
        job.options.pictures = page_->picturesInHand();
    // Kept from the moment of asking, since the view may be resized during the build;
    // laidOutWidth_ must name the width the page was really laid out at.
    const double width = job.width;
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(weak_from_this().lock());
    std::weak_ptr<Shown> asked = shown;
    PageBuilder::build(std::move(job), shown, [weak, asked, width](std::shared_ptr<HtmlPage> page) {
        auto self = weak.lock();
        auto shown = asked.lock();
        if (!self || !shown || self->shown_ != shown)
            return;
        // Cleared before the rest: build() below would otherwise only set `again`, and
        // finishWhenComplete() would never see the page as built.
        shown->building = false;
        // The page built again goes on with the pictures of the one it replaces.
        page->startPictures(self->page_.get(), std::move(shown->supplied));
        // Read before page_ is replaced. Only the first page of a show() starts at the top; a
        // rebuild for pictures or a new width leaves the reader's scroll offset alone.
        const bool first = !self->page_;
        self->page_ = std::move(page);
        self->laidOutWidth_ = width;
        self->showPageSize();
        if (first)
            self->scrollView_->setContentOffset(Point{0, 0});
        // Pictures arrived, or the width changed, while it was built.
        if (shown->again || self->bounds().width() != width)
            self->build(shown);
        // If a rebuild was just begun, `building` is set again and this returns without finishing;
        // the next page's arrival asks again.
        self->finishWhenComplete();
    });
}

void WebView::showPicture(const std::string& url, std::vector<std::uint8_t> bytes)
{
    // A page of the picture alone, fitted to the width; the picture is the
    // reply's own bytes, not fetched again.
    const std::string html = "<html><body style=\"margin: 0\"><div style=\"text-align: center\"><img src=\""
        + attributeEscaped(url) + "\" style=\"max-width: 100%\"></div></body></html>";
    HtmlPage::SuppliedPictures supplied;
    // Keyed by the plain address, while the src above holds it escaped: the parser undoes the
    // escaping, so the two agree.
    supplied[url] = std::move(bytes);
    show(html, url, std::move(supplied));
}

void WebView::showMovie(const std::string& url)
{
    // A film plays in the platform's player over the page, with its controls.
    show("<html><body></body></html>", url);
    // Made after show(), whose endMovie() would remove it again. The load finishes once the empty
    // page is in, without waiting for the film to be ready.
    movie_ = std::make_shared<MoviePlayerController>(url);
    movie_->setControlStyle(MovieControlStyle::Embedded);
    movie_->setScalingMode(MovieScalingMode::AspectFit);
    movie_->setShouldAutoplay(false);
    movie_->view()->setFrame(bounds());
    movie_->view()->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(movie_->view());
    movie_->prepareToPlay();
}

void WebView::endMovie()
{
    if (!movie_)
        return;
    movie_->stop();
    movie_->view()->removeFromSuperview();
    movie_.reset();
}

void WebView::finishWhenComplete()
{
    if (!loading_ || !page_ || page_->picturesPending() > 0 || (shown_ && shown_->building))
        return;
    // Posted, as the platform reports a finish after the call that loaded.
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(weak_from_this().lock());
    const unsigned long generation = generation_;
    // Several posts may be queued for one load. The first to run clears loading_ in finishLoad(),
    // which turns the others away, and the generation stops a post from finishing a later load.
    RunLoop::main().post([weak, generation] {
        auto self = weak.lock();
        if (self && generation == self->generation_ && self->page_)
            self->finishLoad(self->page_->title());
    });
}

void WebView::fetch(const HttpRequest& request)
{
    auto operation = std::make_shared<HttpRequestOperation>(request);
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(weak_from_this().lock());
    const unsigned long generation = generation_;
    operation->setCompletionBlockWithSuccess(
        [weak, generation](const HttpRequestOperation::Ptr& op, const Json& body) {
            auto self = weak.lock();
            if (!self || generation != self->generation_)
                return;
            self->fetching_.reset();
            std::string bytes;
            if (body.is_binary())
                bytes.assign(body.get_binary().begin(), body.get_binary().end());
            const HttpResponse& response = op->response();
            // Relative addresses resolve against where the page ended up.
            std::string base = URLEncoding::isWebAddress(response.url) ? response.url : op->request().url;
            switch (replyKind(response, bytes)) {
            case ReplyKind::Picture:
                self->showPicture(base, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
                break;
            case ReplyKind::Film:
                self->showMovie(base);
                break;
            case ReplyKind::Page: {
                // Cut where it enters (HtmlBounds::kMaxPageBytes), before it is
                // copied, kept or sent to the renderer.
                std::string page = response.decodeText(bytes).value_or(std::move(bytes));
                page.resize(HtmlBounds::enteringBytes(page));
                self->show(page, base);
                break;
            }
            }
            self->finishWhenComplete();
        },
        [weak, generation](const HttpRequestOperation::Ptr&, const NetError& error) {
            auto self = weak.lock();
            if (!self || generation != self->generation_)
                return;
            self->fetching_.reset();
            self->failLoad(error);
        });
    // Stored before the start, so that a completion run within start() would clear it rather than
    // leave an ended operation here.
    fetching_ = operation;
    operation->start();
}

void WebView::start(const HttpRequest& request, WebViewNavigationType type, bool record,
    std::optional<std::string> html, const std::string& base)
{
    // The delegate may let go of the view in any of the calls below; this keeps it alive until the
    // method returns. A refusal returns before anything is changed, so a load under way goes on.
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock(); d && !d->shouldStartLoadWithRequest(*this, request, type))
        return;
    if (loading_) {
        // The page still loading gives way to the new one.
        loading_ = false;
        if (auto d = delegate_.lock())
            d->didFailLoadWithError(*this, NetError{.code = NetError::Cancelled, .message = "cancelled"});
    }
    // HTML text skips this check, which lets its "about:blank" request through. A refused address
    // leaves the request, the history and the page as they were, though the load before has
    // already been reported cancelled.
    if (!html && !URLEncoding::isWebAddress(request.url)) {
        if (auto d = delegate_.lock())
            d->didFailLoadWithError(*this, NetError{.code = NetError::BadURL, .message = "unsupported URL"});
        return;
    }
    request_ = request;
    html_ = html.value_or("");
    baseURL_ = base;
    title_.clear();
    if (record) {
        // A new load drops the entries ahead of the current one: with A, B, C and index_ 1 (B),
        // loading D erases C and leaves A, B, D with index_ 2. Reload, back and forward do not
        // record.
        if (index_ + 1 < static_cast<long>(history_.size()))
            history_.erase(history_.begin() + index_ + 1, history_.end());
        history_.push_back({request, html, base});
        index_ = static_cast<long>(history_.size()) - 1;
    }
    loading_ = true;
    // Raised before the old fetch is cancelled, so any callback still to come from it finds
    // another number and does nothing.
    ++generation_;
    if (fetching_) {
        fetching_->cancel();
        fetching_.reset();
    }
    const unsigned long generation = generation_;
    if (auto d = delegate_.lock())
        d->webViewDidStartLoad(*this);
    if (!loading_ || generation != generation_)
        return; // the delegate moved on meanwhile
    if (html) {
        show(*html, base);
        finishWhenComplete();
    } else {
        fetch(request);
    }
}

void WebView::loadRequest(const HttpRequest& request)
{
    start(request, WebViewNavigationType::Other, true, std::nullopt, {});
}

void WebView::loadURL(const std::string& url)
{
    HttpRequest r;
    r.url = url;
    loadRequest(r);
}

void WebView::loadHTMLString(const std::string& whole, const std::string& baseURL)
{
    // Cut where it enters (HtmlBounds::kMaxPageBytes), before it is copied,
    // kept or sent to the renderer.
    const std::string html(whole, 0, HtmlBounds::enteringBytes(whole));
    HttpRequest r;
    std::string base
        = URLEncoding::isWebAddress(baseURL) || PageFolder::isFileAddress(baseURL) ? baseURL : std::string();
    // A file base is no address to fetch or navigate to: the request is the blank page's.
    r.url = URLEncoding::isWebAddress(base) ? base : "about:blank";
    start(r, WebViewNavigationType::Other, true, html, base);
}

void WebView::reload()
{
    if (index_ < 0)
        return;
    // A copy, because the delegate called within start() may begin another load, which changes
    // history_ and would leave a reference dangling.
    auto e = history_[static_cast<size_t>(index_)];
    start(e.request, WebViewNavigationType::Reload, false, e.html, e.base);
}

// Tells the delegate nothing and leaves generation_ and shown_ alone: a page already being checked
// or built still appears, but its finish is not reported.
void WebView::stopLoading()
{
    loading_ = false;
    if (fetching_) {
        fetching_->cancel();
        fetching_.reset();
    }
}

void WebView::goBack()
{
    if (!canGoBack())
        return;
    auto e = history_[static_cast<size_t>(index_ - 1)];
    long before = index_;
    // Moved before start(), so the delegate sees canGoBack() and canGoForward() as they will be on
    // the entry asked for.
    index_ = before - 1;
    start(e.request, WebViewNavigationType::BackForward, false, e.html, e.base);
    // Puts the index back when the entry did not load: from 2 it goes to 1, and a refusal returns
    // it to 2. The address is compared too, because after a refusal loading_ may still be true for
    // another load.
    if (!loading_ || !(request_.url == e.request.url))
        index_ = before;
}

void WebView::goForward()
{
    if (!canGoForward())
        return;
    auto e = history_[static_cast<size_t>(index_ + 1)];
    long before = index_;
    index_ = before + 1;
    start(e.request, WebViewNavigationType::BackForward, false, e.html, e.base);
    // The same check as in goBack(): from 0 of two entries the index goes to 1, and back to 0 on a
    // refusal.
    if (!loading_ || !(request_.url == e.request.url))
        index_ = before;
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script)
{
    scripts_.push_back(script);
    auto it = scriptResults_.find(script);
    return it == scriptResults_.end() ? std::string() : it->second;
}

bool WebView::finishLoad(const std::string& title)
{
    if (!loading_)
        return false;
    auto keep = weak_from_this().lock();
    // State is settled before the delegate is called: it can read the title, and a load it starts
    // from there does not report this one as cancelled.
    loading_ = false;
    title_ = title;
    if (auto d = delegate_.lock())
        d->webViewDidFinishLoad(*this);
    return true;
}

bool WebView::failLoad(const NetError& e)
{
    if (!loading_)
        return false;
    auto keep = weak_from_this().lock();
    // Cleared first, as in finishLoad(), so that a load the delegate starts in answer to the error
    // does not report a second failure for this one.
    loading_ = false;
    if (auto d = delegate_.lock())
        d->didFailLoadWithError(*this, e);
    return true;
}

void WebView::clickLink(const std::string& url)
{
    HttpRequest r;
    r.url = url;
    start(r, WebViewNavigationType::LinkClicked, true, std::nullopt, {});
}

void WebView::submitForm(const HttpRequest& request)
{
    start(request, WebViewNavigationType::FormSubmitted, true, std::nullopt, {});
}

std::string WebView::describeProperties() const
{
    std::string out = request_.method + " " + request_.url;
    if (loading_)
        out += " loading";
    return out;
}

} // namespace platform
