#include "platform/render/TextJustification.h"

#include "platform/render/TextLayoutState.h"
#include "platform/render/UnbrokenRuns.h"

#include <vector>

namespace platform {

namespace {

// What a line's glyph cluster is to justification.
enum class JustifiedUnitKind { Blank, OpensUp, Other };

// One glyph cluster of a line, in the line's visual order.
struct JustifiedUnit {
    PangoGlyphString* glyphs = nullptr;
    int rightGlyph = 0; // the cluster's rightmost glyph: room added after it shows right of the cluster
    JustifiedUnitKind kind = JustifiedUnitKind::Other;
    bool shown = false; // between the line's first and last character that is no blank
};

bool isJustifiedBlank(gunichar c)
{
    return c == ' ' || c == 0x00A0;
}

bool isLineEndOrBlank(gunichar c)
{
    return isJustifiedBlank(c) || c == '\t' || c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029
        || c == 0x000B || c == 0x000C || c == 0x0085;
}

// A blank that holds an inline picture's place draws the picture: it is no blank here.
bool holdsPicture(const TextLayoutState& state, int byte)
{
    return !state.runs.empty() && static_cast<bool>(state.runs[state.runAtByte(byte)].attributes.runDelegate);
}

// The byte range of the line's characters that show: blanks at either end left out.
std::pair<int, int> justifiedShownBytes(const TextLayoutState& state, int start, int end)
{
    const char* text = state.utf8.c_str();
    int from = start;
    while (from < end && isLineEndOrBlank(g_utf8_get_char(text + from)) && !holdsPicture(state, from))
        from = int(g_utf8_next_char(text + from) - text);
    int to = end;
    while (to > from) {
        const int before = int(g_utf8_find_prev_char(text + from, text + to) - text);
        if (!isLineEndOrBlank(g_utf8_get_char(text + before)) || holdsPicture(state, before))
            break;
        to = before;
    }
    return {from, to};
}

// The line's glyph clusters from left to right; clusters that take no room
// (format characters, emptied blanks) are left out, as no one sees a gap at them.
std::vector<JustifiedUnit> justifiedUnits(const TextLayoutState& state, PangoLayoutLine* line, int lineEnd)
{
    const char* text = state.utf8.c_str();
    const auto [shownFrom, shownTo] = justifiedShownBytes(state, line->start_index, lineEnd);
    std::vector<JustifiedUnit> units;
    for (GSList* l = line->runs; l; l = l->next) {
        auto* run = static_cast<PangoGlyphItem*>(l->data);
        PangoGlyphString* glyphs = run->glyphs;
        for (int g = 0; g < glyphs->num_glyphs;) {
            const int cluster = glyphs->log_clusters[g];
            int width = 0, last = g;
            for (; last < glyphs->num_glyphs && glyphs->log_clusters[last] == cluster; ++last)
                width += glyphs->glyphs[last].geometry.width;
            const int byte = run->item->offset + cluster;
            if (width > 0) {
                const gunichar c = g_utf8_get_char(text + byte);
                JustifiedUnit unit;
                unit.glyphs = glyphs;
                unit.rightGlyph = last - 1;
                unit.shown = byte >= shownFrom && byte < shownTo;
                if (holdsPicture(state, byte))
                    unit.kind = JustifiedUnitKind::Other;
                else if (isJustifiedBlank(c))
                    unit.kind = JustifiedUnitKind::Blank;
                else if (opensUpInJustifiedLines(c))
                    unit.kind = JustifiedUnitKind::OpensUp;
                units.push_back(unit);
            }
            g = last;
        }
    }
    return units;
}

// The line's width without the blanks that end it (pango empties only the last).
int justifiedShownWidth(const TextLayoutState& state, PangoLayoutLine* line, int lineEnd)
{
    const int shownTo = justifiedShownBytes(state, line->start_index, lineEnd).second;
    int width = 0;
    for (GSList* l = line->runs; l; l = l->next) {
        auto* run = static_cast<PangoGlyphItem*>(l->data);
        for (int g = 0; g < run->glyphs->num_glyphs; ++g)
            if (run->item->offset + run->glyphs->log_clusters[g] < shownTo)
                width += run->glyphs->glyphs[g].geometry.width;
    }
    return width;
}

} // namespace

bool opensUpInJustifiedLines(gunichar c)
{
    switch (g_unichar_get_script(c)) {
    case G_UNICODE_SCRIPT_HAN:
    case G_UNICODE_SCRIPT_HIRAGANA:
    case G_UNICODE_SCRIPT_KATAKANA:
    case G_UNICODE_SCRIPT_BOPOMOFO:
        return true;
    default:
        break;
    }
    // Their punctuation, full-width forms and enclosed signs, which Unicode files under no one script.
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0x31C0 && c <= 0x31EF) || (c >= 0x3200 && c <= 0x33FF)
        || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

void justifyLines(TextLayoutState& state, int width)
{
    const char* text = state.utf8.c_str();
    bool handedOut = false;
    for (std::size_t i = 0; i + 1 < state.lines.size(); ++i) {
        PangoLayoutLine* line = state.lines[i];
        PangoLayoutLine* next = state.lines[i + 1];
        if (next->is_paragraph_start || next->start_index <= line->start_index)
            continue;
        const int lineEnd = next->start_index;
        // A break the text asks for inside its paragraph: the line before it ends there, unfilled.
        if (UnbrokenRuns::forcesLineBreak(
                g_utf8_get_char(g_utf8_find_prev_char(text + line->start_index, text + lineEnd))))
            continue;
        const int room = width - justifiedShownWidth(state, line, lineEnd);
        if (room <= 0)
            continue;
        std::vector<JustifiedUnit> units = justifiedUnits(state, line, lineEnd);
        // Where the room goes: each blank, and each gap between two characters one of which opens up.
        std::vector<JustifiedUnit*> openings;
        for (std::size_t u = 0; u < units.size(); ++u) {
            JustifiedUnit& unit = units[u];
            if (!unit.shown)
                continue;
            if (unit.kind == JustifiedUnitKind::Blank) {
                openings.push_back(&unit);
                continue;
            }
            if (u + 1 >= units.size() || !units[u + 1].shown || units[u + 1].kind == JustifiedUnitKind::Blank)
                continue;
            if (unit.kind == JustifiedUnitKind::OpensUp || units[u + 1].kind == JustifiedUnitKind::OpensUp)
                openings.push_back(&unit);
        }
        if (openings.empty())
            continue;
        // Lines handed out for change: pango then keeps no measure it took of them before.
        if (!handedOut)
            pango_layout_get_lines(state.layout);
        handedOut = true;
        const int share = room / int(openings.size());
        int rest = room % int(openings.size());
        for (JustifiedUnit* opening : openings) {
            opening->glyphs->glyphs[opening->rightGlyph].geometry.width += share + (rest > 0 ? 1 : 0);
            if (rest > 0)
                --rest;
        }
    }
}

} // namespace platform
