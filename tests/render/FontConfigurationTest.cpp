// The text engine's own font configuration draws every text with the fonts the
// program ships (those scripts/install-deps installs), the same on every
// machine: whatever else is installed and whatever the system's or the user's
// configuration prefers. It is the one the engine draws with.
#include "platform/render/FontConfiguration.h"
#include "platform/render/TextLayoutState.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The program's configuration, built afresh from its text as the program
// builds it, plus `extra` (more of fontconfig's text) when given.
FcConfig* ownConfiguration(const std::string& extra = {})
{
    FcConfig* config = FcConfigCreate();
    EXPECT_TRUE(FcConfigParseAndLoadFromMemory(
        config, reinterpret_cast<const FcChar8*>(FontConfiguration::text()), FcTrue));
    if (!extra.empty()) {
        EXPECT_TRUE(FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(extra.c_str()), FcTrue));
    }
    EXPECT_TRUE(FcConfigBuildFonts(config));
    return config;
}

PangoLayout* layoutOf(PangoFontMap* map, const std::string& text, bool bold)
{
    PangoContext* context = TextLayoutState::newContext(map, PANGO_DIRECTION_LTR);
    PangoLayout* layout = pango_layout_new(context);
    g_object_unref(context);
    PangoFontDescription* font
        = TextLayoutState::fontDescription(bold ? TextFont::boldSystemFont(17) : TextFont::systemFont(17));
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

PangoFontMap* fontMapOn(FcConfig* config)
{
    PangoFontMap* map = pango_cairo_font_map_new();
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    return map;
}

// The fonts `text` is drawn with at 17 points, run by run: the font file's
// name, "+bold" where the bold is drawn from a regular face, and "?N" for N
// characters no font has (drawn as their codes).
std::vector<std::string> fontsOf(FcConfig* config, const std::string& text, bool bold)
{
    PangoFontMap* map = fontMapOn(config);
    PangoLayout* layout = layoutOf(map, text, bold);
    std::vector<std::string> fonts;
    for (GSList* line = pango_layout_get_lines_readonly(layout); line; line = line->next)
        for (GSList* runs = static_cast<PangoLayoutLine*>(line->data)->runs; runs; runs = runs->next) {
            auto* run = static_cast<PangoGlyphItem*>(runs->data);
            FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(run->item->analysis.font));
            FcChar8* file = nullptr;
            FcBool embolden = FcFalse;
            FcPatternGetString(pattern, FC_FILE, 0, &file);
            FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden);
            std::string named = file ? std::filesystem::path(reinterpret_cast<char*>(file)).filename().string() : "";
            if (embolden)
                named += "+bold";
            int unknown = 0;
            for (int i = 0; i < run->glyphs->num_glyphs; ++i)
                unknown += (run->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0;
            if (unknown)
                named += "?" + std::to_string(unknown);
            fonts.push_back(named);
        }
    g_object_unref(layout);
    g_object_unref(map);
    return fonts;
}

// The pixels of `text` at 17 points, regular or bold.
std::vector<unsigned char> drawn(FcConfig* config, const std::string& text, bool bold)
{
    PangoFontMap* map = fontMapOn(config);
    PangoLayout* layout = layoutOf(map, text, bold);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 420, 40);
    cairo_t* cr = cairo_create(surface);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(surface) * 40);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(layout);
    g_object_unref(map);
    return pixels;
}

// The file a generic family resolves to.
std::string fileOf(FcConfig* config, const char* family)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* file = nullptr;
    std::string named;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        named = std::filesystem::path(reinterpret_cast<char*>(file)).filename().string();
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return named;
}

// A folder of the test's own, removed with it.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "fonts-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
};

// A system and user configuration that prefer other families: "monospace" is
// another mono family, sans-serif the Chinese face, and every font of the
// system's folders is there (as on a desktop with more fonts installed).
struct OtherPreferences {
    ScratchFolder folder;
    std::optional<std::string> savedFile, savedHome;
    OtherPreferences()
    {
        const char* text = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <alias binding="strong"><family>monospace</family><prefer><family>WenQuanYi Micro Hei Mono</family></prefer></alias>
  <alias binding="strong"><family>sans-serif</family><prefer><family>WenQuanYi Micro Hei</family></prefer></alias>
</fontconfig>
)";
        std::filesystem::create_directories(folder.path / "fontconfig");
        std::ofstream(folder.path / "fonts.conf") << text;
        std::ofstream(folder.path / "fontconfig" / "fonts.conf") << text;
        save("FONTCONFIG_FILE", savedFile, (folder.path / "fonts.conf").string());
        save("XDG_CONFIG_HOME", savedHome, folder.path.string());
    }
    ~OtherPreferences()
    {
        restore("FONTCONFIG_FILE", savedFile);
        restore("XDG_CONFIG_HOME", savedHome);
    }
    static void save(const char* name, std::optional<std::string>& saved, const std::string& value)
    {
        if (const char* was = std::getenv(name))
            saved = was;
        setenv(name, value.c_str(), 1);
    }
    static void restore(const char* name, const std::optional<std::string>& saved)
    {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }
};

