#include "platform/web/HtmlPage.h"
#include "platform/web/HtmlBounds.h"
#include "platform/web/PageFolder.h"
#include "platform/web/PageTurns.h"
#include "platform/web/PageWork.h"

#include "platform/crypto/Base64.h"
#include "platform/foundation/AwaitedAnswers.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequestOperation.h"
#include "platform/net/URLEncoding.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/FontConfiguration.h"
#include "platform/render/LineMarks.h"
#include "platform/render/RoundedRect.h"
#include "platform/render/TextLayoutState.h"
#include "platform/ui/Screen.h"

#include <litehtml/litehtml.h>
#include <litehtml/url.h>
#include <unicode/unistr.h>

#include <cairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

namespace {

// A zero-width space (U+200B) is a place where a line may break, as in
// browsers: the text is split there and each part split as the engine does. A
// closing mark ("。", ",") joins the word before it, an opening mark ("“", "（")
// the word after it, so no line starts or ends with one.
void splitLineWords(litehtml::document_container& engine, const char* text,
    const std::function<void(const litehtml::tchar_t*)>& on_word,
    const std::function<void(const litehtml::tchar_t*)>& on_space)
{
    static constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";
    std::string pending;
    auto flush = [&] {
        if (!pending.empty())
            on_word(pending.c_str());
        pending.clear();
    };
    auto word = [&](const litehtml::tchar_t* w) {
        if (pending.empty() || !(startsWithClosingMark(w) || endsWithOpeningMark(pending)))
            flush();
        pending += w;
    };
    auto space = [&](const litehtml::tchar_t* s) {
        flush();
        on_space(s);
    };
    const std::string_view all(text);
    size_t from = 0;
    while (from <= all.size()) {
        const size_t at = std::min(all.find(kZeroWidthSpace, from), all.size());
        if (at > from) {
            const std::string part(all.substr(from, at - from));
            engine.litehtml::document_container::split_text(part.c_str(), word, space);
        }
        // An opening mark right before a break point still holds on to what follows.
        if (!endsWithOpeningMark(pending))
            flush();
        from = at + kZeroWidthSpace.size();
    }
    flush();
}


// The user-agent style sheet: what each element looks like before the page's
// own styles.
constexpr const char* kMasterStyles = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset,
h1, h2, h3, h4, h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre, header,
footer, nav, section, article, aside, main, figure, figcaption, details, summary { display: block; }
head, script, style, link, meta, title, template, noscript, iframe, object, embed,
input[type=hidden], [hidden] { display: none; }
html { background-color: white; color: black; }
body { margin: 8px; line-height: normal; font-family: sans-serif; font-size: 16px; }
li { display: list-item; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
tr { display: table-row; vertical-align: inherit; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
col { display: table-column; }
colgroup { display: table-column-group; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { font-weight: bold; text-align: center; }
caption { display: table-caption; text-align: center; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4 { margin: 1.33em 0; font-weight: bold; }
h5 { font-size: .83em; margin: 1.67em 0; font-weight: bold; }
h6 { font-size: .67em; margin: 2.33em 0; font-weight: bold; }
p, blockquote, ul, ol, dl, fieldset, form, figure, pre { margin: 1em 0; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
b, strong { font-weight: bold; }
i, cite, em, var, address, dfn { font-style: italic; }
pre, tt, code, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
big { font-size: 1.17em; }
small, sub, sup { font-size: .83em; }
sub { vertical-align: sub; }
sup { vertical-align: super; }
s, strike, del { text-decoration: line-through; }
u, ins { text-decoration: underline; }
hr { border: 1px inset; margin: .5em auto; height: 0; }
ol, ul, dir, menu, dd { margin-left: 0; padding-left: 40px; }
ol { list-style-type: decimal; }
ul { list-style-type: disc; }
ol ul, ul ol, ul ul, ol ol { margin-top: 0; margin-bottom: 0; }
center { text-align: center; }
a:link, a { color: #0645ad; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
br { display: block; }
)";

litehtml::context& sharedContext()
{
    static litehtml::context* context = [] {
        auto* c = new litehtml::context;
        c->load_master_stylesheet(kMasterStyles);
        return c;
    }();
    return *context;
}

// The words of what shows: hidden elements (head, scripts, styles) are skipped.
void collectText(litehtml::element& element, std::string& out)
{
    if (element.get_display() == litehtml::display_none)
        return;
    const size_t count = element.get_children_count();
    if (count == 0) {
        std::string text;
        element.get_text(text);
        out += text;
        return;
    }
    for (size_t i = 0; i < count; ++i)
        if (auto child = element.get_child(int(i)))
            collectText(*child, out);
}

// The nesting of the engine's tree, walked without recursion (the tree is
// measured before it is known to be shallow).
HtmlPage::Nesting builtNesting(const litehtml::element::ptr& root)
{
    HtmlPage::Nesting deepest;
    struct Open {
        litehtml::element::ptr element;
        HtmlPage::Nesting nesting;
    };
    std::vector<Open> pending;
    if (root)
        pending.push_back({root, {1, 0}});
    while (!pending.empty()) {
        Open open = std::move(pending.back());
        pending.pop_back();
        const litehtml::style_display display = open.element->get_display();
        if (display == litehtml::display_table || display == litehtml::display_inline_table)
            ++open.nesting.tables;
        ++deepest.elements;
        deepest.depth = std::max(deepest.depth, open.nesting.depth);
        deepest.tables = std::max(deepest.tables, open.nesting.tables);
        const size_t count = open.element->get_children_count();
        for (size_t i = 0; i < count; ++i)
            if (auto child = open.element->get_child(int(i)))
                pending.push_back({child, {open.nesting.depth + 1, open.nesting.tables}});
    }
    return deepest;
}

// Elements whose content never shows, whatever the styles say (a page whose
// work ran over its bounds may not have had its styles applied).
bool neverShown(const litehtml::element& element)
{
    const char* tag = element.get_tagName();
    if (!tag)
        return false;
    for (const char* name : {"head", "script", "style", "title", "template", "noscript"})
        if (std::strcmp(tag, name) == 0)
            return true;
    return false;
}

// The words that show, in order, walked without recursion.
std::string shownText(const litehtml::element::ptr& root)
{
    std::string out;
    std::vector<litehtml::element::ptr> pending;
    if (root)
        pending.push_back(root);
    while (!pending.empty()) {
        litehtml::element::ptr element = std::move(pending.back());
        pending.pop_back();
        if (element->get_display() == litehtml::display_none || neverShown(*element))
            continue;
        const size_t count = element->get_children_count();
        if (count == 0) {
            std::string text;
            element->get_text(text);
            out += text;
        }
        for (size_t i = count; i > 0; --i)
            if (auto child = element->get_child(int(i - 1)))
                pending.push_back(child);
    }
    return out;
}

// The HTML tokenizer reads a NUL character as U+FFFD; the engine would end the
// page at it.
std::string withoutNul(const std::string& html)
{
    if (html.find('\0') == std::string::npos)
        return html;
    std::string out;
    out.reserve(html.size() + 16);
    for (const char c : html) {
        if (c == '\0')
            out += "\xEF\xBF\xBD";
        else
            out += c;
    }
    return out;
}

// The words a page shown as its words keeps: blanks run together, and cut at
// HtmlPage::kMaxWordsBytes (at a character's start), so that the words alone
// are little work, whatever the page was.
std::string keptWords(const std::string& words)
{
    std::string out;
    out.reserve(std::min(words.size(), HtmlPage::kMaxWordsBytes));
    bool blank = false;
    for (const char c : words) {
        const bool isBlank = c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f';
        if (isBlank && blank)
            continue;
        blank = isBlank;
        if (out.size() >= HtmlPage::kMaxWordsBytes && (static_cast<unsigned char>(c) & 0xC0) != 0x80)
            break;
        out += isBlank ? ' ' : c;
    }
    return out;
}

static_assert(HtmlBounds::kMaxPagePictureBytes == std::size_t(2 * 4 * Image::kMaxPixels));

bool withinBuiltBounds(const HtmlPage::Nesting& nesting)
{
    return nesting.depth <= HtmlBounds::kMaxBuiltDepth && nesting.tables <= HtmlBounds::kMaxTableDepth;
}

void setSource(cairo_t* cr, const litehtml::web_color& c)
{
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

// The pango context pages are measured with on this thread: the program's
// shared one, or one of a font map of the thread's own (pango's font maps are
// for one thread each), set once by a thread that builds pages.
thread_local PangoContext* ownContext = nullptr;

PangoContext* engineContext()
{
    return ownContext ? ownContext : TextLayoutState::context();
}

// The layout text is measured with, one a thread, on its context.
PangoLayout* measureLayout()
{
    thread_local PangoLayout* layout = pango_layout_new(engineContext());
    return layout;
}

// The bytes of an inline "data:image/...;base64," address (none when damaged).
std::optional<std::vector<std::uint8_t>> inlineBytes(const std::string& url)
{
    const auto comma = url.find(',');
    if (comma == std::string::npos || url.rfind(";base64", comma) == std::string::npos)
        return std::nullopt;
    const auto bytes = Base64::decode(std::string_view(url).substr(comma + 1));
    if (!bytes)
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

} // namespace

namespace {

// One picture download of a page, awaited as the page is (AwaitedAnswers):
// counted from its start until its answer was handled (the decoding and the
// page built again with the picture are counted on from there) or dropped
// with its request. A shot taken meanwhile waits for it, as a person looks a
// moment after a load; a notice's picture arrived after its shot.
class AwaitedDownload {
public:
    AwaitedDownload() { AwaitedAnswers::raise(); }
    ~AwaitedDownload() { end(); }
    AwaitedDownload(const AwaitedDownload&) = delete;
    AwaitedDownload& operator=(const AwaitedDownload&) = delete;
    void end()
    {
        if (!ended_.exchange(true))
            AwaitedAnswers::lower();
    }

private:
    std::atomic<bool> ended_{false};
};

} // namespace

// The pictures of one load, fetched, read and decoded on the main loop (the
// decoding on a background thread), by the key the page uses for each. A page
// built again in its place (laid out off the main loop) goes on with them: what
// arrived, and what is on its way.
class HtmlPage::Pictures : public std::enable_shared_from_this<HtmlPage::Pictures> {
public:
    Pictures(std::optional<PageFolder> folder, SuppliedPictures supplied)
        : folder_(std::move(folder)), supplied_(std::move(supplied))
    {
    }
    ~Pictures()
    {
        for (auto& operation : operations_)
            operation->cancel();
    }
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // The picture of `key` arrived (an image, or nothing: it failed or was refused).
    std::function<void(const std::string& key, bool image)> arrived;

    ImagePtr find(const std::string& key) const
    {
        auto it = pictures_.find(key);
        return it == pictures_.end() ? nullptr : it->second;
    }
    const std::map<std::string, ImagePtr>& all() const { return pictures_; }
    int pending() const { return pending_; } // downloading or decoding
    int refused() const { return refused_; }
    std::size_t reserved() const { return reserved_; }

    // Starts getting the picture of `key` (a web, file or inline address), once.
    void load(const std::string& key)
    {
        if (key.empty() || pictures_.count(key))
            return;
        pictures_[key] = nullptr;
        if (auto supplied = supplied_.find(key); supplied != supplied_.end()) {
            decode(key, std::move(supplied->second));
            supplied_.erase(supplied);
            return;
        }
        if (key.rfind("data:", 0) == 0) {
            if (auto bytes = inlineBytes(key))
                decode(key, std::move(*bytes));
            return;
        }
        if (PageFolder::isFileAddress(key)) {
            if (auto bytes = fileBytes(key))
                decode(key, std::move(*bytes));
            return;
        }
        ++pending_;
        HttpRequest request;
        request.url = key;
        request.setHeader("Accept", "image/*;q=0.8");
        auto operation = std::make_shared<HttpRequestOperation>(std::move(request));
        std::weak_ptr<Pictures> weak = weak_from_this();
        auto awaited = std::make_shared<AwaitedDownload>();
        operation->setCompletionBlockWithSuccess(
            [weak, key, awaited](const HttpRequestOperation::Ptr&, const Json& body) {
                std::vector<std::uint8_t> bytes;
                if (body.is_binary())
                    bytes.assign(body.get_binary().begin(), body.get_binary().end());
                auto self = weak.lock();
                if (!self)
                    return awaited->end();
                // The download is over: the picture is pending as its decoding, if at all.
                self->pending_ = std::max(0, self->pending_ - 1);
                if (!self->decode(key, std::move(bytes)))
                    self->pictureArrived(key, nullptr, 0, false);
                awaited->end();
            },
            [weak, key, awaited](const HttpRequestOperation::Ptr&, const NetError&) {
                if (auto self = weak.lock())
                    self->pictureArrived(key, nullptr, 0);
                awaited->end();
            });
        operations_.push_back(operation);
        operation->start();
    }

private:
    // The bytes of a file address: read only from inside the page's folder.
    std::optional<std::vector<std::uint8_t>> fileBytes(const std::string& url) const
    {
        const auto bytes = folder_ ? folder_->read(url) : std::nullopt;
        if (!bytes)
            return std::nullopt;
        return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
    }

    // Decodes a picture off the main loop, within what the page's pictures may
    // take together (HtmlBounds::kMaxPagePictureBytes, from the size each
    // declares); false when it is refused before decoding.
    bool decode(const std::string& url, std::vector<std::uint8_t> bytes)
    {
        const long long declared = Image::declaredPixels(bytes);
        if (declared <= 0)
            return false;
        const std::size_t cost = std::size_t(std::min(declared, Image::kMaxPixels + 1)) * 4;
        if (cost > HtmlBounds::kMaxPagePictureBytes - std::min(reserved_, HtmlBounds::kMaxPagePictureBytes)) {
            ++refused_;
            return false;
        }
        reserved_ += cost;
        ++pending_;
        std::weak_ptr<Pictures> weak = weak_from_this();
        Image::decodeInBackground(std::move(bytes), [weak, url, cost](ImagePtr image, Image::Refusal) {
            if (auto self = weak.lock())
                self->pictureArrived(url, std::move(image), cost);
        });
        return true;
    }

    void pictureArrived(const std::string& url, ImagePtr image, std::size_t reserved, bool pending = true)
    {
        reserved_ -= std::min(reserved_, reserved);
        if (image)
            reserved_ += image->pixelBytes();
        const bool isImage = image != nullptr;
        pictures_[url] = std::move(image);
        if (pending)
            pending_ = std::max(0, pending_ - 1);
        std::erase_if(operations_, [](const HttpRequestOperation::Ptr& op) { return op->isFinished(); });
        if (arrived)
            arrived(url, isImage);
    }

    std::optional<PageFolder> folder_;
    SuppliedPictures supplied_; // pictures the owner already has, by address
    std::map<std::string, ImagePtr> pictures_;
    int pending_ = 0;
    std::size_t reserved_ = 0; // decoded bytes of the pictures, arrived or decoding
    int refused_ = 0; // pictures refused for the budget
    std::vector<HttpRequestOperation::Ptr> operations_;
};

class HtmlPage::Container : public litehtml::document_container,
                            public std::enable_shared_from_this<HtmlPage::Container> {
public:
    Container(std::string base, Hooks hooks, Options options = {})
        : base_(std::move(base)),
          folder_(PageFolder::of(base_)),
          hooks_(std::move(hooks)),
          options_(std::move(options)),
          known_(std::move(options_.pictures))
    {
        options_.pictures.clear();
        work_.setAbandoned(options_.abandoned);
    }

    ~Container()
    {
        document_.reset();
        for (auto& [id, font] : fonts_)
            pango_font_description_free(font.description);
    }

    // Gets the pictures the page asks for (main thread): going on with those
    // of `previous` (another page of the same load), else with `supplied`.
    void startPictures(std::shared_ptr<Pictures> previous, SuppliedPictures supplied)
    {
        pictures_ = previous ? std::move(previous) : std::make_shared<Pictures>(folder_, std::move(supplied));
        std::weak_ptr<Container> weak = weak_from_this();
        const bool layoutHere = options_.fetchPictures;
        pictures_->arrived = [weak, layoutHere](const std::string& key, bool image) {
            auto self = weak.lock();
            if (!self)
                return;
            if (layoutHere) {
                self->layoutLater();
                return;
            }
            if (image && self->showsWithout(key))
                ++self->toShow_;
            if (self->hooks_.picturesArrived)
                self->hooks_.picturesArrived(image);
        };
        if (layoutHere)
            return;
        // Those already here are counted now, the rest as each arrives (the
        // count is asked after every turn a page of thousands waits for them).
        toShow_ = 0;
        for (const std::string& key : wanted_) {
            if (pictures_->find(key) && showsWithout(key))
                ++toShow_;
            pictures_->load(key);
        }
    }
    const std::shared_ptr<Pictures>& pictures() const { return pictures_; }
    bool fetchesPictures() const { return options_.fetchPictures; }

    // The load's pictures arrived so far (or those the page was built with).
    std::map<std::string, ImagePtr> picturesInHand() const { return pictures_ ? pictures_->all() : known_; }

    // Pictures that arrived for a page built without them: it is built again with them.
    int picturesToShow() const { return options_.fetchPictures || !pictures_ ? 0 : toShow_; }

    // Builds the page within HtmlBounds; a page whose engine's tree is over
    // the bounds, or whose building was over its work (PageWork), is shown as
    // its words.
    void open(const std::string& page)
    {
        const std::string html = withoutNul(page);
        if (options_.asWords) {
            showWords(HtmlBounds::words(html), *options_.asWords);
            return;
        }
        HtmlBounds::Result bounded = HtmlBounds::apply(html);
        notice_ = std::move(bounded.notice);
        work_.start();
        try {
            document_ = litehtml::document::createFromUTF8(bounded.html.c_str(), this, &sharedContext());
        } catch (const std::exception&) {
            // The engine's readers throw on some broken style sheets ("@media ({"):
            // the page is its words, read from the markup.
            document_.reset();
            showWords(HtmlBounds::words(bounded.html), HtmlBounds::Fallback::Unreadable);
            return;
        }
        if (document_ && work_.over())
            showWords(overWork());
        else if (document_ && !withinBuiltBounds(nesting()))
            showWords(HtmlBounds::Fallback::TooDeep);
    }

    const std::string& notice() const { return notice_; }
    std::optional<HtmlBounds::Fallback> fallback() const { return fallback_; }
    long mostWork() const { return work_.mostSpent(); }
    long mostTapWork() const { return work_.mostSpent(PageWork::Step::Tap); }
    long worstTapWork() const { return work_.worstTap(); }
    int picturesRefused() const { return pictures_ ? pictures_->refused() : 0; }
    std::size_t pictureBytes() const { return pictures_ ? pictures_->reserved() : 0; }

    HtmlPage::Nesting nesting() const
    {
        return document_ ? builtNesting(document_->root()) : HtmlPage::Nesting{};
    }

    const std::string& title() const { return title_; }
    std::string text() const
    {
        std::string out;
        if (document_ && document_->root())
            collectText(*document_->root(), out);
        return out;
    }
    int pending() const { return (pictures_ ? pictures_->pending() : 0) + picturesToShow(); }

    double layout(double width, double height)
    {
        width_ = std::max(1.0, width);
        height_ = std::max(1.0, height);
        if (!document_)
            return 0;
        laidOut_ = true;
        work_.start();
        bool failed = false;
        try {
            document_->media_changed();
            document_->render(int(std::lround(width_)));
        } catch (const std::exception&) {
            failed = true;
        }
        if ((work_.over() || failed) && showWords(failed ? HtmlBounds::Fallback::Unreadable : overWork())) {
            work_.start();
            document_->render(int(std::lround(width_)));
        }
        return document_->height();
    }

    Size size() const
    {
        if (!document_)
            return {};
        return {double(document_->width()), double(document_->height())};
    }

    void draw(cairo_t* cr, const Rect& clip)
    {
        if (!document_)
            return;
        litehtml::position area(int(std::floor(clip.x())), int(std::floor(clip.y())),
            int(std::ceil(clip.width())) + 1, int(std::ceil(clip.height())) + 1);
        work_.start();
        bool failed = false;
        try {
            document_->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &area);
        } catch (const std::exception&) {
            failed = true;
        }
        if (work_.over() || failed)
            wordsLater(failed ? HtmlBounds::Fallback::Unreadable : overWork());
    }

    bool tap(Point p)
    {
        if (!document_)
            return false;
        tappedLink_ = false;
        litehtml::position::vector redraw;
        const int x = int(std::lround(p.x)), y = int(std::lround(p.y));
        bool failed = false;
        // The four changes are one step, a tap's: each matches every
        // element's selectors again and restyles what changed, so a page of
        // hover and active rules spends its work here, not in building.
        work_.start(PageWork::Step::Tap);
        try {
            document_->on_mouse_over(x, y, x, y, redraw);
            document_->on_lbutton_down(x, y, x, y, redraw);
            document_->on_lbutton_up(x, y, x, y, redraw);
            document_->on_mouse_leave(redraw);
        } catch (const std::exception&) {
            failed = true;
        }
        if (work_.over() || failed)
            wordsLater(failed ? HtmlBounds::Fallback::Unreadable : overWork());
        return tappedLink_;
    }

    void judgeTaps()
    {
        if (!document_ || words_ || !document_->root())
            return;
        const long worst = work_.judgeTaps(document_->root());
        const bool over = work_.over() || worst > PageWork::kMaxTapUnits;
        if (over)
            showWords(work_.over() ? overWork() : HtmlBounds::Fallback::TooMuch);
        // Judging restyled the page (and a page of words is new): laid out
        // again if it was.
        if (laidOut_)
            layout(width_, height_);
    }

    ImagePtr picture(const std::string& url) const
    {
        if (options_.fetchPictures)
            return pictures_ ? pictures_->find(url) : nullptr;
        auto it = known_.find(url);
        return it == known_.end() ? nullptr : it->second;
    }

    // Absolute addresses keep their scheme (the owner decides about them);
    // relative ones resolve against `base` or the page's address.
    std::string absolute(const std::string& url, const std::string& base) const
    {
        const std::string& against = base.empty() ? base_ : base;
        litehtml::url reference(url);
        if (reference.has_scheme())
            return url;
        if (against.empty())
            return {};
        return litehtml::resolve(litehtml::url(against), reference).string();
    }

    // The key a picture is kept under: its web address, its file address in a
    // page with a file base, or an inline "data:" address itself (it carries
    // its own bytes, nothing is fetched).
    std::string pictureKey(const std::string& url, const std::string& base) const
    {
        if (url.rfind("data:image/", 0) == 0)
            return url;
        std::string full = absolute(url, base);
        if (URLEncoding::isWebAddress(full) || (folder_ && PageFolder::isFileAddress(full)))
            return full;
        return {};
    }

    std::string fetchable(const std::string& url, const std::string& base) const
    {
        std::string full = absolute(url, base);
        return URLEncoding::isWebAddress(full) ? full : std::string();
    }

    // --- the container's side
    litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int weight,
        litehtml::font_style italic, unsigned int decoration, litehtml::font_metrics* fm) override
    {
        size = std::min(size, kMaxFontSize);
        const TextFont base = weight >= 600 ? TextFont::boldSystemFont(size) : TextFont::systemFont(size);
        PangoFontDescription* description = TextLayoutState::fontDescription(base);
        if (italic == litehtml::fontStyleItalic)
            pango_font_description_set_style(description, PANGO_STYLE_ITALIC);
        PangoFontMetrics* metrics
            = pango_context_get_metrics(engineContext(), description, nullptr);
        Font font;
        font.description = description;
        font.decoration = decoration;
        font.ascent = int(std::ceil(double(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE));
        font.descent = int(std::ceil(double(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE));
        font.size = size;
        pango_font_metrics_unref(metrics);
        if (fm) {
            fm->ascent = font.ascent;
            fm->descent = font.descent;
            fm->height = font.ascent + font.descent;
            fm->x_height = int(std::lround(size * 0.5));
            fm->draw_spaces = decoration != 0;
        }
        const litehtml::uint_ptr id = nextFont_++;
        fonts_[id] = font;
        return id;
    }

    void delete_font(litehtml::uint_ptr id) override
    {
        auto it = fonts_.find(id);
        if (it == fonts_.end())
            return;
        pango_font_description_free(it->second.description);
        fonts_.erase(it);
    }

    // The engine measures every word (every CJK ideograph) of a page once for
    // each element it stands in, and a page repeats its words: a score
    // sheet's numbers, a notice's common characters. Shaping is most of what
    // a word costs, so each font keeps what it measured; the page's items
    // bound how many.
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr id) override
    {
        auto it = fonts_.find(id);
        if (it == fonts_.end())
            return 0;
        Font& font = it->second;
        const std::string_view word(text);
        if (const auto known = font.widths.find(word); known != font.widths.end())
            return known->second;
        PangoLayout* measure = measureLayout();
        pango_layout_set_font_description(measure, font.description);
        pango_layout_set_text(measure, text, int(word.size()));
        PangoRectangle logical;
        pango_layout_get_extents(measure, nullptr, &logical);
        const int width = int(std::lround(double(logical.width) / PANGO_SCALE));
        font.widths.emplace(std::string(word), width);
        return width;
    }

    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr id,
        litehtml::web_color color, const litehtml::position& pos) override
    {
        auto it = fonts_.find(id);
        if (it == fonts_.end())
            return;
        auto* cr = reinterpret_cast<cairo_t*>(hdc);
        const Font& font = it->second;
        cairo_save(cr);
        applyClips(cr);
        setSource(cr, color);
        if (font.size > kLargestDrawnFontSize)
            drawEnlarged(cr, text, font, pos);
        else
            drawText(cr, text, font, font.description, pos.x, pos.y + font.ascent);
        cairo_restore(cr);
    }

    int pt_to_px(int pt) const override { return int(std::lround(pt * 96.0 / 72.0)); }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }

    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override
    {
        auto* cr = reinterpret_cast<cairo_t*>(hdc);
        const auto& p = marker.pos;
        cairo_save(cr);
        applyClips(cr);
        setSource(cr, marker.color);
        switch (marker.marker_type) {
        case litehtml::list_style_type_circle:
            cairo_set_line_width(cr, 1);
            cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, std::max(1.0, p.width / 2.0 - 0.5), 0,
                2 * M_PI);
            cairo_stroke(cr);
            break;
        case litehtml::list_style_type_square:
            cairo_rectangle(cr, p.x, p.y, p.width, p.height);
            cairo_fill(cr);
            break;
        case litehtml::list_style_type_none:
            break;
        default:
            cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        }
        cairo_restore(cr);
    }

    // A page built where it is laid out (the main loop) gets its pictures at
    // once; one built elsewhere notes them, to get them on the main loop.
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override
    {
        const std::string url = pictureKey(src ? src : "", baseurl ? baseurl : "");
        if (url.empty())
            return;
        if (options_.fetchPictures && pictures_)
            pictures_->load(url);
        else
            wanted_.insert(url);
    }

    void get_image_size(
        const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override
    {
        ImagePtr image = picture(pictureKey(src ? src : "", baseurl ? baseurl : ""));
        sz.width = image ? int(std::lround(image->size().width)) : 0;
        sz.height = image ? int(std::lround(image->size().height)) : 0;
    }

    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override
    {
        auto* cr = reinterpret_cast<cairo_t*>(hdc);
        const auto& box = bg.clip_box;
        cairo_save(cr);
        applyClips(cr);
        RoundedRect::addPath(cr, box.x, box.y, box.width, box.height, bg.border_radius.top_left_x);
        cairo_clip(cr);
        if (bg.color.alpha) {
            setSource(cr, bg.color);
            cairo_paint(cr);
        }
        ImagePtr image = bg.image.empty() ? nullptr : picture(pictureKey(bg.image, bg.baseurl));
        cairo_surface_t* surface = ImagePainter::surface(image);
        if (surface && bg.image_size.width > 0 && bg.image_size.height > 0) {
            const bool repeatX = bg.repeat == litehtml::background_repeat_repeat
                || bg.repeat == litehtml::background_repeat_repeat_x;
            const bool repeatY = bg.repeat == litehtml::background_repeat_repeat
                || bg.repeat == litehtml::background_repeat_repeat_y;
            int pixelWidth = image->pixelWidth(), pixelHeight = image->pixelHeight();
            // A picture shown (or repeated in tiles) much smaller than itself
            // is drawn from a copy shrunk once to its size in device pixels:
            // shrinking as it draws, cairo's filter samples up to 16 × 16 of
            // the picture's pixels for every pixel, and slowly for a repeated
            // pattern (a 16 px picture in tiles of one point, over a phone's
            // screen, took six seconds a frame).
            const SurfaceRef shrunk = ImagePainter::shrunkSurface(
                image, devicePixels(cr, bg.image_size.width), devicePixels(cr, bg.image_size.height));
            if (shrunk) {
                surface = shrunk.get();
                pixelWidth = cairo_image_surface_get_width(surface);
                pixelHeight = cairo_image_surface_get_height(surface);
            }
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
            cairo_matrix_t m;
            cairo_matrix_init_translate(&m, bg.position_x, bg.position_y);
            cairo_matrix_scale(
                &m, double(bg.image_size.width) / pixelWidth, double(bg.image_size.height) / pixelHeight);
            cairo_matrix_invert(&m);
            cairo_pattern_set_matrix(pattern, &m);
            cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
            double x = box.x, y = box.y, w = box.width, h = box.height;
            // Padding keeps the edges of a scaled picture sharp inside its own box.
            cairo_pattern_set_extend(pattern, repeatX || repeatY ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
            if (!repeatX) {
                x = bg.position_x;
                w = bg.image_size.width;
            }
            if (!repeatY) {
                y = bg.position_y;
                h = bg.image_size.height;
            }
            cairo_set_source(cr, pattern);
            cairo_rectangle(cr, x, y, w, h);
            cairo_fill(cr);
            cairo_pattern_destroy(pattern);
        }
        cairo_restore(cr);
    }

    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& pos,
        bool) override
    {
        auto* cr = reinterpret_cast<cairo_t*>(hdc);
        auto visible = [](const litehtml::border& b) {
            return b.width > 0 && b.style != litehtml::border_style_none
                && b.style != litehtml::border_style_hidden && b.color.alpha > 0;
        };
        cairo_save(cr);
        applyClips(cr);
        if (visible(borders.top)) {
            setSource(cr, borders.top.color);
            cairo_rectangle(cr, pos.x, pos.y, pos.width, borders.top.width);
            cairo_fill(cr);
        }
        if (visible(borders.bottom)) {
            setSource(cr, borders.bottom.color);
            cairo_rectangle(cr, pos.x, pos.bottom() - borders.bottom.width, pos.width, borders.bottom.width);
            cairo_fill(cr);
        }
        if (visible(borders.left)) {
            setSource(cr, borders.left.color);
            cairo_rectangle(cr, pos.x, pos.y, borders.left.width, pos.height);
            cairo_fill(cr);
        }
        if (visible(borders.right)) {
            setSource(cr, borders.right.color);
            cairo_rectangle(cr, pos.right() - borders.right.width, pos.y, borders.right.width, pos.height);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }

    void set_caption(const litehtml::tchar_t* caption) override { title_ = caption ? caption : ""; }
    void set_base_url(const litehtml::tchar_t* url) override
    {
        // <base href>: only a web address may become the page's address.
        std::string full = fetchable(url ? url : "", {});
        if (!full.empty())
            base_ = full;
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override { }
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override
    {
        tappedLink_ = true;
        const std::string target = absolute(url ? url : "", {});
        if (!target.empty() && hooks_.linkTapped)
            hooks_.linkTapped(target);
    }
    void set_cursor(const litehtml::tchar_t*) override { }

    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override
    {
        icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
        if (tt == litehtml::text_transform_uppercase)
            u.toUpper();
        else if (tt == litehtml::text_transform_lowercase)
            u.toLower();
        else if (tt == litehtml::text_transform_capitalize)
            u.toTitle(nullptr);
        else
            return;
        text.clear();
        u.toUTF8String(text);
    }

    // Style sheets of <link> are not fetched: pages bring their styles inline.
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override { }

    void set_clip(
        const litehtml::position& pos, const litehtml::border_radiuses&, bool validX, bool validY) override
    {
        litehtml::position clip = pos;
        if (!validX) {
            clip.x = -1000000;
            clip.width = 2000000;
        }
        if (!validY) {
            clip.y = -1000000;
            clip.height = 2000000;
        }
        clips_.push_back(clip);
    }
    void del_clip() override
    {
        if (!clips_.empty())
            clips_.pop_back();
    }

    void get_client_rect(litehtml::position& client) const override
    {
        client = litehtml::position(0, 0, int(std::lround(width_)), int(std::lround(height_)));
    }

    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag, const litehtml::string_map&,
        const std::shared_ptr<litehtml::document>& document) override
    {
        return tag ? work_.createElement(tag, document) : nullptr;
    }

    void get_media_features(litehtml::media_features& media) const override
    {
        const Size screen = options_.screen ? *options_.screen : Screen::mainScreen().bounds().size;
        media.type = litehtml::media_type_screen;
        media.width = int(std::lround(width_));
        media.height = int(std::lround(height_));
        media.device_width = int(std::lround(screen.width));
        media.device_height = int(std::lround(screen.height));
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 192;
    }

    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override
    {
        language = "zh";
        culture = "CN";
    }

    void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
        const std::function<void(const litehtml::tchar_t*)>& on_space) override
    {
        splitLineWords(*this, text, on_word, on_space);
    }

private:
    // Looks up a word's width by its text without copying it.
    struct WordHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
    };
    struct Font {
        PangoFontDescription* description = nullptr;
        unsigned decoration = 0;
        int ascent = 0;
        int descent = 0;
        int size = 0; // px
        std::unordered_map<std::string, int, WordHash, std::equal_to<>> widths; // measured words
    };

    // The device pixels `length` points of the page cover, rounded up.
    static int devicePixels(cairo_t* cr, double length)
    {
        double sx = 1, sy = 0;
        cairo_user_to_device_distance(cr, &sx, &sy);
        const double scale = std::clamp(std::hypot(sx, sy), 0.01, 16.0);
        return std::max(1, int(std::min(std::ceil(length * scale), double(Image::kMaxPixels))));
    }

    // Draws `text` in `description` with its baseline at `baselineY`, in the
    // source and clip `cr` has.
    static void drawText(cairo_t* cr, const char* text, const Font& font,
        const PangoFontDescription* description, double x, double baselineY)
    {
        PangoLayout* layout = pango_layout_new(TextLayoutState::context());
        pango_layout_set_font_description(layout, description);
        pango_layout_set_text(layout, text, -1);
        PangoAttrList* attributes = pango_attr_list_new();
        if (font.decoration & litehtml::font_decoration_underline)
            pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.decoration & litehtml::font_decoration_linethrough)
            pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
        const double baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
        cairo_move_to(cr, x, baselineY - baseline);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    }

    // Text larger than kLargestDrawnFontSize: the part of it in sight, drawn at
    // that size and its pixels enlarged. Drawn at its own size, cairo would
    // scale each glyph whole, in sight or not (a colour emoji's bitmap at a
    // font size of 10,000 px: seconds and hundreds of megabytes), and keep it
    // in its glyph cache.
    static void drawEnlarged(cairo_t* cr, const char* text, const Font& font, const litehtml::position& pos)
    {
        const double factor = double(font.size) / kLargestDrawnFontSize;
        // The word's box, with room for ink past it, within the clip.
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        const double margin = font.size;
        x1 = std::max(x1, pos.x - margin);
        y1 = std::max(y1, pos.y - margin);
        x2 = std::min(x2, double(pos.x) + pos.width + margin);
        y2 = std::min(y2, double(pos.y) + pos.height + margin);
        if (x2 <= x1 || y2 <= y1)
            return;
        // In device pixels, as the small drawing is made: within the clip.
        double sx = 1, sy = 0;
        cairo_user_to_device_distance(cr, &sx, &sy);
        const double scale = std::clamp(std::hypot(sx, sy), 0.01, 16.0);
        const int width = int(std::ceil((x2 - x1) / factor * scale));
        const int height = int(std::ceil((y2 - y1) / factor * scale));
        if (double(width) * height > double(Image::kMaxPixels))
            return; // a clip no screen has
        cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* drawing = cairo_create(small);
        cairo_set_source(drawing, cairo_get_source(cr));
        cairo_scale(drawing, scale / factor, scale / factor);
        cairo_translate(drawing, -x1, -y1);
        // Page coordinates again, the text at the smaller size.
        cairo_scale(drawing, factor, factor);
        PangoFontDescription* smaller = pango_font_description_copy(font.description);
        pango_font_description_set_absolute_size(smaller, kLargestDrawnFontSize * PANGO_SCALE);
        drawText(drawing, text, font, smaller, pos.x / factor, (pos.y + font.ascent) / factor);
        pango_font_description_free(smaller);
        cairo_destroy(drawing);
        cairo_translate(cr, x1, y1);
        cairo_scale(cr, factor / scale, factor / scale);
        cairo_set_source_surface(cr, small, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_paint(cr);
        cairo_surface_destroy(small);
    }

    void applyClips(cairo_t* cr) const
    {
        for (const auto& clip : clips_) {
            cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
            cairo_clip(cr);
        }
    }

    // Why a step over its work ends: its units, or the backstop of its time.
    HtmlBounds::Fallback overWork() const
    {
        return work_.why() == PageWork::Over::Time ? HtmlBounds::Fallback::TooSlow
                                                   : HtmlBounds::Fallback::TooMuch;
    }

    // The page as its words alone, under the notice of why; false when it is
    // that already.
    bool showWords(HtmlBounds::Fallback why)
    {
        return document_ && showWords(shownText(document_->root()), why);
    }
    bool showWords(const std::string& words, HtmlBounds::Fallback why)
    {
        if (words_)
            return false;
        words_ = true;
        fallback_ = why;
        const HtmlBounds::Result plain = HtmlBounds::plainPage(keptWords(words), why);
        notice_ = plain.notice;
        title_.clear();
        document_.reset();
        work_.start();
        document_ = litehtml::document::createFromUTF8(plain.html.c_str(), this, &sharedContext());
        return true;
    }

    // A step that must not change the page under its caller (a drawing, a tap)
    // went over its work: the page becomes its words at the next turn.
    void wordsLater(HtmlBounds::Fallback why)
    {
        std::weak_ptr<Container> weak = weak_from_this();
        PageTurns::later([weak, why] {
            auto self = weak.lock();
            if (!self || !self->showWords(why))
                return;
            self->layout(self->width_, self->height_);
            if (self->hooks_.changed)
                self->hooks_.changed();
        });
    }

    // A picture the page (built elsewhere) asked for and was built without.
    bool showsWithout(const std::string& key) const
    {
        if (!wanted_.count(key))
            return false;
        auto it = known_.find(key);
        return it == known_.end() || !it->second;
    }

    // A picture's size changes the layout of what follows it: the page is laid
    // out again at a later turn (PageTurns: one page's step a turn), once for
    // all the pictures that arrived before it (a page of thousands of small
    // pictures was laid out twice for each, all in one turn; twenty pages
    // whose pictures came in together were laid out again in one turn).
    void layoutLater()
    {
        if (layoutPosted_)
            return;
        layoutPosted_ = true;
        std::weak_ptr<Container> weak = weak_from_this();
        PageTurns::later([weak] {
            auto self = weak.lock();
            if (!self)
                return;
            self->layoutPosted_ = false;
            self->layout(self->width_, self->height_);
            if (self->hooks_.changed)
                self->hooks_.changed();
        });
    }

    std::string base_;
    std::optional<PageFolder> folder_; // with a file base: the only files the page may show
    Hooks hooks_;
    Options options_;
    std::map<std::string, ImagePtr> known_; // built elsewhere: the pictures it was built with
    std::set<std::string> wanted_; // built elsewhere: the pictures it asked for
    int toShow_ = 0; // built elsewhere: wanted pictures arrived as images it was built without
    std::shared_ptr<Pictures> pictures_; // the load's pictures (main thread)
    bool layoutPosted_ = false; // a layout for arrived pictures waits for the next turn
    std::string notice_;
    PageWork work_;
    bool words_ = false; // the page is shown as its words
    bool laidOut_ = false; // at width_ and height_
    std::optional<HtmlBounds::Fallback> fallback_; // and why
    std::string title_;
    double width_ = 320;
    double height_ = 480;
    std::map<litehtml::uint_ptr, Font> fonts_;
    litehtml::uint_ptr nextFont_ = 1;
    std::vector<litehtml::position> clips_;
    bool tappedLink_ = false;
    litehtml::document::ptr document_; // last: goes first, while fonts still exist
};

HtmlPage::HtmlPage(
    const std::string& html, std::string baseURL, Hooks hooks, SuppliedPictures supplied, Options options)
    : container_(std::make_shared<Container>(
        URLEncoding::isWebAddress(baseURL) || PageFolder::isFileAddress(baseURL) ? std::move(baseURL)
                                                                                 : std::string(),
        std::move(hooks), std::move(options)))
{
    if (container_->fetchesPictures())
        container_->startPictures(nullptr, std::move(supplied));
    container_->open(html);
}

void HtmlPage::measureOnThisThread()
{
    if (ownContext)
        return;
    PangoFontMap* map = pango_cairo_font_map_new();
    if (FcConfig* config = FontConfiguration::current(); config && PANGO_IS_FC_FONT_MAP(map))
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    ownContext = TextLayoutState::newContext(map, PANGO_DIRECTION_LTR);
}

void HtmlPage::startPictures(const HtmlPage* previous, SuppliedPictures supplied)
{
    container_->startPictures(previous ? previous->container_->pictures() : nullptr, std::move(supplied));
}

std::map<std::string, ImagePtr> HtmlPage::picturesInHand() const
{
    return container_->picturesInHand();
}

int HtmlPage::picturesToShow() const
{
    return container_->picturesToShow();
}

const std::string& HtmlPage::notice() const
{
    return container_->notice();
}

std::optional<HtmlBounds::Fallback> HtmlPage::fallback() const
{
    return container_->fallback();
}

void HtmlPage::judgeTaps()
{
    container_->judgeTaps();
}

long HtmlPage::mostWork() const
{
    return container_->mostWork();
}

long HtmlPage::mostTapWork() const
{
    return container_->mostTapWork();
}

long HtmlPage::worstTapWork() const
{
    return container_->worstTapWork();
}

int HtmlPage::picturesRefused() const
{
    return container_->picturesRefused();
}

std::size_t HtmlPage::pictureBytes() const
{
    return container_->pictureBytes();
}

HtmlPage::Nesting HtmlPage::nesting() const
{
    return container_->nesting();
}

HtmlPage::~HtmlPage() = default;

const std::string& HtmlPage::title() const
{
    return container_->title();
}

double HtmlPage::layout(double width, double height)
{
    return container_->layout(width, height);
}

std::string HtmlPage::text() const
{
    return container_->text();
}

Size HtmlPage::size() const
{
    return container_->size();
}

void HtmlPage::draw(cairo_t* cr, const Rect& clip) const
{
    container_->draw(cr, clip);
}

bool HtmlPage::tap(Point point)
{
    return container_->tap(point);
}

int HtmlPage::picturesPending() const
{
    return container_->pending();
}

ImagePtr HtmlPage::picture(const std::string& url) const
{
    return container_->picture(url);
}

std::string HtmlPage::resolve(const std::string& url) const
{
    return container_->absolute(url, {});
}

std::vector<std::string> HtmlPage::lineWords(const std::string& text)
{
    std::vector<std::string> words;
    Container engine("", Hooks{});
    splitLineWords(
        engine, text.c_str(), [&](const litehtml::tchar_t* w) { words.emplace_back(w); },
        [](const litehtml::tchar_t*) {});
    return words;
}

} // namespace platform
