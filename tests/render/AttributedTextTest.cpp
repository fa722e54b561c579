#include "platform/render/AttributedText.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TextStyle colored(TextColor c)
{
    TextStyle a;
    a.color = c;
    return a;
}

const TextColor kRed = TextColor::rgb(255, 0, 0);
const TextColor kGreen = TextColor::rgb(0, 255, 0);

// Runs must tile the text, in order, with no two neighbours alike.
void expectWellFormed(const AttributedText& text)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < text.runs().size(); ++i) {
        const auto& run = text.runs()[i];
        EXPECT_EQ(run.range.location, at);
        EXPECT_GT(run.range.length, 0u);
        if (i > 0) {
            EXPECT_FALSE(run.attributes == text.runs()[i - 1].attributes);
        }
        at = run.range.end();
    }
    EXPECT_EQ(at, text.length());
}

} // namespace

TEST(AttributedText, CountsUtf16Units)
{
    EXPECT_EQ(AttributedText("abc").length(), 3u);
    EXPECT_EQ(AttributedText("中文").length(), 2u);
    EXPECT_EQ(AttributedText("a😀b").length(), 4u);
    EXPECT_EQ(AttributedText("a😀b").string(), "a😀b");
    // A broken byte sequence reads as one replacement character.
    EXPECT_EQ(AttributedText(std::string("a\xff") + "b").string(),
        "a\xEF\xBF\xBD"
        "b");
}

TEST(AttributedText, AttributesSplitAndMergeRuns)
{
    AttributedText text("hello world", colored(kRed));
    text.addAttributes(colored(kGreen), {2, 3});
    expectWellFormed(text);
    ASSERT_EQ(text.runs().size(), 3u);
    TextSpan effective;
    EXPECT_EQ(text.attributesAt(3, &effective).color, kGreen);
    EXPECT_EQ(effective, (TextSpan{2, 3}));

    // Putting the old colour back joins the runs again.
    text.addAttributes(colored(kRed), {0, 20});
    expectWellFormed(text);
    EXPECT_EQ(text.runs().size(), 1u);

    // A font added over part keeps the colour under it.
    TextStyle font;
    font.font = TextFont::boldSystemFont(14);
    text.addAttributes(font, {6, 5});
    EXPECT_EQ(text.attributesAt(8).color, kRed);
    EXPECT_TRUE(text.attributesAt(8).font->isBold());
    text.removeAttribute(TextStyleKey::Font, {0, 11});
    EXPECT_EQ(text.runs().size(), 1u);
    EXPECT_TRUE(text.attributesAt(99).color == std::nullopt);
}

TEST(AttributedText, EditsCarryAttributes)
{
    struct Case {
        const char* name;
        TextSpan range;
        const char* with;
        const char* expect;
        std::size_t greenFrom; // where the green part starts afterwards
        std::size_t greenLength;
    };
    // "abcdef": "ab" red, "cd" green, "ef" red.
    const Case cases[] = {
        {"insert inside green takes green", {3, 0}, "XY", "abcXYdef", 2, 4},
        {"insert after green takes green", {4, 0}, "X", "abcdXef", 2, 3},
        {"replace green takes green", {2, 2}, "Z", "abZef", 2, 1},
        {"replace across runs takes the first", {1, 2}, "Q", "aQdef", 2, 1},
        {"delete green", {2, 2}, "", "abef", 0, 0},
        {"insert at start takes the first run", {0, 0}, "_", "_abcdef", 3, 2},
        {"range past the end is clipped", {5, 100}, "!", "abcde!", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttributedText text("abcdef", colored(kRed));
        text.addAttributes(colored(kGreen), {2, 2});
        text.replaceCharacters(c.range, c.with);
        EXPECT_EQ(text.string(), c.expect);
        expectWellFormed(text);
        std::size_t from = 0, length = 0;
        for (const auto& run : text.runs())
            if (run.attributes.color == kGreen)
                from = run.range.location, length = run.range.length;
        EXPECT_EQ(from, c.greenFrom);
        EXPECT_EQ(length, c.greenLength);
    }
}

TEST(AttributedText, InsertsAttributedTextAndTakesSubstrings)
{
    AttributedText text("一二三四", colored(kRed));
    AttributedText middle("x", colored(kGreen));
    text.insert(2, middle);
    EXPECT_EQ(text.string(), "一二x三四");
    expectWellFormed(text);
    EXPECT_EQ(text.runs().size(), 3u);

    AttributedText part = text.substring({1, 3});
    EXPECT_EQ(part.string(), "二x三");
    expectWellFormed(part);
    EXPECT_EQ(part.attributesAt(1).color, kGreen);

    AttributedText empty;
    empty.append("abc", colored(kRed));
    empty.append(AttributedText());
    EXPECT_EQ(empty, AttributedText("abc", colored(kRed)));
    empty.deleteCharacters({0, 3});
    EXPECT_TRUE(empty.empty());
    EXPECT_TRUE(empty.runs().empty());
}

TEST(AttributedText, NamedObjectsMarkSpans)
{
    auto marker = std::make_shared<int>(7);
    AttributedText text("see http://a.cn now");
    text.setObject("Mark", marker, {4, 11});
    expectWellFormed(text);
    EXPECT_EQ(text.attributesAt(5).object("Mark"), marker);
    EXPECT_EQ(text.attributesAt(2).object("Mark"), nullptr);
    text.removeObject("Mark", {0, text.length()});
    EXPECT_EQ(text.runs().size(), 1u);
}

// Layers added in one pass give the runs that adding them one by one gives:
// overlapping, nested, reaching past the end, empty, over runs already there.
TEST(AttributedText, LayersInOnePassEqualLayersAddedOneByOne)
{
    TextStyle red, green, bold, underline;
    red.color = kRed;
    green.color = kGreen;
    bold.font = TextFont::boldSystemFont(14);
    underline.underline = 1;
    const std::vector<std::vector<AttributedText::Layer>> cases = {
        {{red, {0, 5}}, {green, {3, 4}}, {bold, {0, 20}}},
        {{bold, {2, 2}}, {red, {0, 100}}, {underline, {4, 0}}, {green, {6, 1}}},
        {{underline, {9, 3}}, {red, {9, 3}}, {green, {10, 1}}, {bold, {1, 1}}},
        {{red, {50, 3}}},
        {},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        AttributedText one("家校通知 hello😀 world", bold);
        one.addAttributes(underline, {1, 2}); // runs of its own before the layers
        AttributedText batch = one;
        for (const auto& layer : cases[c])
            one.addAttributes(layer.attributes, layer.range);
        batch.addAttributes(cases[c]);
        EXPECT_EQ(batch.runs(), one.runs()) << "case " << c;
        expectWellFormed(batch);
    }
}