// Chinese with Latin and full-width marks; an emoji (a colour bitmap scaled to
// the size), symbols the family lacks, a flag and a skin tone; scripts no font
// has (drawn as their codes); Arabic, kana, Hangul, Cyrillic; more symbols.
struct Resolved {
    const char* text;
    std::vector<std::string> regular, bold;
};
const std::vector<Resolved>& resolvedTexts()
{
    const std::string wqy = "wqy-microhei.ttc", emoji = "NotoColorEmoji.ttf", sans = "DejaVuSans.ttf";
    static const std::vector<Resolved> table = {
        {"家长会 Parent 123，。！？", {wqy, wqy}, {wqy + "+bold", wqy + "+bold"}},
        {"A😀√∑★✓→", {wqy, emoji, wqy}, {wqy + "+bold", emoji + "+bold", wqy + "+bold"}},
        {"👍🏽🇨🇳❤️☺✔✈", {emoji, sans, wqy, sans},
            {emoji + "+bold", "DejaVuSans-Bold.ttf", wqy + "+bold", "DejaVuSans-Bold.ttf"}},
        {"ไทย हिन्दी ሰላም", {wqy + "?3", wqy + "?6", wqy + "?3"},
            {wqy + "+bold?3", wqy + "+bold?6", wqy + "+bold?3"}},
        {"مرحبا こんにちは 한국어 Привет", {wqy, wqy, wqy, sans},
            {wqy + "+bold", wqy + "+bold", wqy + "+bold", "DejaVuSans-Bold.ttf"}},
        {"ⓐ①②Ⅻ℃€£¥", {wqy}, {wqy + "+bold"}},
    };
    return table;
}

void expectsTheShippedFonts(FcConfig* config)
{
    for (const Resolved& each : resolvedTexts()) {
        SCOPED_TRACE(each.text);
        EXPECT_EQ(fontsOf(config, each.text, false), each.regular);
        EXPECT_EQ(fontsOf(config, each.text, true), each.bold);
    }
    // Pango draws a character no font has as its code, in "monospace"; its
    // emoji runs ask for "emoji".
    EXPECT_EQ(fileOf(config, "monospace"), "DejaVuSansMono.ttf");
    EXPECT_EQ(fileOf(config, "emoji"), "NotoColorEmoji.ttf");
}

} // namespace

TEST(FontConfiguration, DrawsEveryTextWithTheFontsItShips)
{
    FcConfig* own = ownConfiguration();
    expectsTheShippedFonts(own);
    // Bold is drawn, from the regular face: it differs from regular.
    EXPECT_FALSE(drawn(own, "家长会", true) == drawn(own, "家长会", false));
    FcConfigDestroy(own);
}

TEST(FontConfiguration, DrawsTheSameWhateverTheSystemPrefers)
{
    OtherPreferences other;
    // The system's configuration now resolves otherwise ...
    FcConfig* system = FcInitLoadConfigAndFonts();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(fileOf(system, "monospace"), "wqy-microhei.ttc");
    FcConfigDestroy(system);
    // ... the program's does not.
    FcConfig* own = ownConfiguration();
    expectsTheShippedFonts(own);
    FcConfigDestroy(own);
}

TEST(FontConfiguration, SeesOnlyTheFontsItShips)
{
    // Another folder with a font in it (a copy of a shipped face under another
    // name) and whatever the system's folders hold besides the shipped fonts.
    ScratchFolder folder;
    std::filesystem::copy_file(
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", folder.path / "AnotherMono.ttf");
    FcConfig* own = ownConfiguration("<fontconfig><dir>" + folder.path.string() + "</dir></fontconfig>");
    std::set<std::string> files;
    FcFontSet* fonts = FcConfigGetFonts(own, FcSetSystem);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            files.insert(reinterpret_cast<char*>(file));
    }
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    EXPECT_EQ(files,
        (std::set<std::string> {dejavu + "DejaVuSans.ttf", dejavu + "DejaVuSans-Bold.ttf",
            dejavu + "DejaVuSansMono.ttf", dejavu + "DejaVuSansMono-Bold.ttf", dejavu + "DejaVuSerif.ttf",
            dejavu + "DejaVuSerif-Bold.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
            "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"}));
    FcConfigDestroy(own);
}

TEST(FontConfiguration, IsTheOneTheTextEngineDrawsWith)
{
    TextLayoutState::context(PANGO_DIRECTION_LTR);
    EXPECT_EQ(FcConfigGetCurrent(), FontConfiguration::current());
}
