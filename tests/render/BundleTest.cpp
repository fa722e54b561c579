// The bundle drawn at build time: the names screens look up exist, and the
// emoji tables and pictures agree.
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"

#include "support/SourceFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>

using namespace platform;

TEST(Bundle, HoldsTheImagesTheShellNames)
{
    for (const char* name :
        {"iOS7NavBk1.png", "iOS7NavBk3@2x.png", "tab_bg2.png", "tab_btbg_p3.png", "main_tab_home_act_nor.png",
            "main_tab_personal_setting_n.png", "redpoint.png", "back.png", "title_btn_back.png",
            "guide01.png", "guide03@2x.png", "guide1_bg.png", "guide_btn_bg.png", "Selected.png",
            "Unselected.png", "del_emoji_normal.png", "active_page_image.png", "chatto_bg_normal.png"}) {
        EXPECT_FALSE(AppPaths::bundleResource(name).empty()) << name;
    }
}

TEST(Bundle, EveryEmojiCodeHasATokenWithAPicture)
{
    const Json codes = PropertyList::readFile(AppPaths::bundleResource("EmojList.plist"));
    const Json texts = PropertyList::readFile(AppPaths::bundleResource("emojitable.plist"));
    ASSERT_TRUE(codes.is_object());
    // A full keyboard: three pages of 28 keys after the first code.
    EXPECT_EQ(codes.size(), 85u);
    std::set<std::string> tokens;
    for (const auto& [code, token] : codes.items()) {
        ASSERT_TRUE(token.is_string());
        const std::string t = token.get<std::string>();
        EXPECT_EQ(code.front(), '[');
        EXPECT_EQ(code.back(), ']');
        EXPECT_EQ(code.find('[', 1), std::string::npos) << code;
        EXPECT_EQ(t.front(), '[');
        EXPECT_EQ(t.back(), ']');
        EXPECT_TRUE(tokens.insert(t).second) << t;
        EXPECT_FALSE(AppPaths::bundleResource(t + ".png").empty()) << t;
        EXPECT_TRUE(texts.contains(t)) << t;
    }
}

