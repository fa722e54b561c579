#include "platform/render/TextLayoutState.h"

#include "platform/render/FontConfiguration.h"
#include "platform/render/LineMarks.h"
#include "platform/render/TextJustification.h"
#include "platform/render/TextUtf.h"
#include "platform/render/UnbrokenRuns.h"

#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace platform {

namespace {

constexpr const char* kFamily = "WenQuanYi Micro Hei";

int units(double points)
{
    return int(std::lround(points * PANGO_SCALE));
}

double points(int units)
{
    return double(units) / PANGO_SCALE;
}

bool unbounded(double v)
{
    return !(v < TextSize::kUnbounded / 2);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

void addAttribute(PangoAttrList* list, PangoAttribute* attr, int start, int end)
{
    attr->start_index = guint(start);
    attr->end_index = guint(end);
    pango_attr_list_insert(list, attr);
}

TextRect unite(const TextRect& a, const TextRect& b)
{
    if (a.width <= 0 || a.height <= 0)
        return b;
    if (b.width <= 0 || b.height <= 0)
        return a;
    const double x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.width, b.x + b.width) - x, std::max(a.y + a.height, b.y + b.height) - y};
}

// Pango splits runs by script and font as well; pieces alike in attributes join
// again, except inline boxes, which stay one run each so that each finds its picture.
void appendRun(std::vector<GlyphRun>& runs, GlyphRun run)
{
    if (!runs.empty()) {
        GlyphRun& last = runs.back();
        if (!last.attributes.runDelegate && !run.attributes.runDelegate && last.attributes == run.attributes
            && last.stringRange.end() == run.stringRange.location
            && std::abs(last.x + last.width - run.x) < 1e-6) {
            last.stringRange.length += run.stringRange.length;
            last.width += run.width;
            last.ascent = std::max(last.ascent, run.ascent);
            last.descent = std::max(last.descent, run.descent);
            last.imageBounds = unite(last.imageBounds, run.imageBounds);
            return;
        }
    }
    runs.push_back(std::move(run));
}

} // namespace

// Fontconfig keeps its caches of fonts and patterns to the end of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

PangoFontMap* newFontMap()
{
    FcConfig* config = FontConfiguration::current();
    PangoFontMap* map = pango_cairo_font_map_new();
    if (config && PANGO_IS_FC_FONT_MAP(map))
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    return map;
}

} // namespace

PangoContext* TextLayoutState::context(PangoDirection direction)
{
    static PangoFontMap* map = newFontMap();
    const auto make = [](PangoDirection base) { return newContext(map, base); };
    static PangoContext* leftToRight = make(PANGO_DIRECTION_LTR);
    if (direction != PANGO_DIRECTION_RTL)
        return leftToRight;
    static PangoContext* rightToLeft = make(PANGO_DIRECTION_RTL);
    return rightToLeft;
}

