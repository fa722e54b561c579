// Lays text out on the engine beneath the views (pango), so that the lines a
// view places are the lines the renderer draws.
#include "platform/ui/TextLayout.h"

#include "platform/render/Framesetter.h"
#include "platform/render/TextClusters.h"
#include "platform/render/Typesetter.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// Copies an engine line into plain structs, so that a caller holds no engine types. The origin is
// only stored: the x of runs and clusters and the carets stay relative to it, so a line can be
// moved by changing its origin alone.
TextLayoutLine plainLine(const TextLine& line, TextPoint origin)
{
    TextLayoutLine out;
    out.range = {line.stringRange().location, line.stringRange().length};
    out.origin = {origin.x, origin.y};
    const TextLine::Bounds b = line.typographicBounds();
    out.width = b.width;
    out.ascent = b.ascent;
    out.descent = b.descent;
    out.trailingWhitespaceWidth = line.trailingWhitespaceWidth();
    for (const GlyphRun& run : line.glyphRuns()) {
        TextLayoutRun r;
        r.range = {run.stringRange.location, run.stringRange.length};
        r.x = run.x;
        r.width = run.width;
        r.ascent = run.ascent;
        r.descent = run.descent;
        r.imageBounds
            = Rect(run.imageBounds.x, run.imageBounds.y, run.imageBounds.width, run.imageBounds.height);
        // Pictures arrive here too, since engineText turns an attachment into a run delegate;
        // their box has the picture's height as ascent and a descent of 0.
        if (run.attributes.runDelegate) {
            const RunDelegate& d = *run.attributes.runDelegate;
            r.inlineBox = InlineBox{d.ascent, d.descent, d.width};
        }
        out.runs.push_back(std::move(r));
    }
    out.carets = line.caretOffsets();
    for (const TextCluster& cluster : textLineClusters(line))
        out.clusters.push_back(
            {{cluster.characters.location, cluster.characters.length}, cluster.x, cluster.width});
    return out;
}

} // namespace

TextColor TextLayout::engineColor(const Color& c)
{
    return {c.red(), c.green(), c.blue(), c.alpha()};
}

// Natural leaves the switch and shares the final return, which also serves a value outside the
// enumeration.
ParagraphStyle::Alignment TextLayout::engineAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Left:
        return ParagraphStyle::Alignment::Left;
    case TextAlignment::Center:
        return ParagraphStyle::Alignment::Center;
    case TextAlignment::Right:
        return ParagraphStyle::Alignment::Right;
    case TextAlignment::Justified:
        return ParagraphStyle::Alignment::Justified;
    case TextAlignment::Natural:
        break;
    }
    return ParagraphStyle::Alignment::Natural;
}

// Clamps at both ends. With range {5, 3} and carets 0, 8, 16, 24, index 6 gives 8, index 2 gives 0
// and index 20 gives 24. The early return also keeps both unsigned subtractions below from
// wrapping.
double TextLayoutLine::offsetForIndex(size_t index) const
{
    if (carets.empty() || index <= range.location)
        return carets.empty() ? 0 : carets.front();
    return carets[std::min(index - range.location, carets.size() - 1)];
}

// Expects carets that ascend. With range {5, 3} and carets 0, 8, 16, 24, x = 10 gives 6, x = -3
// gives 5 and x = 24 gives 8, the range's end. Writing the bound as i + 1 keeps an empty caret
// list from wrapping.
size_t TextLayoutLine::indexAtPosition(double x) const
{
    for (size_t i = 0; i + 1 < carets.size(); ++i)
        if (x < carets[i + 1])
            return range.location + i;
    return range.location + range.length;
}

std::optional<size_t> TextLayoutLine::characterAt(double x) const
{
    // Clusters lie left to right: the first whose right edge lies beyond x.
    auto cluster = std::upper_bound(
        clusters.begin(), clusters.end(), x, [](double at, const Cluster& c) { return at < c.x + c.width; });
    // The search looks at right edges only, so an x left of the first cluster or in a gap between
    // two still finds the next one; this test turns that into no character.
    if (cluster == clusters.end() || x < cluster->x)
        return std::nullopt;
    return cluster->characters.location;
}

// Trailing blanks don't count, so they don't push centred or right-aligned text off its place:
// width 64 with 4 of blanks in w = 100 at factor 0.5 gives (100 - 60) * 0.5 = 20. A line wider
// than w starts at 0, never at a negative offset.
double TextLayoutLine::penOffsetForFlush(double flushFactor, double w) const
{
    const double used = width - trailingWhitespaceWidth;
    return std::max(0.0, (w - used) * std::clamp(flushFactor, 0.0, 1.0));
}

