#include "platform/render/UnbrokenRuns.h"

#include "platform/render/LineMarks.h"
#include "platform/render/TextLayoutState.h"
#include "platform/render/TextUtf.h"

#include <algorithm>

namespace platform {

namespace {

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

char32_t codePointAt(const std::u16string& units, std::size_t at)
{
    const char16_t c = units[at];
    if (isHighSurrogate(c) && at + 1 < units.size() && units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF)
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(units[at + 1]) - 0xDC00);
    return c;
}

bool unbrokenRunsTrails(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

// For each UTF-16 unit of a layout of `length` units: whether a character starts
// there (a letter with its marks, a chain of joined emoji, is one character).
std::vector<bool> characterStarts(const TextLayoutState& state, std::size_t length)
{
    std::vector<bool> starts(length + 1, false);
    int attrCount = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(state.layout, &attrCount);
    const char* const utf8 = state.utf8.c_str();
    long character = 0;
    for (std::size_t unit = 0; unit < length && character < attrCount; ++character) {
        starts[unit] = attrs[character].is_cursor_position;
        // The next code point's first unit: one past the bytes of this one.
        const int next = int(g_utf8_next_char(utf8 + state.unitToByte[unit]) - utf8);
        do
            ++unit;
        while (unit < length && state.unitToByte[unit] < next);
    }
    return starts;
}

} // namespace

std::vector<TextSpan> UnbrokenRuns::longRuns(const AttributedText& text, std::size_t start, std::size_t stop)
{
    std::vector<TextSpan> runs;
    if (stop <= start + kShortestCut - 1)
        return runs;
    const std::u16string& units = text.utf16();
    // The unit where each character starts, one past the end included.
    std::vector<std::size_t> characterUnits;
    for (std::size_t at = start; at < stop; at += isHighSurrogate(units[at]) && at + 1 < stop ? 2 : 1)
        characterUnits.push_back(at);
    characterUnits.push_back(stop);
    std::vector<int> unitToByte;
    const std::string utf8 = TextUtf::toUtf8(units.substr(start, stop - start), unitToByte);
    std::vector<PangoLogAttr> attrs(characterUnits.size());
    pango_get_log_attrs(utf8.data(), int(utf8.size()), -1, pango_language_from_string("zh-cn"), attrs.data(),
        int(attrs.size()));
    std::size_t runStart = start;
    for (std::size_t i = 1; i < characterUnits.size(); ++i) {
        const bool last = i + 1 == characterUnits.size();
        if (!attrs[i].is_line_break && !last)
            continue;
        // Blanks and a line end before the break are no part of the run: blanks
        // where a line wraps hang past its end, whole (a run cut through them
        // started the next line with the rest of them, drawn as an indent).
        std::size_t runEnd = characterUnits[i];
        while (runEnd > runStart && unbrokenRunsTrails(units[runEnd - 1]))
            --runEnd;
        if (runEnd - runStart >= kShortestCut)
            runs.push_back({runStart, runEnd - runStart});
        runStart = characterUnits[i];
    }
    return runs;
}

std::vector<std::size_t> UnbrokenRuns::cuts(const AttributedText& text, std::size_t from, std::size_t to,
    double width, PangoDirection direction, bool endsParagraph)
{
    std::vector<std::size_t> ends;
    if (direction == PANGO_DIRECTION_RTL || to <= from)
        return ends;
    // The run shaped once, on one line.
    TextLayoutOptions unwrapped;
    unwrapped.singleLine = true;
    unwrapped.direction = direction;
    const auto state = TextLayoutState::make(text, {from, to - from}, unwrapped);
    PangoLayoutLine* line = state->lineAt(0);
    if (!line)
        return ends;
    for (GSList* l = line->runs; l; l = l->next)
        if (static_cast<PangoGlyphItem*>(l->data)->item->analysis.level != 0)
            return ends; // pango orders such a line's clusters itself
    // The clusters in the text's order (which is the line's, left to right: a
    // cluster that takes no room may sort either side of its neighbour by x).
    std::vector<TextCluster> clusters = TextLayoutState::clustersOf(state->line(state, 0));
    std::sort(clusters.begin(), clusters.end(), [](const TextCluster& a, const TextCluster& b) {
        return a.characters.location < b.characters.location;
    });
    // The run's characters as a reader sees them (a letter with its marks, a
    // chain of emoji joined by ZWJ), each one or more clusters: a line breaks
    // only where one starts, as pango breaks a word longer than the line. A chain
    // cut by its glyphs fell apart into pieces that no line of the text shows.
    const std::vector<bool> starts = characterStarts(*state, to - from);
    struct Character {
        std::size_t first; // its first cluster
        double x;
        double right;
    };
    std::vector<Character> characters;
    for (std::size_t k = 0; k < clusters.size(); ++k) {
        const double right = clusters[k].x + clusters[k].width;
        if (characters.empty() || starts[clusters[k].characters.location - from])
            characters.push_back({k, clusters[k].x, right});
        else
            characters.back().right = std::max(characters.back().right, right);
    }
    // Blanks inside the run (after an opening mark: "[   x") hang past the
    // edge, all of them, as the layout of the whole text hangs them: the next
    // line starts at the character after them (cut through them, it started
    // with the rest of them, drawn as an indent).
    const std::u16string& units = text.utf16();
    const auto blank = [&](const Character& c) {
        const char16_t u = units[clusters[c.first].characters.location];
        return u == u' ' || u == u'\t';
    };
    std::size_t lineFirst = 0; // the index of the character that starts the line
    bool past = false; // the line has reached the edge; blanks after it hang
    std::vector<std::size_t> firsts;
    for (std::size_t k = 1; k < characters.size(); ++k) {
        past = past || characters[k].right - characters[lineFirst].x > width + 1e-9;
        if (past && !blank(characters[k])) {
            firsts.push_back(k);
            lineFirst = k;
            past = false;
        }
    }
    // A lone last character (with up to three closing marks) takes the one
    // before along, and again while that leaves one alone (up to four times),
    // as the layout of the whole text does: it counts that character by its
    // code points (a letter with a mark is two).
    const auto loneLast = [&] {
        std::size_t at = clusters[characters[firsts.back()].first].characters.location;
        at += codePointAt(units, at) >= 0x10000 ? 2 : 1;
        for (int marks = 0; at < to && marks < 3 && isClosingMark(codePointAt(units, at)); ++marks)
            at += codePointAt(units, at) >= 0x10000 ? 2 : 1;
        return at == to;
    };
    for (int round = 0; round < 4 && endsParagraph && !firsts.empty() && loneLast(); ++round) {
        const std::size_t lineBefore = firsts.size() >= 2 ? firsts[firsts.size() - 2] : 0;
        if (firsts.back() < lineBefore + 3)
            break;
        --firsts.back();
    }
    for (std::size_t k : firsts)
        ends.push_back(clusters[characters[k].first].characters.location);
    return ends;
}

} // namespace platform
