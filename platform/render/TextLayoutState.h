#pragma once
// Internal to the text layout: one pango layout of a range of attributed text,
// shared by the lines and frames made from it. Include only from .cpp files.
#include "platform/render/AttributedText.h"
#include "platform/render/TextClusters.h"
#include "platform/render/TextFrame.h"
#include "platform/render/TextLine.h"

#include <pango/pangocairo.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

struct TextLayoutOptions {
    double width = TextSize::kUnbounded; // wrap width; unbounded does not wrap
    double height = TextSize::kUnbounded; // only with truncation: the height to fit
    int maxLines = 0; // only with truncation: lines to keep (0 none)
    bool singleLine = false; // keep line ends inside the line
    std::optional<ParagraphStyle::LineBreak> lineBreakMode; // overrides the paragraph's
    // A piece of a longer text (TextPieces): the text goes on after the range, so
    // its last line ends no paragraph.
    bool continues = false;
    // A measure that shows only the lines within `height`: the pieces of a long
    // text stop there (without truncation the height does not change a line).
    bool stopsAtHeight = false;
    // The direction of the paragraph a piece starts inside, as its start gave it
    // (neutral: each paragraph's own first letters decide).
    PangoDirection direction = PANGO_DIRECTION_NEUTRAL;
    // The range is one line already cut (a line of a run without breaks): pango
    // takes no break inside it, so it searches for none.
    bool unbroken = false;
    // A piece of a longer text that starts inside a run without breaks, after the
    // run's cut lines (TextPieces.h): the run's rest, up to this index, takes no
    // break (laid out from inside the run, pango would find breaks its start hides,
    // as after the "," of "1,234,567").
    std::size_t unbrokenTo = 0;

    bool operator==(const TextLayoutOptions&) const = default;
};

struct TextLayoutState {
    PangoLayout* layout = nullptr;
    std::string utf8;
    std::vector<int> unitToByte; // local unit -> byte, one past the end included
    std::size_t base = 0; // index of the first character in the whole text
    std::vector<AttributedText::Run> runs; // local ranges
    std::vector<int> runStarts; // the byte where each run starts
    std::vector<PangoLayoutLine*> lines; // the layout's lines, so a line is found at once
    bool truncates = false; // ellipsized to a height or a number of lines
    bool flushLeft = false; // lines start at the left edge (not centred, right-aligned or justified)

    TextLayoutState() = default;
    TextLayoutState(const TextLayoutState&) = delete;
    TextLayoutState& operator=(const TextLayoutState&) = delete;
    ~TextLayoutState();

    static std::shared_ptr<TextLayoutState> make(
        const AttributedText& text, TextSpan range, const TextLayoutOptions& options);
    // The shared context: 72 dots per inch (one pango pixel is one point), unhinted
    // metrics; one whose base direction is right to left for pieces of such paragraphs.
    static PangoContext* context(PangoDirection direction = PANGO_DIRECTION_LTR);
    // A new context with those settings on `map` (the caller owns it).
    static PangoContext* newContext(PangoFontMap* map, PangoDirection base);
    static PangoFontDescription* fontDescription(const TextFont& font);
    // What this thread has handed pango so far: layouts made, and the UTF-16 units
    // of those it was to break into lines at a width (its search for breaks goes
    // over them; a cut line or an unwrapped text is no such search).
    struct Tally {
        std::size_t layouts = 0;
        std::size_t unitsWrapped = 0;
    };
    static Tally tally();
    // A bound on the layouts this thread makes while the bound stands, for a
    // check that must see a layout that would not end as a failure, not as a
    // program that hangs: past it, make() throws TooManyLayouts. A layout given
    // again from those kept (countReused) counts as one made. Bounds nest (the
    // tighter one holds).
    class LayoutBound {
    public:
        explicit LayoutBound(std::size_t layouts);
        ~LayoutBound();
        LayoutBound(const LayoutBound&) = delete;
        LayoutBound& operator=(const LayoutBound&) = delete;

    private:
        std::size_t outer_;
    };
    static void countReused();
    struct TooManyLayouts : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    std::size_t byteToIndex(int byte) const; // global index
    // The byte where global index `index` lies, its end included; nothing outside
    // the text laid out (a line end that a line owns but that was left out of its
    // layout lies past it).
    std::optional<int> indexToByte(std::size_t index) const;
    int lineCount() const;
    PangoLayoutLine* lineAt(int index) const; // null outside the lines
    TextLine line(const std::shared_ptr<const TextLayoutState>& self, int index) const;

    struct LineBox {
        double x = 0; // left of the line's logical box
        double top = 0;
        double bottom = 0;
        double baseline = 0;
        double width = 0; // without trailing blanks
        std::size_t end = 0; // global index past the line (its line end included)
    };
    std::vector<LineBox> lineBoxes() const;
    // The run holding a byte.
    std::size_t runAtByte(int byte) const;
    // The glyphs of an item in their order, in stretches of one run each:
    // (run, first glyph, last glyph, x of the first from the item's start).
    void forEachStretch(const PangoGlyphItem& glyphItem,
        const std::function<void(std::size_t run, int first, int last, int before)>& stretch) const;
    // Draws line `index` with its baseline's left end at `origin`: each stretch in
    // its run's colour (the current source where it has none), underlined where asked.
    void drawLine(cairo_t* cr, int index, TextPoint origin) const;
    TextLine makeLine(
        const std::shared_ptr<const TextLayoutState>& self, int index, const LineBox& box) const;
    // The glyph clusters of `line` (TextClusters.h).
    static std::vector<TextCluster> clustersOf(const TextLine& line);
};

} // namespace platform