PangoContext* TextLayoutState::newContext(PangoFontMap* map, PangoDirection base)
{
    PangoContext* ctx = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(ctx, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(ctx, 72);
    pango_context_set_round_glyph_positions(ctx, FALSE);
    pango_context_set_language(ctx, pango_language_from_string("zh-cn"));
    pango_context_set_base_dir(ctx, base);
    return ctx;
}

PangoFontDescription* TextLayoutState::fontDescription(const TextFont& font)
{
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, kFamily);
    pango_font_description_set_weight(desc, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(desc, std::max(1.0, font.pointSize()) * PANGO_SCALE);
    return desc;
}

namespace {

thread_local TextLayoutState::Tally layoutTally;
// Layouts made or given again, and the count past which they throw (LayoutBound).
thread_local std::size_t layoutsCounted = 0;
thread_local std::size_t layoutLimit = std::numeric_limits<std::size_t>::max();

void countLayout()
{
    if (layoutsCounted >= layoutLimit)
        throw TextLayoutState::TooManyLayouts("more layouts than the bound allows");
    ++layoutsCounted;
}

} // namespace

TextLayoutState::Tally TextLayoutState::tally()
{
    return layoutTally;
}

TextLayoutState::LayoutBound::LayoutBound(std::size_t layouts) : outer_(layoutLimit)
{
    const std::size_t room = std::numeric_limits<std::size_t>::max() - layoutsCounted;
    layoutLimit = std::min(outer_, layoutsCounted + std::min(layouts, room));
}

TextLayoutState::LayoutBound::~LayoutBound()
{
    layoutLimit = outer_;
}

void TextLayoutState::countReused()
{
    countLayout();
}

TextLayoutState::~TextLayoutState()
{
    if (layout)
        g_object_unref(layout);
}

namespace {

bool isBlankOrLineEnd(gunichar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

// The byte of the character before `at` (not before `floor`).
int previousChar(const std::string& utf8, int at, int floor)
{
    if (at <= floor)
        return floor;
    return int(g_utf8_find_prev_char(utf8.c_str() + floor, utf8.c_str() + at) - utf8.c_str());
}

int nextChar(const std::string& utf8, int at)
{
    return int(g_utf8_next_char(utf8.c_str() + at) - utf8.c_str());
}

gunichar charAt(const std::string& utf8, int at)
{
    return g_utf8_get_char(utf8.c_str() + at);
}

// A picture's placeholder (an inline box) is no mark, whatever character holds its place.
bool isMarkAt(const TextLayoutState& state, int byte, bool (*isMark)(char32_t))
{
    return isMark(charAt(state.utf8, byte)) && !state.runs.empty()
        && !state.runs[state.runAtByte(byte)].attributes.runDelegate;
}

// Marks kept together with their text: "。」" or "！”" closes a sentence, a longer
// run of marks is no sentence's end, and gluing it whole would make a piece that
// no line holds.
constexpr int kMarksKeptTogether = 3;

// Whether `line` starts where the line before wrapped: not a paragraph's first
// line, nor one after a line end inside the paragraph (a line separator, VT, FF,
// NEL: the text's own line ends). Keeping such a break with the character after
// it ("\u0085”") is no break pango can take away: at a width under one
// character it failed an assertion and ended the process.
bool wrapsFrom(const TextLayoutState& state, PangoLayoutLine* before, PangoLayoutLine* line)
{
    if (line->is_paragraph_start)
        return false;
    const int beforeEnd = before->start_index + before->length;
    return beforeEnd <= before->start_index
        || !UnbrokenRuns::forcesLineBreak(
            charAt(state.utf8, previousChar(state.utf8, beforeEnd, before->start_index)));
}

// The range to keep unbroken when the wrap between `before` and `line` parts a
// mark from its text: a line that starts with a closing mark (it goes with the
// character before) or one that ends with an opening mark (it goes with the
// character after). `last` is the line before's last character, blanks at the wrap left out.
std::optional<std::pair<int, int>> markFault(
    const TextLayoutState& state, PangoLayoutLine* before, PangoLayoutLine* line, int last)
{
    const std::string& utf8 = state.utf8;
    const int beforeStart = before->start_index;
    const int start = line->start_index;
    const int end = start + line->length;
    if (isMarkAt(state, start, isClosingMark)) {
        int through = start;
        for (int marks = 1; marks < kMarksKeptTogether && nextChar(utf8, through) < end
             && isMarkAt(state, nextChar(utf8, through), isClosingMark);
             ++marks)
            through = nextChar(utf8, through);
        return std::pair(last, nextChar(utf8, through));
    }
    if (isMarkAt(state, last, isOpeningMark)) {
        int from = last;
        for (int marks = 1; marks < kMarksKeptTogether && from > beforeStart
             && isMarkAt(state, previousChar(utf8, from, beforeStart), isOpeningMark);
             ++marks)
            from = previousChar(utf8, from, beforeStart);
        return std::pair(from, nextChar(utf8, start));
    }
    return std::nullopt;
}

// The range to keep unbroken when `line`, the last line of a wrapped paragraph,
// shows one character alone: that character, or it and its closing marks ("鞋。",
// "合！”"). The line takes the character before along, so two characters at least
// stand there; two characters at least stay behind on the line before.
std::optional<std::pair<int, int>> loneLastLineFault(
    const TextLayoutState& state, PangoLayoutLine* before, PangoLayoutLine* line, int last)
{
    const std::string& utf8 = state.utf8;
    const int start = line->start_index;
    int shownEnd = start + line->length;
    while (shownEnd > start && isBlankOrLineEnd(charAt(utf8, previousChar(utf8, shownEnd, start))))
        shownEnd = previousChar(utf8, shownEnd, start);
    if (shownEnd <= start || isBlankOrLineEnd(charAt(utf8, start)))
        return std::nullopt;
    int marksFrom = nextChar(utf8, start);
    int marks = 0;
    while (marksFrom < shownEnd && marks < kMarksKeptTogether && isMarkAt(state, marksFrom, isClosingMark)) {
        marksFrom = nextChar(utf8, marksFrom);
        ++marks;
    }
    const bool oneCharacter = marksFrom == shownEnd;
    const bool roomBefore = last > before->start_index;
    if (!oneCharacter || !roomBefore)
        return std::nullopt;
    return std::pair(last, shownEnd);
}

// The byte ranges whose inner breaks the lines as laid out should not have taken
// (markFault, loneLastLineFault). Lines are judged where they wrapped, not at
// line ends of the text. The last line ends a paragraph only when
// `lastLineEndsParagraph` (an ellipsized layout's last line, or that of a piece
// of a longer text, ends none).
std::vector<std::pair<int, int>> breakFaults(
    const TextLayoutState& state, bool lastLineEndsParagraph, const std::vector<int>& cutLineStarts)
{
    const std::vector<PangoLayoutLine*>& lines = state.lines;
    const std::string& utf8 = state.utf8;
    std::vector<std::pair<int, int>> faults;
    int attrCount = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(state.layout, &attrCount);
    // Wrapping at characters, every character boundary is a break: none is forced.
    const bool wordWrap = pango_layout_get_wrap(state.layout) == PANGO_WRAP_WORD_CHAR;
    long character = 0; // the character offset of the line's start
    int counted = 0; // the byte `character` counts up to
    for (std::size_t i = 1; i < lines.size(); ++i) {
        PangoLayoutLine* before = lines[i - 1];
        PangoLayoutLine* line = lines[i];
        if (!wrapsFrom(state, before, line) || line->length <= 0 || before->length <= 0)
            continue;
        // A line of a run without breaks wider than the line is where the run's cut put it.
        if (std::binary_search(cutLineStarts.begin(), cutLineStarts.end(), line->start_index))
            continue;
        character += TextUtf::codePoints(utf8.c_str() + counted, line->start_index - counted);
        counted = line->start_index;
        // A word longer than the line is cut where it reaches the edge, whatever
        // stands there: gluing a mark to its text only moves that cut to the
        // next character, which may be a mark as well ("[[[[…", "(#(#…"), and
        // cost a layout of the text for each move.
        const bool forced = wordWrap && character < attrCount && !attrs[character].is_line_break;
        const int beforeStart = before->start_index;
        // The last character of the line before, blanks at the wrap left out.
        int last = previousChar(utf8, line->start_index, beforeStart);
        while (last > beforeStart && isBlankOrLineEnd(charAt(utf8, last)))
            last = previousChar(utf8, last, beforeStart);
        if (auto fault = forced ? std::nullopt : markFault(state, before, line, last)) {
            faults.push_back(*fault);
            continue;
        }
        const bool paragraphEnds
            = i + 1 == lines.size() ? lastLineEndsParagraph : lines[i + 1]->is_paragraph_start;
        if (!paragraphEnds)
            continue;
        if (auto fault = loneLastLineFault(state, before, line, last))
            faults.push_back(*fault);
    }
    return faults;
}

// Pango lets no blank hang past a line's end: a run of blanks wider than the
// room left is split at the wrap and the next line starts with the rest, drawn
// as an indent. The byte ranges of such runs, from the last blank the line
// above kept (when it kept one) to the end of the run: laid out again with no
// width and no break inside, the whole run ends the line above, which it leaves
// no wider than it was.
std::vector<std::pair<int, int>> blanksSplitAtWraps(const TextLayoutState& state)
{
    const std::vector<PangoLayoutLine*>& lines = state.lines;
    const std::string& utf8 = state.utf8;
    // A blank that holds a picture's place (an emoticon's inline box) draws the
    // picture: it takes its width and wraps like any character.
    const auto blankAt = [&state, &utf8](int byte) {
        return isBlank(utf8[std::size_t(byte)])
            && (state.runs.empty() || !state.runs[state.runAtByte(byte)].attributes.runDelegate);
    };
    std::vector<std::pair<int, int>> runs;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        PangoLayoutLine* line = lines[i];
        const int start = line->start_index;
        const int end = start + line->length;
        if (!wrapsFrom(state, lines[i - 1], line) || line->length <= 0 || !blankAt(start))
            continue;
        int runEnd = start;
        while (runEnd < end && blankAt(runEnd))
            ++runEnd;
        const int kept = previousChar(utf8, start, lines[i - 1]->start_index);
        runs.emplace_back(kept < start && blankAt(kept) ? kept : start, runEnd);
    }
    return runs;
}

// A run of blanks that ends a line of the text: before a line end, or at the
// text's end when that ends the text's last line. `paragraph` is where the
// text's line that it ends starts.
struct EndBlanks {
    int paragraph = 0;
    int from = 0;
    int to = 0;
};

// Pango lets blanks hang past the line's edge where a line wraps, but makes
// those before a line end fit: a line that fits to its last letter wrapped a
// word early ("See you / tomorrow " at the width of "See you tomorrow"), and
// sixty of them took lines of their own, so a text measured by its lines'
// widths (blanks at their ends hanging) did not keep its lines at that width.
// The runs of such blanks in a line of the text that wraps: in one that does
// not, letting them hang changes nothing (and a caret after them keeps moving
// as they are typed).
std::vector<EndBlanks> blanksBeforeLineEnds(const TextLayoutState& state, bool textEndEndsLine)
{
    const std::vector<PangoLayoutLine*>& lines = state.lines;
    const std::string& utf8 = state.utf8;
    const int size = int(utf8.size());
    const auto blankAt = [&state, &utf8](int byte) {
        return isBlank(utf8[std::size_t(byte)])
            && (state.runs.empty() || !state.runs[state.runAtByte(byte)].attributes.runDelegate);
    };
    // The index of the layout's line holding `byte`.
    const auto lineOf = [&lines](int byte) {
        auto after = std::upper_bound(lines.begin(), lines.end(), byte,
            [](int at, const PangoLayoutLine* line) { return at < line->start_index; });
        return std::size_t(std::max<std::ptrdiff_t>(0, std::prev(after) - lines.begin()));
    };
    std::vector<EndBlanks> runs;
    int paragraph = 0;
    for (int at = 0; at <= size && !lines.empty();) {
        const bool textEnd = at == size;
        const gunichar c = textEnd ? 0 : charAt(utf8, at);
        const bool lineEnd = c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
        if (lineEnd || (textEnd && textEndEndsLine)) {
            int from = at;
            while (from > paragraph && blankAt(from - 1))
                --from;
            if (from < at) {
                const std::size_t first = lineOf(from);
                const bool wrapped = first > 0 && wrapsFrom(state, lines[first - 1], lines[first]);
                if (wrapped || lineOf(at - 1) != first)
                    runs.push_back({paragraph, from, at});
            }
        }
        if (textEnd)
            break;
        at = nextChar(utf8, at);
        if (lineEnd)
            paragraph = at;
    }
    return runs;
}

// A run without breaks wider than the line is cut where UnbrokenRuns cuts it,
// whether laid out in one layout or in pieces: each of its full lines is kept
// unbroken (pango's breaks inside are taken away), so pango can wrap it only at
// the cuts, and finds them without trying each character. Returns the bytes
// where the run's lines start, in order: such a run starts a line of its own,
// whatever mark it starts with (its first line is full).
std::vector<int> keepRunsAtTheirCuts(const AttributedText& text, TextSpan range, const TextLayoutState& state,
    const TextLayoutOptions& options, PangoAttrList* list)
{
    std::vector<int> starts;
    const std::vector<TextSpan> runs = UnbrokenRuns::longRuns(text, range.location, range.end());
    if (runs.empty())
        return starts;
    const std::vector<PangoDirection> directions
        = UnbrokenRuns::paragraphDirections(text, range.location, runs, options.direction,
            options.direction == PANGO_DIRECTION_RTL ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
    const auto byte = [&](std::size_t index) { return state.unitToByte[index - range.location]; };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TextSpan run = runs[i];
        if (directions[i] == PANGO_DIRECTION_RTL || run.end() <= options.unbrokenTo)
            continue;
        bool atTextEnd = false;
        const bool endsParagraph
            = UnbrokenRuns::paragraphEndsAt(text.utf16(), run.end(), range.end(), &atTextEnd)
            && !(atTextEnd && options.continues);
        const UnbrokenRuns::Cuts cut = UnbrokenRuns::cuts(
            text, run.location, run.end(), options.width, PANGO_DIRECTION_LTR, endsParagraph);
        const std::vector<std::size_t>& cuts = cut.ends;
        if (!cuts.empty())
            starts.push_back(byte(run.location));
        std::size_t from = run.location;
        for (const std::size_t to : cuts) {
            addAttribute(list, pango_attr_allow_breaks_new(FALSE), byte(from), byte(to));
            starts.push_back(byte(to));
            from = to;
        }
        // The last cut is also made a break between words, one pango may go back
        // to: it takes a break between characters only in the stretch of one
        // script and font that overflows, so a rest "bc”" whose "”" closes a
        // Chinese "“" before (a stretch of its own) overflowed the line instead.
        // The first cut stays a break between characters: as a break between
        // words, a blank before the run would take its first line along.
        if (cuts.size() >= 2)
            addAttribute(list, pango_attr_word_new(), byte(from), byte(run.end()));
        // A cut inside a character wider than the line is no break pango knows
        // of (none parts a cluster): a word starting there makes it one.
        for (std::size_t k = 0; k < cuts.size(); ++k) {
            const std::size_t at = cuts[k];
            if (!std::binary_search(cut.insideCharacters.begin(), cut.insideCharacters.end(), at)
                || (k + 1 == cuts.size() && cuts.size() >= 2))
                continue;
            addAttribute(
                list, pango_attr_word_new(), byte(at), byte(k + 1 < cuts.size() ? cuts[k + 1] : run.end()));
        }
        // The rest is the paragraph's last line (the cuts chose where it starts, so
        // that no character stands alone there): pango breaks it no more.
        if (!cuts.empty() && endsParagraph && cut.through == run.end())
            addAttribute(list, pango_attr_allow_breaks_new(FALSE), byte(from), byte(run.end()));
    }
    return starts;
}

// A piece that starts inside a paragraph: pango, not seeing the text before it,
// finds breaks there that the whole text has not (after the "," of "1,234" cut
// before the ","). Each such break is taken away.
void keepBreaksOfTheWholeText(
    const AttributedText& text, TextSpan range, const TextLayoutState& state, PangoAttrList* list)
{
    const std::vector<PangoLogAttr> whole = UnbrokenRuns::breaks(text, range.location, range.end());
    std::vector<PangoLogAttr> own(whole.size());
    pango_get_log_attrs(state.utf8.data(), int(state.utf8.size()), -1, pango_language_from_string("zh-cn"),
        own.data(), int(own.size()));
    const char* const utf8 = state.utf8.c_str();
    const char* previous = utf8;
    const char* at = utf8;
    for (std::size_t c = 1; c + 1 < own.size(); ++c) {
        at = g_utf8_next_char(at);
        if (own[c].is_line_break && !whole[c].is_line_break)
            addAttribute(list, pango_attr_allow_breaks_new(FALSE), int(previous - utf8),
                int(g_utf8_next_char(at) - utf8));
        previous = at;
    }
}

// Pango takes a break between words inside a character where its two rules
// differ (UnbrokenRuns::mayJoin: after a blank before a mark or a joiner),
// and at a line too narrow for that character asserts, ending the program.
// Each such break is taken away beforehand, as the pieces' breaks take it
// away (UnbrokenRuns::breaks); a text without such a pair reaches pango as before.
void keepCharactersWhole(const TextLayoutState& state, PangoAttrList* list)
{
    const std::string& utf8 = state.utf8;
    bool joins = false;
    gunichar before = 0;
    for (const char* at = utf8.c_str(); at < utf8.c_str() + utf8.size() && !joins; at = g_utf8_next_char(at)) {
        const gunichar here = g_utf8_get_char(at);
        joins = before && UnbrokenRuns::mayJoin(before, here);
        before = here;
    }
    if (!joins)
        return;
    const long characters = g_utf8_strlen(utf8.data(), long(utf8.size()));
    std::vector<PangoLogAttr> attrs(std::size_t(characters) + 1);
    pango_get_log_attrs(utf8.data(), int(utf8.size()), -1, pango_language_from_string("zh-cn"), attrs.data(),
        int(attrs.size()));
    const std::vector<int> taken = UnbrokenRuns::keepCharactersWhole(utf8, attrs.data(), attrs.size());
    const char* const text = utf8.c_str();
    const char* previous = text;
    const char* at = text;
    int c = 0;
    for (const int breakAt : taken) {
        for (; c < breakAt; ++c) {
            previous = at;
            at = g_utf8_next_char(at);
        }
        addAttribute(list, pango_attr_allow_breaks_new(FALSE), int(previous - text), int(g_utf8_next_char(at) - text));
    }
}

// Whether the line holding the byte before `end` ends at `end`, but for line
// ends of the text.
bool endsItsLine(const TextLayoutState& state, int end)
{
    const std::vector<PangoLayoutLine*>& lines = state.lines;
    auto after = std::upper_bound(lines.begin(), lines.end(), end - 1,
        [](int byte, const PangoLayoutLine* line) { return byte < line->start_index; });
    if (after == lines.begin())
        return true;
    const PangoLayoutLine* line = *std::prev(after);
    for (int at = end; at < line->start_index + line->length; at = nextChar(state.utf8, at))
        if (!isBlankOrLineEnd(charAt(state.utf8, at)) || isBlank(state.utf8[std::size_t(at)]))
            return false;
    return true;
}

// Pango was given U+0000 as TextUtf::kNulStandIn, which lays out as U+0000
// does (no font has either): its box shows the code of the character the text
// holds.
void showNulBoxes(const TextLayoutState& state, const std::u16string& units)
{
    if (units.find(u'\0') == std::u16string::npos)
        return;
    const PangoGlyph standIn = PANGO_GET_UNKNOWN_GLYPH(gunichar(TextUtf::kNulStandIn));
    for (PangoLayoutLine* line : state.lines)
        for (GSList* l = line->runs; l; l = l->next) {
            const auto* glyphItem = static_cast<PangoGlyphItem*>(l->data);
            PangoGlyphString* glyphs = glyphItem->glyphs;
            for (int g = 0; g < glyphs->num_glyphs; ++g) {
                if (glyphs->glyphs[g].glyph != standIn)
                    continue;
                const int byte = glyphItem->item->offset + glyphs->log_clusters[g];
                if (units[state.byteToIndex(byte) - state.base] == u'\0')
                    glyphs->glyphs[g].glyph = PANGO_GET_UNKNOWN_GLYPH(0);
            }
        }
}

std::vector<PangoLayoutLine*> linesOf(PangoLayout* layout)
{
    std::vector<PangoLayoutLine*> lines;
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next)
        lines.push_back(static_cast<PangoLayoutLine*>(l->data));
    return lines;
}

} // namespace

