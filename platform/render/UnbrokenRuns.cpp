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

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

char32_t codePointAt(const std::u16string& units, std::size_t at)
{
    const char16_t c = units[at];
    if (isHighSurrogate(c) && at + 1 < units.size() && isLowSurrogate(units[at + 1]))
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(units[at + 1]) - 0xDC00);
    return c;
}

// Where the character ending right before `at` (> 0) starts: a surrogate pair
// is one character, a lone surrogate one of its own.
std::size_t characterStartBefore(const std::u16string& units, std::size_t at)
{
    return at >= 2 && isHighSurrogate(units[at - 2]) && isLowSurrogate(units[at - 1]) ? at - 2 : at - 1;
}

bool unbrokenRunsTrails(char16_t c)
{
    return c == u' ' || c == u'\t' || UnbrokenRuns::endsParagraph(c) || UnbrokenRuns::forcesLineBreak(c);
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

bool UnbrokenRuns::endsParagraph(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\u2029';
}

bool UnbrokenRuns::forcesLineBreak(char32_t c)
{
    return c == 0x2028 || c == 0x000B || c == 0x000C || c == 0x0085;
}

bool UnbrokenRuns::paragraphEndsAt(const std::u16string& units, std::size_t at, std::size_t end, bool* atEnd)
{
    while (at < end && (units[at] == u' ' || units[at] == u'\t'))
        ++at;
    if (atEnd)
        *atEnd = at == end;
    return at == end || endsParagraph(units[at]);
}

std::vector<PangoDirection> UnbrokenRuns::paragraphDirections(const AttributedText& text, std::size_t start,
    const std::vector<TextSpan>& runs, PangoDirection first, PangoDirection neutral)
{
    std::vector<PangoDirection> directions;
    const std::u16string& units = text.utf16();
    PangoDirection before = neutral;
    std::size_t paragraph = start; // where the paragraph being looked at starts
    std::size_t paragraphEnd = start; // its line end (the text's end where it has none)
    PangoDirection direction = neutral;
    bool found = false;
    for (const TextSpan run : runs) {
        while (!found || run.location > paragraphEnd) {
            if (found) {
                before = direction;
                paragraph = paragraphEnd
                    + (units[paragraphEnd] == u'\r' && paragraphEnd + 1 < units.size()
                                && units[paragraphEnd + 1] == u'\n'
                            ? 2
                            : 1);
            }
            paragraphEnd = paragraph;
            while (paragraphEnd < units.size() && !endsParagraph(units[paragraphEnd]))
                ++paragraphEnd;
            if (!found && first != PANGO_DIRECTION_NEUTRAL) {
                direction = first; // a piece of a paragraph keeps its direction
            } else {
                const std::string utf8
                    = TextUtf::toLayoutUtf8(units.substr(paragraph, paragraphEnd - paragraph));
                // What a layout asks of each paragraph (pango marks it as deprecated for callers' own use).
                G_GNUC_BEGIN_IGNORE_DEPRECATIONS
                direction = pango_find_base_dir(utf8.data(), int(utf8.size()));
                G_GNUC_END_IGNORE_DEPRECATIONS
                if (direction == PANGO_DIRECTION_NEUTRAL)
                    direction = before;
            }
            found = true;
        }
        directions.push_back(direction);
    }
    return directions;
}

std::vector<PangoLogAttr> UnbrokenRuns::breaks(
    const AttributedText& text, std::size_t start, std::size_t stop)
{
    const std::u16string& units = text.utf16();
    // Marks (and controls, NUL among them) join the character before them, whose
    // breaks they take: where a stretch of them comes before `start`, the look-back
    // goes past it to that character (the stretch itself is no part of what pango
    // is given, so a long one costs nothing).
    std::size_t base = start;
    while (base > 0 && start - base < kMarksLookBack && !endsParagraph(units[base - 1])) {
        const std::size_t at = characterStartBefore(units, base);
        const GUnicodeBreakType type = g_unichar_break_type(codePointAt(units, at));
        if (type != G_UNICODE_BREAK_COMBINING_MARK && type != G_UNICODE_BREAK_ZERO_WIDTH_JOINER)
            break;
        base = at;
    }
    std::size_t from = base;
    while (from > 0 && base - from < kBreaksLookBack && !endsParagraph(units[from - 1]))
        --from;
    if (from < base && isLowSurrogate(units[from]))
        ++from; // not from inside a character
    // The mark right before `start` stays (a joiner holds on to what follows it).
    std::size_t lastMark = start;
    if (base < start)
        lastMark = characterStartBefore(units, start);
    const std::string before
        = TextUtf::toLayoutUtf8(units.substr(from, base - from) + units.substr(lastMark, start - lastMark));
    const std::string utf8 = before + TextUtf::toLayoutUtf8(units.substr(start, stop - start));
    const long beforeCharacters = TextUtf::codePoints(before.data(), long(before.size()));
    std::vector<PangoLogAttr> attrs(std::size_t(TextUtf::codePoints(utf8.data(), long(utf8.size()))) + 1);
    pango_get_log_attrs(utf8.data(), int(utf8.size()), -1, pango_language_from_string("zh-cn"), attrs.data(),
        int(attrs.size()));
    keepCharactersWhole(utf8, attrs.data(), attrs.size());
    attrs.erase(attrs.begin(), attrs.begin() + beforeCharacters);
    // Nothing before `start` is laid out with it: a line may start there.
    if (from < start)
        attrs.front().is_line_break = attrs.front().is_char_break = true;
    return attrs;
}

bool UnbrokenRuns::mayJoin(gunichar before, gunichar c)
{
    // A mark, a joiner, a skin tone, a tag, a half-width sound mark join the
    // character before them; a prepended sign the one after it.
    const bool extends = g_unichar_ismark(c) || c == 0x200C || c == 0x200D || c == 0xFF9E || c == 0xFF9F
        || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
    const bool prepended = (before >= 0x0600 && before <= 0x0605) || before == 0x06DD || before == 0x070F
        || before == 0x0890 || before == 0x0891 || before == 0x08E2 || before == 0x0D4E || before == 0x110BD
        || before == 0x110CD || before == 0x111C2 || before == 0x111C3 || before == 0x1193F || before == 0x11941
        || before == 0x11A3A || (before >= 0x11A84 && before <= 0x11A89) || before == 0x11D46;
    return extends || prepended;
}

std::vector<int> UnbrokenRuns::keepCharactersWhole(const std::string& utf8, PangoLogAttr* attrs, std::size_t count)
{
    std::vector<int> taken;
    const char* at = utf8.c_str();
    const char* const end = at + utf8.size();
    gunichar before = 0;
    for (std::size_t c = 0; c < count && at < end; ++c, at = g_utf8_next_char(at)) {
        const gunichar here = g_utf8_get_char(at);
        if (c > 0 && attrs[c].is_line_break && !attrs[c].is_char_break && mayJoin(before, here)) {
            attrs[c].is_line_break = false;
            taken.push_back(int(c));
        }
        before = here;
    }
    return taken;
}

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
    const std::vector<PangoLogAttr> attrs = breaks(text, start, stop);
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
        // One character (a chain of joined emoji, a letter under many marks) is
        // a run too: wider than the line, it is cut inside.
        if (runEnd - runStart >= kShortestCut)
            runs.push_back({runStart, runEnd - runStart});
        runStart = characterUnits[i];
    }
    return runs;
}

