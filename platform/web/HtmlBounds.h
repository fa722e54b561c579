#pragma once
// What a page may hand the page engine. litehtml recurses through its element
// tree (building, styling, layout, drawing, tearing down), so a page nested tens
// of thousands deep overflows the stack; and its layout cost grows faster than
// the page (a table of 4,000 × 50 cells takes seconds and hundreds of MB). Before
// a page reaches the engine, tags nested deeper than kMaxDepth (tables deeper
// than kMaxTableDepth) are left out
// (their text stays, in the deepest element kept), and the page is cut after
// kMaxItems elements and words; either way a notice at the top says so.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class HtmlBounds {
public:
    // Elements open at once, as the markup nests them (the engine adds a few:
    // html, body, a table's tbody).
    static constexpr int kMaxDepth = 128;
    // Tables inside tables: the engine lays out a table's cells more than once,
    // so the work doubles with every level.
    static constexpr int kMaxTableDepth = 6;
    // Elements plus what the engine makes of text (an element for every word,
    // blank and CJK ideograph; a run of blanks outside pre and textarea is kept
    // as one, as it shows), with the row groups and rows the parser adds to
    // tables, comments and end tags that close nothing. A class's score sheet
    // of 2,000 rows of 8 cells (about 38,000) or a notice of 30,000 Chinese
    // characters is within it.
    static constexpr long kMaxItems = 50000;
    // Attributes of one element; those after are left out (the parser compares
    // each attribute's name with all before it).
    static constexpr std::size_t kMaxAttributes = 32;
    // Cell spans are clamped as browsers clamp them: the engine makes a grid
    // cell for every column and row a cell spans.
    static constexpr long kMaxColspan = 1000;
    static constexpr long kMaxRowspan = 65534;
    // Grid cells of a page's tables together (each table's rows times its
    // widest row, the cells of rows above spanning down counted in): the engine
    // fills every row up to the widest, so one cell of colspan 100,000,000 took
    // 4 GB. A cell is narrowed to the columns left, and the page is cut where
    // none are.
    static constexpr long long kMaxTableCells = 50000;
    // What the engine may build: the markup is read here as the HTML parser reads
    // the common cases, but the parser ignores end tags that would cross a table
    // ("<table></td><tr><td>" nests one table in the next for ever), and a style
    // sheet can make any element a table. So the tree the engine built is
    // measured before its first layout (tables inside tables, elements inside
    // elements, with the few it adds itself), and a page over either bound is
    // shown as its text alone (plainPage).
    static constexpr int kMaxBuiltDepth = 2 * kMaxDepth;

    // What reading the selectors of a page's style sheets together may take
    // (characters read, each selector's length squared: its parts are copied
    // off one by one). A sheet that would go past it is left out, with the
    // flattened notice: "a } b } c } … {" reads its text as selectors once for
    // every '}' (3.6 KB of it took seconds, and as many sheets each just within
    // a bound of its own took seconds for every 100 KB of page). Ordinary
    // sheets take a few hundred thousand.
    static constexpr double kMaxSelectorWork = 16e6;
    // What the decoded pictures of one page may take together (4 bytes a
    // pixel): two pictures of the whole pixel budget, or many smaller ones. A
    // picture whose declared size would go past it is not decoded.
    static constexpr std::size_t kMaxPagePictureBytes = std::size_t(2 * 4 * 16LL * 1024 * 1024);

    // The most of a page that is read at all: a longer page is cut where it
    // enters the web view (enteringBytes), on a character's start, before it is
    // copied, kept or sent to the renderer, and shows the cut notice. Far more
    // than kMaxItems elements and words of any page take.
    static constexpr std::size_t kMaxPageBytes = std::size_t(4) << 20;
    // How many of the bytes of `html` a page keeps: all, or kMaxPageBytes at
    // most, cut at a character's start.
    static std::size_t enteringBytes(std::string_view html);

    static constexpr const char* kFlattenedNotice = "此页面层次过深，部分排版已简化。";
    static constexpr const char* kCutNotice = "此页面内容过多，只显示了前面的部分。";
    // A page shown as its words alone says why: its work (or its taps') went
    // past what a page may take, it took the renderer past its processor time
    // (or the renderer hung on it), or it could not be read (the engine
    // refused it, or the renderer is missing or ended for no limit), or the
    // renderer hung page after page and rests a while.
    static constexpr const char* kTooMuchNotice = "此页面内容过多，只显示了其中的文字。";
    static constexpr const char* kTooSlowNotice = "此页面显示用时过长，只显示了其中的文字。";
    static constexpr const char* kUnreadableNotice = "此页面无法正常显示，只显示了其中的文字。";
    static constexpr const char* kRestingNotice = "页面显示接连无响应，暂时只显示其中的文字。";
    enum class Fallback { TooDeep, TooMuch, TooSlow, Unreadable, Resting };
    static const char* noticeFor(Fallback why);

    struct Result {
        std::string html;
        std::string notice; // "" when the page is handed over as it is
    };
    static Result apply(const std::string& html);
    // The words of markup: tags, comments, scripts and style sheets left out
    // (character references stay as written).
    static std::string words(const std::string& html);
    // A page of `text` alone (escaped), under the notice of why.
    static Result plainPage(const std::string& text, Fallback why = Fallback::TooDeep);
};

} // namespace platform