std::shared_ptr<TextLayoutState> TextLayoutState::make(
    const AttributedText& text, TextSpan range, const TextLayoutOptions& options)
{
    countLayout();
    auto state = std::make_shared<TextLayoutState>();
    AttributedText part = text.substring(range);
    state->base = range.location;
    state->runs = part.runs();
    state->utf8 = TextUtf::toLayoutUtf8(part.utf16(), state->unitToByte);
    // A piece that starts inside a paragraph keeps the paragraph's direction
    // (its own first letters might say otherwise).
    const bool rightToLeftPiece = options.direction == PANGO_DIRECTION_RTL;
    state->layout = pango_layout_new(context(rightToLeftPiece ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR));
    PangoLayout* layout = state->layout;
    if (options.direction != PANGO_DIRECTION_NEUTRAL)
        pango_layout_set_auto_dir(layout, FALSE);

    PangoFontDescription* defaultFont = fontDescription(TextFont::systemFont(12));
    pango_layout_set_font_description(layout, defaultFont);
    pango_font_description_free(defaultFont);

    PangoAttrList* list = pango_attr_list_new();
    // Pango gets only what shapes and breaks the text: fonts (one attribute across
    // runs that share one) and inline boxes. Colours and underlines are drawn from
    // the runs (TextLine::draw): pango would walk every such attribute again for
    // every run of every line, which made long texts of many links quadratic.
    const TextFont* spanFont = nullptr;
    int spanStart = 0, spanEnd = 0;
    auto flushFont = [&] {
        if (!spanFont || spanStart >= spanEnd)
            return;
        PangoFontDescription* desc = fontDescription(*spanFont);
        addAttribute(list, pango_attr_font_desc_new(desc), spanStart, spanEnd);
        pango_font_description_free(desc);
    };
    for (const auto& run : state->runs) {
        const int start = state->unitToByte[run.range.location];
        const int end = state->unitToByte[run.range.end()];
        state->runStarts.push_back(start);
        const TextStyle& a = run.attributes;
        if (a.font && spanFont && *a.font == *spanFont && start == spanEnd) {
            spanEnd = end;
        } else {
            flushFont();
            spanFont = a.font ? &*a.font : nullptr;
            spanStart = start;
            spanEnd = end;
        }
        if (a.runDelegate) {
            const RunDelegate& d = *a.runDelegate;
            PangoRectangle box{0, -units(d.ascent), units(d.width), units(d.ascent + d.descent)};
            addAttribute(list, pango_attr_shape_new(&box, &box), start, end);
        }
    }
    flushFont();
    // A word cut where it reaches the edge is cut with no hyphen, as a run without
    // breaks is cut by its clusters (UnbrokenRuns.h): with pango's hyphen such a
    // word broke a character earlier than that run, and a window that ended inside
    // the run had other lines than the whole text.
    if (!state->utf8.empty())
        addAttribute(list, pango_attr_insert_hyphens_new(FALSE), 0, int(state->utf8.size()));
    if (options.unbroken && !state->utf8.empty())
        addAttribute(list, pango_attr_allow_breaks_new(FALSE), 0, int(state->utf8.size()));

    ParagraphStyle paragraph;
    if (!state->runs.empty() && state->runs.front().attributes.paragraph)
        paragraph = *state->runs.front().attributes.paragraph;
    ParagraphStyle::LineBreak mode = options.lineBreakMode.value_or(paragraph.lineBreakMode);
    const bool wraps = !unbounded(options.width) && !options.singleLine && !options.unbroken;
    const bool wrapsWords = wraps && mode != ParagraphStyle::LineBreak::CharWrap;
    if (wrapsWords && options.direction != PANGO_DIRECTION_NEUTRAL)
        keepBreaksOfTheWholeText(text, range, *state, list);
    if (wrapsWords)
        keepCharactersWhole(*state, list);
    const std::vector<int> cutLineStarts
        = wrapsWords ? keepRunsAtTheirCuts(text, range, *state, options, list) : std::vector<int>{};
    // A piece that starts inside a run without breaks: pango, not seeing the
    // run's start, would find breaks in the run's rest ("1,234,567" cut before a
    // ","). It takes none there, but where a fault below asks for one.
    const int unbrokenEnd = wrapsWords && options.unbrokenTo > range.location
        ? state->unitToByte[std::min(options.unbrokenTo, range.end()) - range.location]
        : 0;
    const auto keepRest
        = [unbrokenEnd](PangoAttrList* attrs, const std::vector<std::pair<int, int>>& faults) {
              int end = unbrokenEnd;
              for (const auto& [from, to] : faults)
                  if (from > 0 && from < end)
                      end = from;
              if (end > 0)
                  addAttribute(attrs, pango_attr_allow_breaks_new(FALSE), 0, end);
          };
    {
        PangoAttrList* first = pango_attr_list_copy(list);
        keepRest(first, {});
        pango_layout_set_attributes(layout, first);
        pango_attr_list_unref(first);
    }

    // Left and right swap in a right-to-left paragraph, as pango swaps them where it finds the direction.
    switch (paragraph.alignment) {
    case ParagraphStyle::Alignment::Center:
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        break;
    case ParagraphStyle::Alignment::Right:
        pango_layout_set_alignment(layout, rightToLeftPiece ? PANGO_ALIGN_LEFT : PANGO_ALIGN_RIGHT);
        break;
    case ParagraphStyle::Alignment::Justified:
        // Filled out once the lines are final (justifyLines), not by pango.
        if (rightToLeftPiece)
            pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
        break;
    default:
        if (rightToLeftPiece)
            pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
        break;
    }
    pango_layout_set_spacing(layout, units(paragraph.lineSpacing));
    if (!unbounded(options.width))
        pango_layout_set_width(layout, std::max(1, units(options.width)));
    pango_layout_set_wrap(
        layout, mode == ParagraphStyle::LineBreak::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);

    const bool truncates = mode == ParagraphStyle::LineBreak::TruncateHead
        || mode == ParagraphStyle::LineBreak::TruncateTail
        || mode == ParagraphStyle::LineBreak::TruncateMiddle;
    state->flushLeft = paragraph.alignment == ParagraphStyle::Alignment::Left
        || paragraph.alignment == ParagraphStyle::Alignment::Natural;
    if (truncates && (options.maxLines > 0 || !unbounded(options.height))) {
        state->truncates = true;
        pango_layout_set_ellipsize(layout,
            mode == ParagraphStyle::LineBreak::TruncateHead       ? PANGO_ELLIPSIZE_START
                : mode == ParagraphStyle::LineBreak::TruncateTail ? PANGO_ELLIPSIZE_END
                                                                  : PANGO_ELLIPSIZE_MIDDLE);
        pango_layout_set_height(layout, options.maxLines > 0 ? -options.maxLines : units(options.height));
    }
    pango_layout_set_single_paragraph_mode(layout, options.singleLine);
    pango_layout_set_text(layout, state->utf8.data(), int(state->utf8.size()));
    ++layoutTally.layouts;
    if (!unbounded(options.width) && !options.singleLine && !options.unbroken)
        layoutTally.unitsWrapped += range.length;
    // Pango keeps its lines in a list: walking it for every line made long texts quadratic.
    state->lines = linesOf(layout);
    // Where a line took a break that leaves a mark or one character alone, that
    // break is taken away and the text laid out again (marking every mark of the
    // text beforehand would cost pango a pass from the paragraph's start for each).
    if (wraps) {
        std::vector<std::pair<int, int>> kept;
        std::vector<std::pair<int, int>> hung; // blanks that hang at a wrap (kept whole as well)
        const auto remember = [&kept](const std::pair<int, int>& fault) {
            if (std::find(kept.begin(), kept.end(), fault) != kept.end())
                return false;
            kept.push_back(fault);
            return true;
        };
        // Blanks hung in a round before that no longer end their line: with no
        // room they would hide between two words. They get their width back and
        // hang no more (taking them in again and out would not end).
        std::vector<std::pair<int, int>> dropped;
        const auto dropStale = [&] {
            bool any = false;
            for (auto it = hung.begin(); it != hung.end();) {
                if (endsItsLine(*state, it->second)) {
                    ++it;
                    continue;
                }
                dropped.push_back(*it);
                kept.erase(std::find(kept.begin(), kept.end(), *it));
                it = hung.erase(it);
                any = true;
            }
            return any;
        };
        const auto layOutAgain = [&] {
            PangoAttrList* glued = pango_attr_list_copy(list);
            keepRest(glued, kept);
            for (const auto& [from, to] : kept) {
                PangoAttribute* keep = pango_attr_allow_breaks_new(FALSE);
                keep->start_index = guint(from);
                keep->end_index = guint(to);
                pango_attr_list_insert(glued, keep);
            }
            for (const auto& [from, to] : hung) {
                PangoRectangle none{0, 0, 0, 0};
                addAttribute(glued, pango_attr_shape_new(&none, &none), from, to);
            }
            pango_layout_set_attributes(layout, glued);
            pango_attr_list_unref(glued);
            state->lines = linesOf(layout);
        };
        // Blanks before a line end hang where that changes the lines of their
        // text's line (blanksBeforeLineEnds): laid out once with all of them
        // hanging, those whose line wraps as before get their width back.
        const std::vector<EndBlanks> endBlanks = blanksBeforeLineEnds(*state, !options.continues);
        if (!endBlanks.empty()) {
            const auto starts = [&state](int from, int to) {
                std::vector<int> found;
                for (const PangoLayoutLine* line : state->lines)
                    if (line->start_index >= from && line->start_index < to)
                        found.push_back(line->start_index);
                return found;
            };
            std::vector<std::vector<int>> before;
            for (const EndBlanks& run : endBlanks)
                before.push_back(starts(run.paragraph, run.to));
            const auto hang = [](PangoAttrList* attrs, const EndBlanks& run) {
                PangoRectangle none{0, 0, 0, 0};
                addAttribute(attrs, pango_attr_shape_new(&none, &none), run.from, run.to);
            };
            PangoAttrList* trial = pango_attr_list_copy(list);
            for (const EndBlanks& run : endBlanks)
                hang(trial, run);
            keepRest(trial, {});
            pango_layout_set_attributes(layout, trial);
            pango_attr_list_unref(trial);
            state->lines = linesOf(layout);
            std::size_t hanging = 0;
            for (std::size_t i = 0; i < endBlanks.size(); ++i) {
                if (starts(endBlanks[i].paragraph, endBlanks[i].to) == before[i])
                    continue;
                hang(list, endBlanks[i]);
                ++hanging;
            }
            if (hanging < endBlanks.size()) {
                PangoAttrList* final = pango_attr_list_copy(list);
                keepRest(final, {});
                pango_layout_set_attributes(layout, final);
                pango_attr_list_unref(final);
                state->lines = linesOf(layout);
            }
        }
        bool settled = false;
        for (int round = 0; round < 4 && !settled; ++round) {
            bool added = dropStale();
            const bool lastEndsParagraph = !options.continues && !pango_layout_is_ellipsized(layout);
            for (const auto& fault : breakFaults(*state, lastEndsParagraph, cutLineStarts))
                added = remember(fault) || added;
            for (const auto& blanks : blanksSplitAtWraps(*state)) {
                if (std::find(dropped.begin(), dropped.end(), blanks) == dropped.end() && remember(blanks)) {
                    hung.push_back(blanks);
                    added = true;
                }
            }
            settled = !added;
            if (!settled)
                layOutAgain();
        }
        if (!settled && dropStale())
            layOutAgain();
    }
    pango_attr_list_unref(list);
    if (paragraph.alignment == ParagraphStyle::Alignment::Justified && !unbounded(options.width))
        justifyLines(*state, units(options.width));
    showNulBoxes(*state, part.utf16());
    return state;
}

