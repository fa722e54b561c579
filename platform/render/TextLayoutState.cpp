#include "platform/render/TextLayoutState.h"

#include "platform/render/TextUtf.h"

#include <algorithm>
#include <cmath>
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

guint16 channel(double v)
{
    return guint16(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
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

// One attribute over adjacent runs that share its value.
template<class Value>
class SpanOf {
public:
    using Add = void (*)(const Value&, int start, int end, PangoAttrList*);
    SpanOf(PangoAttrList* list, Add add) : list_(list), add_(add) { }

    void extend(const std::optional<Value>& value, int start, int end)
    {
        if (value && value_ && *value == *value_ && start == end_) {
            end_ = end;
            return;
        }
        flush();
        value_ = value;
        start_ = start;
        end_ = end;
    }

    void flush()
    {
        if (value_ && start_ < end_)
            add_(*value_, start_, end_, list_);
        value_.reset();
    }

private:
    PangoAttrList* list_;
    Add add_;
    std::optional<Value> value_;
    int start_ = 0;
    int end_ = 0;
};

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

PangoContext* TextLayoutState::context()
{
    static PangoContext* shared = [] {
        PangoFontMap* map = pango_cairo_font_map_new();
        PangoContext* ctx = pango_font_map_create_context(map);
        g_object_unref(map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(ctx, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(ctx, 72);
        pango_context_set_round_glyph_positions(ctx, FALSE);
        pango_context_set_language(ctx, pango_language_from_string("zh-cn"));
        return ctx;
    }();
    return shared;
}

PangoFontDescription* TextLayoutState::fontDescription(const TextFont& font)
{
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, kFamily);
    pango_font_description_set_weight(desc, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(desc, std::max(1.0, font.pointSize()) * PANGO_SCALE);
    return desc;
}

TextLayoutState::~TextLayoutState()
{
    if (layout)
        g_object_unref(layout);
}

namespace {

bool isClosingMark(gunichar c)
{
    switch (c) {
    case 0x3002: case 0xFF0C: case 0x3001: case 0xFF1B: case 0xFF1A: case 0xFF1F: case 0xFF01: case 0xFF09:
    case 0x300D: case 0x300F: case 0x300B: case 0x3009: case 0x3011: case 0x201D: case 0x2019: case 0xFF0E:
    case '.': case ',': case ';': case ':': case '!': case '?': case ')':
        return true;
    default:
        return false;
    }
}

// Character wrapping may break anywhere, also before a closing mark, which then
// starts a line of its own ("。" alone): each mark stays with the character before it.
void keepClosingMarksWithTheirText(const std::string& utf8, PangoAttrList* list)
{
    const char* begin = utf8.c_str();
    const char* end = begin + utf8.size();
    const char* previous = nullptr;
    for (const char* at = begin; at < end; at = g_utf8_next_char(at)) {
        if (previous && isClosingMark(g_utf8_get_char(at))) {
            PangoAttribute* keep = pango_attr_allow_breaks_new(FALSE);
            keep->start_index = static_cast<guint>(previous - begin);
            keep->end_index = static_cast<guint>(g_utf8_next_char(at) - begin);
            pango_attr_list_insert(list, keep);
        }
        previous = at;
    }
}

} // namespace

std::shared_ptr<TextLayoutState> TextLayoutState::make(
    const AttributedText& text, TextSpan range, const TextLayoutOptions& options)
{
    auto state = std::make_shared<TextLayoutState>();
    AttributedText part = text.substring(range);
    state->base = range.location;
    state->runs = part.runs();
    state->utf8 = TextUtf::toUtf8(part.utf16(), state->unitToByte);
    state->layout = pango_layout_new(context());
    PangoLayout* layout = state->layout;

    PangoFontDescription* defaultFont = fontDescription(TextFont::systemFont(12));
    pango_layout_set_font_description(layout, defaultFont);
    pango_font_description_free(defaultFont);

    PangoAttrList* list = pango_attr_list_new();
    // Runs that share a font or a colour get one attribute across them: pango
    // walks its attributes again for every line, so their number weighs on long texts.
    SpanOf<TextFont> font(list, [](const TextFont& f, int start, int end, PangoAttrList* to) {
        PangoFontDescription* desc = fontDescription(f);
        addAttribute(to, pango_attr_font_desc_new(desc), start, end);
        pango_font_description_free(desc);
    });
    SpanOf<TextColor> color(list, [](const TextColor& c, int start, int end, PangoAttrList* to) {
        addAttribute(to, pango_attr_foreground_new(channel(c.r), channel(c.g), channel(c.b)), start, end);
        // Pango reads an alpha of 0 as "not set"; the smallest step is as good as clear.
        addAttribute(to, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c.a))), start, end);
    });
    SpanOf<bool> underline(list, [](const bool&, int start, int end, PangoAttrList* to) {
        addAttribute(to, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
    });
    for (const auto& run : state->runs) {
        const int start = state->unitToByte[run.range.location];
        const int end = state->unitToByte[run.range.end()];
        const TextStyle& a = run.attributes;
        font.extend(a.font, start, end);
        color.extend(a.color, start, end);
        underline.extend(a.underline && *a.underline > 0 ? std::optional<bool>(true) : std::nullopt, start, end);
        if (a.runDelegate) {
            const RunDelegate& d = *a.runDelegate;
            PangoRectangle box{0, -units(d.ascent), units(d.width), units(d.ascent + d.descent)};
            addAttribute(list, pango_attr_shape_new(&box, &box), start, end);
        }
    }
    font.flush();
    color.flush();
    underline.flush();

    ParagraphStyle paragraph;
    if (!state->runs.empty() && state->runs.front().attributes.paragraph)
        paragraph = *state->runs.front().attributes.paragraph;
    ParagraphStyle::LineBreak mode = options.lineBreakMode.value_or(paragraph.lineBreakMode);
    if (mode == ParagraphStyle::LineBreak::CharWrap)
        keepClosingMarksWithTheirText(state->utf8, list);
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);

    switch (paragraph.alignment) {
    case ParagraphStyle::Alignment::Center:
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        break;
    case ParagraphStyle::Alignment::Right:
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
        break;
    case ParagraphStyle::Alignment::Justified:
        pango_layout_set_justify(layout, TRUE);
        break;
    default:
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
    if (truncates && (options.maxLines > 0 || !unbounded(options.height))) {
        pango_layout_set_ellipsize(layout,
            mode == ParagraphStyle::LineBreak::TruncateHead       ? PANGO_ELLIPSIZE_START
                : mode == ParagraphStyle::LineBreak::TruncateTail ? PANGO_ELLIPSIZE_END
                                                                  : PANGO_ELLIPSIZE_MIDDLE);
        pango_layout_set_height(layout, options.maxLines > 0 ? -options.maxLines : units(options.height));
    }
    pango_layout_set_single_paragraph_mode(layout, options.singleLine);
    pango_layout_set_text(layout, state->utf8.data(), int(state->utf8.size()));
    // Pango keeps its lines in a list: walking it for every line made long texts quadratic.
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next)
        state->lines.push_back(static_cast<PangoLayoutLine*>(l->data));
    return state;
}

std::size_t TextLayoutState::byteToIndex(int byte) const
{
    auto it = std::lower_bound(unitToByte.begin(), unitToByte.end(), byte);
    return base + std::size_t(it - unitToByte.begin());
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
        int x = logical.width;
        if (blanksFrom < line->start_index + line->length)
            pango_layout_line_index_to_x(line, blanksFrom, FALSE, &x);
        box.width = points(std::min(x, logical.width));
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
        for (const auto& attrRun : runs) {
            const int s = std::max(itemStart, unitToByte[attrRun.range.location]);
            const int e = std::min(itemEnd, unitToByte[attrRun.range.end()]);
            if (s >= e)
                continue;
            int first = -1, last = -1, before = 0;
            for (int g = 0; g < glyphs->num_glyphs; ++g) {
                const int cluster = itemStart + glyphs->log_clusters[g];
                if (cluster >= s && cluster < e) {
                    if (first < 0)
                        first = g;
                    last = g;
                } else if (first < 0) {
                    before += glyphs->glyphs[g].geometry.width;
                }
            }
            if (first < 0)
                continue;
            PangoRectangle ink, glyphLogical;
            pango_glyph_string_extents_range(
                glyphs, first, last + 1, item->analysis.font, &ink, &glyphLogical);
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
                run.imageBounds
                    = {run.x + points(ink.x), points(ink.y), points(ink.width), points(ink.height)};
            }
            appendRun(result.runs_, std::move(run));
        }
        runX += pango_glyph_string_get_width(glyphs);
    }
    return result;
}

TextFrame TextLayoutState::frame(
    const std::shared_ptr<const TextLayoutState>& self, TextRect rect, int maxLines) const
{
    TextFrame frame;
    frame.rect_ = rect;
    frame.range_ = {base, unitToByte.size() - 1};
    frame.visible_ = {base, 0};
    std::vector<LineBox> boxes = lineBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].bottom > rect.height + 1e-6)
            break;
        if (maxLines > 0 && int(i) >= maxLines)
            break;
        frame.lines_.push_back(makeLine(self, int(i), boxes[i]));
        frame.origins_.push_back({boxes[i].x, boxes[i].baseline});
        frame.visible_.length = boxes[i].end - base;
        frame.usedHeight_ = boxes[i].bottom;
    }
    return frame;
}

} // namespace platform
