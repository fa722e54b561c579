// The text engine's own font configuration draws every text as the system's
// full configuration does, and is the one the engine draws with.
#include "platform/render/FontConfiguration.h"
#include "platform/render/TextLayoutState.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// The pixels of `text` at 17 points, regular or bold, drawn through a font map
// on `config` with the engine's settings.
std::vector<unsigned char> drawn(FcConfig* config, const std::string& text, bool bold)
{
    PangoFontMap* map = pango_cairo_font_map_new();
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    PangoContext* context = TextLayoutState::newContext(map, PANGO_DIRECTION_LTR);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font
        = TextLayoutState::fontDescription(bold ? TextFont::boldSystemFont(17) : TextFont::systemFont(17));
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 420, 40);
    cairo_t* cr = cairo_create(surface);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(surface) * 40);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    pango_font_description_free(font);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(map);
    return pixels;
}

} // namespace

TEST(FontConfiguration, DrawsEveryTextAsTheSystemsConfigurationDoes)
{
    FcConfig* own = FontConfiguration::current();
    ASSERT_NE(own, nullptr);
    FcConfig* system = FcInitLoadConfigAndFonts();
    ASSERT_NE(system, nullptr);
    // Chinese with Latin and full-width marks; an emoji (a colour bitmap scaled to
    // the size), symbols the family lacks, a flag and a skin tone; scripts no font
    // has (drawn as their codes, in "monospace"); Arabic, kana, Hangul, Cyrillic.
    const char* texts[] = {"家长会 Parent 123，。！？", "A😀√∑★✓→", "👍🏽🇨🇳❤️☺✔✈",
        "ไทย हिन्दी ሰላም", "مرحبا こんにちは 한국어 Привет", "ⓐ①②Ⅻ℃€£¥"};
    for (const char* text : texts) {
        for (bool bold : {false, true}) {
            SCOPED_TRACE(std::string(text) + (bold ? " (bold)" : ""));
            EXPECT_TRUE(drawn(own, text, bold) == drawn(system, text, bold));
        }
    }
    // Bold is drawn, from the regular face: it differs from regular.
    EXPECT_FALSE(drawn(own, "家长会", true) == drawn(own, "家长会", false));
    FcConfigDestroy(system);
}

TEST(FontConfiguration, IsTheOneTheTextEngineDrawsWith)
{
    TextLayoutState::context(PANGO_DIRECTION_LTR);
    EXPECT_EQ(FcConfigGetCurrent(), FontConfiguration::current());
}