std::size_t TextLayoutState::byteToIndex(int byte) const
{
    auto it = std::lower_bound(unitToByte.begin(), unitToByte.end(), byte);
    return base + std::size_t(it - unitToByte.begin());
}

std::optional<int> TextLayoutState::indexToByte(std::size_t index) const
{
    if (index < base || index - base >= unitToByte.size())
        return std::nullopt;
    return unitToByte[index - base];
}

int TextLayoutState::lineCount() const
{
    return int(lines.size());
}

PangoLayoutLine* TextLayoutState::lineAt(int index) const
{
    return index >= 0 && std::size_t(index) < lines.size() ? lines[std::size_t(index)] : nullptr;
}

std::vector<TextLayoutState::LineBox> TextLayoutState::lineBoxes() const
{
    std::vector<LineBox> boxes;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        LineBox box;
        box.x = points(logical.x);
        box.top = points(logical.y);
        box.bottom = points(logical.y + logical.height);
        box.baseline = points(pango_layout_iter_get_baseline(iter));
        int blanksFrom = line->start_index + line->length;
        while (blanksFrom > line->start_index && isBlank(utf8[std::size_t(blanksFrom - 1)]))
            --blanksFrom;
        // The blanks' own glyphs (asking pango for the x of an index counts from the text's start).
        int blanks = 0;
        if (blanksFrom < line->start_index + line->length) {
            for (GSList* l = line->runs; l; l = l->next) {
                auto* run = static_cast<PangoGlyphItem*>(l->data);
                for (int g = 0; g < run->glyphs->num_glyphs; ++g)
                    if (run->item->offset + run->glyphs->log_clusters[g] >= blanksFrom)
                        blanks += run->glyphs->glyphs[g].geometry.width;
            }
        }
        box.width = points(std::max(0, logical.width - blanks));
        boxes.push_back(box);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    // A line owns what lies up to the next line's start (its line end included).
    GSList* lines = pango_layout_get_lines_readonly(layout);
    std::size_t i = 0;
    for (GSList* l = lines; l && i < boxes.size(); l = l->next, ++i) {
        int next = l->next ? static_cast<PangoLayoutLine*>(l->next->data)->start_index : int(utf8.size());
        boxes[i].end = byteToIndex(next);
    }
    return boxes;
}

