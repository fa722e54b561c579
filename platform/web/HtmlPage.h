#pragma once
// One web page laid out and drawn by litehtml: this is its drawing container
// (fonts on pango with the project's face, pictures through Image, cairo
// drawing). Pictures are fetched over HTTP (http and https); a page with a
// file base address also shows the files of that address's own folder, and no
// other file (PageFolder). A link the reader taps goes to the owner, which
// decides whether to follow it. Scripts are never run.
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/web/HtmlBounds.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace platform {

struct HtmlPageOptions {
    // The page as its words alone, under the notice of why: a page the
    // renderer process could not show within its limits (PageRenderer).
    std::optional<HtmlBounds::Fallback> asWords;
    // Pictures are fetched, read and decoded as the page asks for them, and
    // the page is laid out again on the main loop once they arrived. Without,
    // the page is built with `pictures` alone and notes the others it asks
    // for (HtmlPage::startPictures gets them): a page built and laid out off
    // the main loop (PageBuilder), or in the renderer process (it has no
    // network, and pictures are no work of the engine's).
    bool fetchPictures = true;
    // The pictures a page built again is built with, by the key it uses.
    std::map<std::string, ImagePtr> pictures;
    // The screen's size, for media queries (Screen is the main thread's).
    std::optional<Size> screen;
    // Asked now and then as the page is built and laid out: true stops the
    // work early (nobody waits for the page any more); it is then its words.
    std::function<bool()> abandoned;
};

class HtmlPage {
public:
    struct Hooks {
        // A link was tapped: its address, resolved against the page's.
        std::function<void(const std::string& url)> linkTapped;
        // Pictures arrived (or failed) and the page was laid out again: once a
        // turn of the main loop, however many arrived in it.
        std::function<void()> changed;
        // A page built without fetchPictures: a picture it asked for arrived
        // (`image`: a picture, not a failure); the owner builds the page again
        // with it (picturesInHand, picturesToShow).
        std::function<void(bool image)> picturesArrived;
    };

    // Pictures the owner already holds, by address: shown without a fetch.
    using SuppliedPictures = std::map<std::string, std::vector<std::uint8_t>>;

    using Options = HtmlPageOptions;
    // The most text a page shown as its words keeps (blanks run together):
    // each word, and each Chinese character, is an element the engine measures.
    static constexpr std::size_t kMaxWordsBytes = 16 * 1024;
    // The largest font size handed to pango (browsers stop at about this too;
    // pango's sizes overflow past a few million).
    static constexpr int kMaxFontSize = 10000;
    // Text of a larger font size is drawn at this size and its pixels enlarged:
    // what cairo keeps of a glyph grows with the square of its size (a colour
    // emoji at 48 px, drawn at the program's scale of 2, is 36 KB).
    static constexpr int kLargestDrawnFontSize = 48;

    // Pages are built and laid out on the main thread, unless a thread that
    // builds them calls this first: it then measures text with a font map of
    // its own (pango's are for one thread each). A page so built is handed
    // over, and from then on drawn and tapped on the main thread alone.
    static void measureOnThisThread();

    // Parses `html` within HtmlBounds; relative addresses resolve against `baseURL` (an http,
    // https or file address, or "" for none: then only absolute web addresses load). A NUL
    // character reads as U+FFFD, as browsers read it.
    HtmlPage(const std::string& html, std::string baseURL, Hooks hooks, SuppliedPictures supplied = {},
        Options options = {});
    ~HtmlPage();
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    // The notice shown at the top when the page was too deep or too large to
    // show whole (HtmlBounds), or took more work than a page may (PageWork) and
    // is shown as its words; "" when it shows as it came.
    const std::string& notice() const;
    // Why the page is shown as its words alone; none when it shows as built.
    std::optional<HtmlBounds::Fallback> fallback() const;
    // The most work (PageWork units) one step of the page took (building, a
    // layout, a drawing): within PageWork::kMaxUnits, else the page is its words.
    long mostWork() const;
    // The most one tap took: within a judged page's worstTapWork(), and at
    // most PageWork::kMaxUnits, else the page is its words.
    long mostTapWork() const;
    // The most a tap anywhere on the page can take, as judgeTaps found it (0 before).
    long worstTapWork() const;
    // Where the page's text may break a line: the words of `text` in order,
    // split at blanks, at every zero-width space and as the engine splits text,
    // a closing mark joined to the word before it and an opening mark to the
    // word after it, so that no line starts with "。" or ends with "“".
    static std::vector<std::string> lineWords(const std::string& text);
    // The text of <title>, "" without one.
    const std::string& title() const;
    // The page's words as one text (markup and scripts left out).
    std::string text() const;
    // Lays the page out for a viewport `width` points wide (and `height` high,
    // for media queries and percentages); returns the page's height.
    double layout(double width, double height);
    Size size() const;
    // Draws the part of the page inside `clip` (page coordinates).
    void draw(cairo_t* cr, const Rect& clip) const;
    // A tap at `point` (page coordinates); true when it hit a link. Its four
    // changes of state (over, down, up, leave) are one step of the page's work.
    bool tap(Point point);
    // Judges what a tap anywhere on the page can take (PageWork::judgeTaps:
    // what each of a tap's changes looks at, and the dearest restyle any tap
    // makes), as the renderer process judges every page: a page whose worst
    // tap is over PageWork::kMaxTapUnits is its words from then on, so that no
    // tap turns a page shown as built into its words.
    void judgeTaps();
    // How deep the engine's own tree nests: elements in elements, and table
    // boxes in table boxes (its layout work doubles with each); within
    // HtmlBounds::kMaxBuiltDepth and kMaxTableDepth for every page.
    struct Nesting {
        int depth = 0;
        int tables = 0;
        long elements = 0; // elements and words the engine built
    };
    Nesting nesting() const;
    // A page built without fetchPictures, now on the main thread: gets the
    // pictures it asked for, going on with those of `previous` (the page of
    // the same load whose place it takes: what arrived, and what is on its
    // way), else with `supplied`.
    void startPictures(const HtmlPage* previous, SuppliedPictures supplied = {});
    // The pictures of the page's load in hand, by key (nullptr: on its way,
    // or failed): what the page built again in its place is built with.
    std::map<std::string, ImagePtr> picturesInHand() const;
    // Pictures that arrived for a page built without them.
    int picturesToShow() const;
    // Pictures asked for and not arrived yet (downloading or decoding:
    // pictures are decoded off the main loop), or arrived and not yet in a
    // page built without fetchPictures.
    int picturesPending() const;
    // Pictures refused before decoding, because the page's pictures together
    // would take more than HtmlBounds::kMaxPagePictureBytes.
    int picturesRefused() const;
    // The decoded bytes of the page's pictures (arrived, or decoding).
    std::size_t pictureBytes() const;

    // The picture for an address as the page uses it (nullptr when none yet).
    ImagePtr picture(const std::string& url) const;
    // Resolves `url` against the page's address; "" when the result is no web address.
    std::string resolve(const std::string& url) const;

private:
    class Container;
    class Pictures;
    std::shared_ptr<Container> container_;
};

} // namespace platform