namespace {

namespace fs = std::filesystem;

// Names that end in ".jpg" or ".png" without being pictures of the bundle: the
// file names uploads are sent under, the file kinds a picker or a document
// reports, and the suffix of a server's middle-size pictures.
const std::set<std::string> kNotBundleNames
    = {"pic.jpg", "image.jpg", "news_image.jpg", "upload.jpg", "public.jpg", "public.png", "_mid.jpg"};

// Server paths ("/…") and the scale suffixes the image loader tries ("@2x.png").
bool isBundleName(const std::string& name)
{
    return !name.empty() && name.front() != '/' && name.front() != '@' && !kNotBundleNames.contains(name);
}

// The pictures a source text names: every `Image::named("…")` and every
// quoted literal ending in ".png" or ".jpg".
std::set<std::string> picturesNamedIn(const std::string& source)
{
    static const std::regex named(R"re(Image::named\(\s*"([^"]+)")re");
    static const std::regex file(R"re("([A-Za-z0-9_@./-]+\.(?:png|jpg))")re");
    std::set<std::string> names;
    for (const std::regex* pattern : {&named, &file}) {
        for (std::sregex_iterator it(source.begin(), source.end(), *pattern), end; it != end; ++it)
            names.insert((*it)[1].str());
    }
    return names;
}

// The field names under which data tables hold picture names.
const std::set<std::string> kPictureFields = {"icon", "image", "imageName", "iconImageName", "iconName", "picture"};

// The top-level items of the brace group that opens at `open` (a string's
// braces and commas do not count), or nothing when it does not close.
std::optional<std::vector<std::string>> braceItems(const std::string& text, std::size_t open, std::size_t& close)
{
    std::vector<std::string> items(1);
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t start = i;
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
            if (depth == 1)
                items.back() += text.substr(start, i - start + 1);
            continue;
        }
        if (c == '{' && ++depth == 1)
            continue;
        if (c == '}' && --depth == 0) {
            close = i;
            return items;
        }
        if (depth == 1 && c == ',')
            items.emplace_back();
        else if (depth >= 1)
            items.back() += c;
    }
    return std::nullopt;
}

// The pictures a source's data tables name: for every struct of the file with
// a picture field (`const char* icon;`), the string at that field's place in
// each brace-initialised row of as many items.
std::set<std::string> picturesInTables(const std::string& source)
{
    static const std::regex structBody(R"re(struct\s+\w+\s*\{([^{}]*)\};)re");
    static const std::regex fieldName(R"re((\w+)\s*(?:=[^;]*)?$)re");
    static const std::regex pictureLiteral(R"re(^\s*"([A-Za-z0-9_@./-]+)"\s*$)re");
    std::set<std::string> names;
    for (std::sregex_iterator it(source.begin(), source.end(), structBody), end; it != end; ++it) {
        std::vector<std::string> fields;
        const std::string body = (*it)[1].str();
        std::size_t from = 0;
        for (std::size_t semicolon; (semicolon = body.find(';', from)) != std::string::npos; from = semicolon + 1) {
            std::string declaration = body.substr(from, semicolon - from);
            // Comments before a field are not part of it.
            for (std::size_t lineEnd; (lineEnd = declaration.find('\n')) != std::string::npos
                 && declaration.find("//") < lineEnd;)
                declaration.erase(0, lineEnd + 1);
            std::smatch name;
            const std::string trimmed = declaration.substr(0, declaration.find_last_not_of(" \t\n") + 1);
            if (std::regex_search(trimmed, name, fieldName))
                fields.push_back(name[1].str());
        }
        for (std::size_t index = 0; index < fields.size(); ++index) {
            if (!kPictureFields.contains(fields[index]))
                continue;
            for (std::size_t open = source.find('{'); open != std::string::npos; open = source.find('{', open + 1)) {
                std::size_t close = 0;
                const auto items = braceItems(source, open, close);
                std::smatch literal;
                if (items && items->size() == fields.size() && std::regex_match((*items)[index], literal, pictureLiteral))
                    names.insert(literal[1].str());
            }
        }
    }
    return names;
}

// Whether the bundle holds a picture Image::named would find under that name.
bool bundleHasPicture(const std::string& name)
{
    const fs::path path(name);
    const std::string ext = path.extension().string();
    if (ext == ".png" || ext == ".jpg") {
        const std::string stem = name.substr(0, name.size() - ext.size());
        return !AppPaths::bundleResource(name).empty()
            || !AppPaths::bundleResource(stem + "@2x" + ext).empty();
    }
    for (const char* suffix : {".png", "@2x.png", ".jpg", "@2x.jpg"}) {
        if (!AppPaths::bundleResource(name + suffix).empty())
            return true;
    }
    return false;
}

// The names of `sources` (file -> text) that have no picture, with the file naming each.
std::map<std::string, std::string> picturesMissing(const std::map<std::string, std::string>& sources)
{
    std::map<std::string, std::string> missing;
    for (const auto& [file, text] : sources) {
        for (const auto& names : {picturesNamedIn(text), picturesInTables(text)})
            for (const std::string& name : names) {
                if (isBundleName(name) && !bundleHasPicture(name))
                    missing.emplace(name, file);
            }
    }
    return missing;
}

} // namespace

TEST(Bundle, TheMissingPictureCheckReportsANameWithoutAPicture)
{
    const std::map<std::string, std::string> made = {{"made/Screen.cpp",
        R"(button->setImage(Image::named("no_such_picture_at_all"));
           face->setImage(Image::named("back.png"));
           const char* kCover = "no_such_cover.jpg";
           upload(picture, "pic.jpg");)"},
        {"made/Menu.cpp", R"(struct MenuRow {
               const char* name;
               // what the row shows
               const char* icon;
               std::vector<std::string> types;
           };
           const MenuRow rows[] = {{"关于", "no_such_menu_icon", {"1", "3"}}, {"返回", "back", {}}};
           const Pair pairs[] = {{"key", "not_a_picture"}, {"a", "b"}};)"}};
    const auto missing = picturesMissing(made);
    ASSERT_EQ(missing.size(), 3u);
    EXPECT_EQ(missing.at("no_such_menu_icon"), "made/Menu.cpp");
    EXPECT_EQ(missing.at("no_such_picture_at_all"), "made/Screen.cpp");
    EXPECT_TRUE(missing.contains("no_such_cover.jpg"));
}

TEST(Bundle, EveryPictureTheCodeNamesIsInTheBundle)
{
    const auto sources = testsupport::sourceFiles({"src", "platform"});
    ASSERT_GT(sources.size(), 100u) << "the program's sources were not found under "
                                    << fs::path(HS_RESOURCE_DIR).parent_path();
    for (const auto& [name, file] : picturesMissing(sources))
        ADD_FAILURE() << file << " names the picture \"" << name << "\", which the bundle lacks";
}