TextLine TextLayoutState::line(const std::shared_ptr<const TextLayoutState>& self, int index) const
{
    std::vector<LineBox> boxes = lineBoxes();
    if (index < 0 || std::size_t(index) >= boxes.size())
        return {};
    return makeLine(self, index, boxes[std::size_t(index)]);
}

TextLine TextLayoutState::makeLine(
    const std::shared_ptr<const TextLayoutState>& self, int index, const LineBox& box) const
{
    TextLine result;
    PangoLayoutLine* line = lineAt(index);
    if (!line)
        return result;
    result.state_ = self;
    result.lineIndex_ = index;
    const std::size_t start = byteToIndex(line->start_index);
    result.range_ = {start, box.end - start};

    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    result.bounds_.width = points(logical.width);
    result.bounds_.ascent = points(-logical.y);
    result.bounds_.descent = points(logical.y + logical.height);
    result.trailingWhitespace_ = std::max(0.0, result.bounds_.width - box.width);

    int runX = 0;
    for (GSList* l = line->runs; l; l = l->next) {
        auto* glyphItem = static_cast<PangoGlyphItem*>(l->data);
        PangoItem* item = glyphItem->item;
        PangoGlyphString* glyphs = glyphItem->glyphs;
        const int itemStart = item->offset;
        const int itemEnd = item->offset + item->length;
        // The glyphs in their order, cut where the attribute run under them changes.
        forEachStretch(*glyphItem, [&](std::size_t r, int first, int last, int before) {
            const AttributedText::Run& attrRun = runs[r];
            const int s = std::max(itemStart, unitToByte[attrRun.range.location]);
            const int e = std::min(itemEnd, unitToByte[attrRun.range.end()]);
            PangoRectangle ink, glyphLogical;
            pango_glyph_string_extents_range(glyphs, first, last + 1, item->analysis.font, &ink, &glyphLogical);
            GlyphRun run;
            run.stringRange = {byteToIndex(s), byteToIndex(e) - byteToIndex(s)};
            run.attributes = attrRun.attributes;
            run.x = points(runX + before);
            run.width = points(glyphLogical.width);
            if (attrRun.attributes.runDelegate) {
                const RunDelegate& d = *attrRun.attributes.runDelegate;
                run.ascent = d.ascent;
                run.descent = d.descent;
                run.imageBounds = {run.x, -d.ascent, run.width, d.ascent + d.descent};
            } else {
                run.ascent = points(-glyphLogical.y);
                run.descent = points(glyphLogical.y + glyphLogical.height);
                run.imageBounds = {run.x + points(ink.x), points(ink.y), points(ink.width), points(ink.height)};
            }
            appendRun(result.runs_, std::move(run));
        });
        runX += pango_glyph_string_get_width(glyphs);
    }
    return result;
}