// One typesetter and one framesetter for the layout's life, so that lines asked
// for one after the other share one layout of the text, and so do a size and the
// frame laid out in it.
struct TextLayout::Impl {
    Typesetter typesetter;
    std::optional<Framesetter> framesetter;
    const AttributedText& text() const { return typesetter.text(); }
    // Built on first use, so a layout asked only for breaks and single lines never makes one. The
    // const methods of TextLayout can call this because constness does not pass through impl_.
    const Framesetter& frames()
    {
        if (!framesetter)
            framesetter.emplace(typesetter.text());
        return *framesetter;
    }
};

TextLayout::TextLayout(const AttributedString& text, const TextAttributes& base)
    : impl_(std::make_unique<Impl>(Impl{Typesetter(engineText(text, base)), std::nullopt}))
{
}

// Defaulted here, where Impl is complete, as unique_ptr needs in order to delete it. A moved-from
// layout has no impl_ and may only be destroyed or assigned to.
TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

size_t TextLayout::length() const
{
    return impl_->text().length();
}

size_t TextLayout::suggestLineBreak(size_t start, double width) const
{
    return impl_->typesetter.suggestLineBreak(start, width);
}

TextLayoutLine TextLayout::line(TextRange range) const
{
    return plainLine(impl_->typesetter.createLine({range.location, range.length}), {0, 0});
}

Size TextLayout::suggestFrameSize(Size constraints) const
{
    const TextSize size = impl_->frames().suggestFrameSize({}, {constraints.width, constraints.height});
    return {size.width, size.height};
}

std::vector<TextLayoutLine> TextLayout::frame(const Rect& rect, TextRange* visible) const
{
    // Laid out at (0, 0) with only the rect's size; linesOf then adds the rect's origin, so the
    // offset counts once. A line at (0, 15) in a rect at (10, 20) ends up at (10, 35).
    const TextFrame frame = impl_->frames().createFrame({}, {0, 0, rect.width(), rect.height()});
    if (visible)
        *visible = {frame.visibleStringRange().location, frame.visibleStringRange().length};
    return linesOf(frame, rect.origin);
}

std::vector<TextLayoutLine> TextLayout::linesOf(const TextFrame& frame, Point at)
{
    std::vector<TextLayoutLine> lines;
    lines.reserve(frame.lines().size());
    for (size_t i = 0; i < frame.lines().size(); ++i) {
        const TextPoint o = frame.lineOrigins()[i];
        lines.push_back(plainLine(frame.lines()[i], {at.x + o.x, at.y + o.y}));
    }
    return lines;
}

double TextLayout::ascender(const Font& font)
{
    return TextMeasure::textFont(font).metrics().ascender;
}

double TextLayout::descender(const Font& font)
{
    return TextMeasure::textFont(font).metrics().descender;
}

AttributedText TextLayout::engineText(const AttributedString& string, const TextAttributes& base)
{
    TextStyle style;
    if (base.font)
        style.font = TextMeasure::textFont(*base.font);
    if (base.color)
        style.color = TextLayout::engineColor(*base.color);
    if (base.alignment)
        style.paragraph = ParagraphStyle{
            TextLayout::engineAlignment(*base.alignment), ParagraphStyle::LineBreak::WordWrap, 0};
    return engineText(string, style);
}

// Each run becomes a layer over the base that sets only what the run itself gives; the rest is
// left to the base style.
AttributedText TextLayout::engineText(const AttributedString& string, const TextStyle& base)
{
    AttributedText text(string.string(), base);
    std::vector<AttributedText::Layer> layers;
    layers.reserve(string.runs().size());
    for (const auto& run : string.runs()) {
        const TextAttributes& a = run.attributes;
        TextStyle style;
        if (a.font)
            style.font = TextMeasure::textFont(*a.font);
        if (a.color)
            style.color = TextLayout::engineColor(*a.color);
        if (a.underline)
            style.underline = 1;
        if (!a.link.empty())
            style.link = a.link;
        if (a.attachment) {
            Size size = a.attachmentSize;
            // One missing dimension is enough to drop the given size whole and take the picture's
            // own.
            if (size.width <= 0 || size.height <= 0)
                size = a.attachment->size();
            // All the height is ascent, so the picture stands on the baseline. An attachment takes
            // precedence over an inline box on the same run.
            style.runDelegate
                = RunDelegate{size.height, 0, size.width, std::const_pointer_cast<Image>(a.attachment)};
        } else if (a.inlineBox) {
            style.runDelegate
                = RunDelegate{a.inlineBox->ascent, a.inlineBox->descent, a.inlineBox->width, {}};
        }
        if (a.alignment || a.lineSpacing > 0) {
            // Starts from the base paragraph because the layer carries a whole paragraph style: a
            // run that sets only a spacing of 4 over a centred base stays centred.
            ParagraphStyle paragraph = base.paragraph.value_or(ParagraphStyle{});
            if (a.alignment)
                paragraph.alignment = TextLayout::engineAlignment(*a.alignment);
            paragraph.lineSpacing = a.lineSpacing;
            style.paragraph = paragraph;
        }
        layers.push_back({std::move(style), {run.range.location, run.range.length}});
    }
    text.addAttributes(layers);
    return text;
}

} // namespace platform
