#include "platform/render/UnbrokenRuns.h"

#include "platform/render/LineMarks.h"
#include "platform/render/TextLayoutState.h"
#include "platform/render/TextUtf.h"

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
    const std::vector<TextCluster> clusters = TextLayoutState::clustersOf(state->line(state, 0));
    std::size_t lineFirst = 0; // the index of the cluster that starts the line
    std::vector<std::size_t> firsts;
    for (std::size_t k = 1; k < clusters.size(); ++k) {
        const double right = clusters[k].x + clusters[k].width;
        if (right - clusters[lineFirst].x > width + 1e-9) {
            firsts.push_back(k);
            lineFirst = k;
        }
    }
    // A lone last character (with its closing marks) takes the one before along.
    if (endsParagraph && !firsts.empty()) {
        const std::u16string& units = text.utf16();
        std::size_t marks = firsts.back() + 1;
        while (marks < clusters.size() && isClosingMark(codePointAt(units, clusters[marks].characters.location)))
            ++marks;
        const std::size_t lineBefore = firsts.size() >= 2 ? firsts[firsts.size() - 2] : 0;
        if (marks == clusters.size() && firsts.back() >= lineBefore + 3)
            --firsts.back();
    }
    for (std::size_t k : firsts)
        ends.push_back(clusters[k].characters.location);
    return ends;
}

} // namespace platform