std::vector<TextCluster> TextLayoutState::clustersOf(const TextLine& line)
{
    std::vector<TextCluster> clusters;
    const TextLayoutState* state = line.state_.get();
    PangoLayoutLine* laid = state ? state->lineAt(line.lineIndex_) : nullptr;
    if (!laid)
        return clusters;
    std::vector<int> before; // x of each glyph of a run from the run's left
    int runX = 0;
    for (GSList* l = laid->runs; l; l = l->next) {
        auto* item = static_cast<PangoGlyphItem*>(l->data);
        PangoGlyphString* glyphs = item->glyphs;
        before.assign(std::size_t(glyphs->num_glyphs) + 1, 0);
        for (int g = 0; g < glyphs->num_glyphs; ++g)
            before[std::size_t(g) + 1] = before[std::size_t(g)] + glyphs->glyphs[g].geometry.width;
        // Clusters come in the text's order; a right-to-left run numbers its glyphs from its right end.
        PangoGlyphItemIter cluster;
        for (gboolean more = pango_glyph_item_iter_init_start(&cluster, item, state->utf8.data()); more;
             more = pango_glyph_item_iter_next_cluster(&cluster)) {
            const int first = std::min(cluster.start_glyph, cluster.end_glyph + 1);
            const int last = std::max(cluster.start_glyph, cluster.end_glyph - 1);
            if (first < 0 || last >= glyphs->num_glyphs || first > last)
                continue;
            const std::size_t from = state->byteToIndex(cluster.start_index);
            const std::size_t to = state->byteToIndex(cluster.end_index);
            const int left = before[std::size_t(first)];
            clusters.push_back(
                {{from, to - from}, points(runX + left), points(before[std::size_t(last) + 1] - left)});
        }
        runX += pango_glyph_string_get_width(glyphs);
    }
    std::sort(clusters.begin(), clusters.end(),
        [](const TextCluster& a, const TextCluster& b) { return a.x < b.x; });
    return clusters;
}