UnbrokenRuns::Cuts UnbrokenRuns::cuts(const AttributedText& text, std::size_t from, std::size_t to,
    double width, PangoDirection direction, bool endsParagraph)
{
    Cuts result{{}, from, {}};
    std::vector<std::size_t>& ends = result.ends;
    if (direction == PANGO_DIRECTION_RTL || to <= from)
        return result;
    // The run shaped once, on one line.
    TextLayoutOptions unwrapped;
    unwrapped.singleLine = true;
    unwrapped.direction = direction;
    const auto state = TextLayoutState::make(text, {from, to - from}, unwrapped);
    PangoLayoutLine* line = state->lineAt(0);
    if (!line)
        return result;
    // Where the run turns right to left (its letters, or numbers after them):
    // pango orders such a line's clusters itself, so the run is cut up to the
    // line that would hold the first of them, and pango wraps the rest.
    std::size_t turned = to;
    for (GSList* l = line->runs; l; l = l->next) {
        const PangoItem* item = static_cast<PangoGlyphItem*>(l->data)->item;
        if (item->analysis.level != 0)
            turned = std::min(turned, state->byteToIndex(item->offset));
    }
    if (turned <= from)
        return result;
    result.through = turned;
    endsParagraph = endsParagraph && turned == to;
    // The clusters in the text's order (which is the line's, left to right: a
    // cluster that takes no room may sort either side of its neighbour by x).
    std::vector<TextCluster> clusters = TextLayoutState::clustersOf(state->line(state, 0));
    std::erase_if(clusters, [turned](const TextCluster& c) { return c.characters.location >= turned; });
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
    // A character wider than the whole line fits none whole: kept together it
    // ran past the edge (a chain of a thousand joined emoji, a letter under
    // thousands of marks). It is cut by its glyph clusters instead, each code
    // point a cluster as the shaping gives them (after a joiner, between a
    // letter and its marks), where the width demands it.
    // Where one of those clusters is itself wider than the line, the character
    // stays whole: no cut keeps that one within it, and pango, finding a line
    // that overflows with no break it may take (none inside a character but
    // the cuts), fails an assertion.
    const auto partOverwide = [&](std::size_t end) {
        const Character c = characters.back();
        if (c.right - c.x <= width + 1e-9 || c.first + 1 >= end)
            return;
        for (std::size_t k = c.first; k < end; ++k)
            if (clusters[k].width > width + 1e-9)
                return;
        characters.pop_back();
        for (std::size_t k = c.first; k < end; ++k)
            characters.push_back({k, clusters[k].x, clusters[k].x + clusters[k].width});
    };
    for (std::size_t k = 0; k < clusters.size(); ++k) {
        const double right = clusters[k].x + clusters[k].width;
        if (characters.empty() || starts[clusters[k].characters.location - from]) {
            if (!characters.empty())
                partOverwide(k);
            characters.push_back({k, clusters[k].x, right});
        } else {
            characters.back().right = std::max(characters.back().right, right);
        }
    }
    if (!characters.empty())
        partOverwide(clusters.size());
    // Blanks inside the run (after an opening mark: "[   x") hang past the
    // edge, all of them, as the layout of the whole text hangs them: the next
    // line starts at the character after them (cut through them, it started
    // with the rest of them, drawn as an indent).
    const std::u16string& units = text.utf16();
    const auto blank = [&](const Character& c) {
        const char16_t u = units[clusters[c.first].characters.location];
        return u == u' ' || u == u'\t';
    };
    if (characters.empty())
        return result;
    // A variation selector alone (one the character before it does not take
    // along, at the run's start) takes no room in the layout of the text, which
    // shapes it in the font of the text before it; shaped here with none before
    // it, it came in a font of its own, as wide as a letter, and made a line.
    const auto takesRoom = [&](const Character& c) {
        const char32_t first = codePointAt(units, clusters[c.first].characters.location);
        const bool selector = (first >= 0xFE00 && first <= 0xFE0F) || (first >= 0xE0100 && first <= 0xE01EF);
        return c.right > c.x + 1e-9 && !selector;
    };
    // The index of the character the line is measured from: the one that
    // starts it, or the first that takes room, a line holding one at least
    // (one that takes none is no line of its own).
    std::size_t lineFirst = 0;
    bool holdsRoom = takesRoom(characters.front());
    bool past = false; // the line has reached the edge; blanks after it hang
    std::vector<std::size_t> firsts;
    for (std::size_t k = 1; k < characters.size(); ++k) {
        if (!holdsRoom && takesRoom(characters[k])) {
            lineFirst = k;
            holdsRoom = true;
            continue;
        }
        past = past || characters[k].right - characters[lineFirst].x > width + 1e-9;
        // A character that takes no room (a joiner after hanging blanks) stays
        // on the line, as pango keeps it there.
        if (past && !blank(characters[k]) && takesRoom(characters[k])) {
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
    // The last line of a character cut inside is no character alone: it stays.
    const auto insideCharacter
        = [&](std::size_t k) { return !starts[clusters[characters[k].first].characters.location - from]; };
    for (int round = 0;
         round < 4 && endsParagraph && !firsts.empty() && !insideCharacter(firsts.back()) && loneLast();
         ++round) {
        const std::size_t lineBefore = firsts.size() >= 2 ? firsts[firsts.size() - 2] : 0;
        // Blanks that hang at the line's end stay there: a line starts with none.
        if (firsts.back() < lineBefore + 3 || blank(characters[firsts.back() - 1]))
            break;
        --firsts.back();
    }
    for (std::size_t k : firsts) {
        const std::size_t at = clusters[characters[k].first].characters.location;
        ends.push_back(at);
        if (insideCharacter(k))
            result.insideCharacters.push_back(at);
    }
    return result;
}

} // namespace platform
