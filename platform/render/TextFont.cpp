/*
 * Builds font values and measures them through Pango. The variants copy the font and change one
 * field, leaving the original as it was.
 */
#include "platform/render/TextFont.h"

#include "platform/render/TextLayoutState.h"

namespace platform {

// The bold test reads the member, as the parameter has been moved from; name_ must stay declared
// before bold_.
TextFont::TextFont(std::string name, double pointSize)
    : name_(std::move(name)), pointSize_(pointSize), bold_(name_.find("Bold") != std::string::npos)
{
}

TextFont TextFont::systemFont(double pointSize)
{
    return TextFont("", pointSize);
}

TextFont TextFont::boldSystemFont(double pointSize)
{
    TextFont font("", pointSize);
    font.bold_ = true;
    return font;
}

// The weight is carried over, even when it was not set by the name.
TextFont TextFont::withSize(double pointSize) const
{
    TextFont font = *this;
    font.pointSize_ = pointSize;
    return font;
}

TextFont TextFont::bold() const
{
    TextFont font = *this;
    font.bold_ = true;
    return font;
}

TextFont::Metrics TextFont::metrics() const
{
    PangoFontDescription* desc = TextLayoutState::fontDescription(*this);
    PangoFont* font = pango_context_load_font(TextLayoutState::context(), desc);
    pango_font_description_free(desc);
    Metrics m;
    // A font that can't be loaded measures zero throughout.
    if (!font)
        return m;
    PangoFontMetrics* pm = pango_font_get_metrics(font, nullptr);
    m.ascender = double(pango_font_metrics_get_ascent(pm)) / PANGO_SCALE;
    m.descender = -double(pango_font_metrics_get_descent(pm)) / PANGO_SCALE;
    double height = double(pango_font_metrics_get_height(pm)) / PANGO_SCALE;
    // Ascent 9, descent 3 and height 14 give leading 2; a smaller reported height gives 0, never a
    // negative gap.
    m.leading = std::max(0.0, height - (m.ascender - m.descender));
    m.lineHeight = m.ascender - m.descender + m.leading;
    pango_font_metrics_unref(pm);
    g_object_unref(font);
    return m;
}

} // namespace platform