std::size_t TextLayoutState::runAtByte(int byte) const
{
    auto it = std::upper_bound(runStarts.begin(), runStarts.end(), byte);
    return it == runStarts.begin() ? 0 : std::size_t(it - runStarts.begin()) - 1;
}

void TextLayoutState::forEachStretch(const PangoGlyphItem& glyphItem,
    const std::function<void(std::size_t run, int first, int last, int before)>& stretch) const
{
    const PangoGlyphString* glyphs = glyphItem.glyphs;
    if (runs.empty() || glyphs->num_glyphs == 0)
        return;
    int first = 0, before = 0, x = 0;
    std::size_t current = runAtByte(glyphItem.item->offset + glyphs->log_clusters[0]);
    for (int g = 0; g < glyphs->num_glyphs; ++g) {
        const int byte = glyphItem.item->offset + glyphs->log_clusters[g];
        std::size_t r = current;
        // Most glyphs stay in the run of the glyph before.
        if (byte < runStarts[r] || (r + 1 < runStarts.size() && byte >= runStarts[r + 1]))
            r = runAtByte(byte);
        if (r != current) {
            stretch(current, first, g - 1, before);
            current = r;
            first = g;
            before = x;
        }
        x += glyphs->glyphs[g].geometry.width;
    }
    stretch(current, first, glyphs->num_glyphs - 1, before);
}

void TextLayoutState::drawLine(cairo_t* cr, int index, TextPoint origin) const
{
    PangoLayoutLine* line = lineAt(index);
    if (!line)
        return;
    // Characters without a colour take the source the caller set.
    cairo_pattern_t* plain = cairo_pattern_reference(cairo_get_source(cr));
    int runX = 0;
    for (GSList* l = line->runs; l; l = l->next) {
        auto* glyphItem = static_cast<PangoGlyphItem*>(l->data);
        PangoFont* font = glyphItem->item->analysis.font;
        forEachStretch(*glyphItem, [&](std::size_t r, int first, int last, int before) {
            const TextStyle& a = runs[r].attributes;
            if (a.runDelegate) // an inline box: its owner draws there
                return;
            if (a.color)
                cairo_set_source_rgba(cr, a.color->r, a.color->g, a.color->b, a.color->a);
            else
                cairo_set_source(cr, plain);
            PangoGlyphString part{};
            part.num_glyphs = last - first + 1;
            part.glyphs = glyphItem->glyphs->glyphs + first;
            part.log_clusters = glyphItem->glyphs->log_clusters + first;
            const double x = origin.x + points(runX + before);
            cairo_move_to(cr, x, origin.y);
            pango_cairo_show_glyph_string(cr, font, &part);
            if (a.underline && *a.underline > 0) {
                PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
                const double position = points(pango_font_metrics_get_underline_position(metrics));
                const double thickness = std::max(points(pango_font_metrics_get_underline_thickness(metrics)), 0.5);
                pango_font_metrics_unref(metrics);
                cairo_rectangle(cr, x, origin.y - position, points(pango_glyph_string_get_width(&part)), thickness);
                cairo_fill(cr);
            }
        });
        runX += pango_glyph_string_get_width(glyphItem->glyphs);
    }
    cairo_set_source(cr, plain);
    cairo_pattern_destroy(plain);
}

} // namespace platform
