/*
 * Checks the text helpers of core: cutting a text at its matches, making paths under the documents
 * directory, reading members of a JSON object as text, and turning JSON into a query string and a
 * URL back into a map. Several tests are tables of input and expected output, and their loops
 * print the input of a failing row. A splitter returns its pieces only when it found a match, so a
 * text without one tests false instead of giving a single piece. The tests share no state and can
 * run in any order.
 */
#include "core/DocumentPath.h"
#include "core/FilteredText.h"
#include "core/QueryText.h"
#include "core/TextSplitter.h"
#include "support/EveryText.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Regex.h"

#include <gtest/gtest.h>

using namespace hs;

using Pieces = std::vector<std::string>;

TEST(TextSplitter, KeepsMatchesBetweenPieces)
{
    // At least one character that is no bracket must stand between the brackets, so "[]" would not
    // be a match.
    const platform::Regex emoji("\\[[^\\[\\]]+\\]");
    struct Case {
        const char* text;
        Pieces pieces;
    };
    // Pieces alternate between plain text and match and both begin and end with plain text, so n
    // matches give 2n + 1 pieces. Empty strings hold the places where no text stands: "[a][b]" has
    // two matches and gives five pieces, three of them empty.
    const Case cases[] = {
        {"你好[微笑]吗", {"你好", "[微笑]", "吗"}},
        {"[a]b", {"", "[a]", "b"}},
        {"a[b]", {"a", "[b]", ""}},
        {"[a][b]", {"", "[a]", "", "[b]", ""}},
        // Text that happens to look like an internal marker is not cut.
        {"x%%%%%%SPLIT%%%%%%y[a]z", {"x%%%%%%SPLIT%%%%%%y", "[a]", "z"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextSplitter::splitByMatchesInString(emoji, c.text), c.pieces) << c.text;

    EXPECT_FALSE(TextSplitter::splitByMatchesInString(emoji, "no match"));
    EXPECT_FALSE(TextSplitter::splitByMatchesInString(emoji, ""));
    // An expression that does not compile gives the same false result as a text without a match.
    EXPECT_FALSE(TextSplitter::splitByMatchesInString(platform::Regex("(["), "[a]"));
}

TEST(TextSplitter, RangeCountsUtf16Units)
{
    // "😀" is two UTF-16 units, so the range from 4 starts inside the first tag.
    const platform::Regex tag("\\[.\\]");
    // The range is a start and a length. "😀" takes units 0 and 1, "[a]" 2 to 4, "x" 5 and "[b]" 6
    // to 8. A start at 4 misses the first tag, which stays in the leading text, and a length
    // running past the nine units is cut, not refused.
    EXPECT_EQ(TextSplitter::splitByMatchesInString(tag, "😀[a]x[b]", {4, 100}), (Pieces{"😀[a]x", "[b]", ""}));
    // Units 2 to 4 hold exactly "[a]". What lies outside the range is not searched but is still
    // returned, so "[b]" stays uncut in the last piece.
    EXPECT_EQ(TextSplitter::splitByMatchesInString(tag, "😀[a]x[b]", {2, 3}), (Pieces{"😀", "[a]", "x[b]"}));
    // A start beyond the end of the text finds nothing.
    EXPECT_FALSE(TextSplitter::splitByMatchesInString(tag, "[a]", {50, 3}));
}

// The one-pass scan for "(#…)" codes cuts where the lazy expression does, on
// every short text of openers, closes, line ends and characters; and on a
// megabyte of openers with no close it finds nothing, each opener read once.
TEST(TextSplitter, CodesFoundInOnePassAreThoseOfTheLazyExpression)
{
    // The dot stops at line ends, which is why the texts below mix them in. "(" and "#" also
    // appear on their own, so an opener can arise from two neighbouring entries.
    const platform::Regex lazy("\\(#.*?\\)", platform::Regex::CaseInsensitive);
    // Every text of up to four units: 14 + 14² + 14³ + 14⁴ texts.
    forEveryText({"(#", "(", "#", ")", "a", "呵", "😀", "\n", "\r", "\v", "\f", "\xC2\x85", "\xE2\x80\xA8",
                     "\xE2\x80\xA9"},
        4, [&](const std::string& text) {
            // A failed ASSERT leaves only this lambda, so the sweep goes on with the next text.
            ASSERT_EQ(TextSplitter::splitAtCodes(text, "(#", ')'), TextSplitter::splitByMatchesInString(lazy, text))
                << text;
        });
    // "(#)" counts as a code, since nothing need stand between opener and close.
    EXPECT_EQ(TextSplitter::splitAtCodes("(#呵呵)好(#)", "(#", ')'), (Pieces{"", "(#呵呵)", "好", "(#)", ""}));
    // The line end comes before any close, so the first opener stays plain text and the scan goes
    // on to the second.
    EXPECT_EQ(TextSplitter::splitAtCodes("(#a\n(#b)", "(#", ')'), (Pieces{"(#a\n", "(#b)", ""}));

    std::string openers;
    while (openers.size() < 1024 * 1024)
        openers += "(#";
    EXPECT_FALSE(TextSplitter::splitAtCodes(openers, "(#", ')'));
    std::string codes;
    while (codes.size() < 1024 * 1024)
        codes += "(#呵呵)";
    const auto pieces = TextSplitter::splitAtCodes(codes, "(#", ')');
    ASSERT_TRUE(pieces);
    // A code is 9 bytes, so the loop stops at 116509 codes and 1048581 bytes, which makes 2 *
    // 116509 + 1 = 233019 pieces.
    EXPECT_EQ(pieces->size(), 2 * (codes.size() / std::string("(#呵呵)").size()) + 1);
}

TEST(DocumentPath, StaysInsideDocuments)
{
    const std::string documents = platform::AppPaths::documents();
    // A name always becomes one component: separators of both kinds turn into "_" and are not
    // followed. ".." holds no separator to replace and would name the parent directory, so it is
    // replaced as a whole.
    const std::pair<const char*, const char*> cases[] = {
        {"room.plist", "room.plist"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"..", "_"},
        {"a\\b", "a_b"},
        {"互动室", "互动室"},
    };
    for (const auto& [name, component] : cases)
        EXPECT_EQ(DocumentPath::documentPathWith(name), documents + "/" + component) << name;
    // An empty name gives the directory itself, without a trailing slash.
    EXPECT_EQ(DocumentPath::documentPathWith(""), documents);
}

TEST(FilteredText, NullAndAbsentReadEmpty)
{
    const platform::Json dict = platform::Json::parse(R"({"a": null, "b": "text", "c": 12, "d": 1.5})");
    EXPECT_EQ(FilteredText::stringWithFilted(dict, "a"), "");
    EXPECT_EQ(FilteredText::stringWithFilted(dict, "missing"), "");
    EXPECT_EQ(FilteredText::stringWithFilted(dict, "b"), "text");
    // Numbers are read as their text, and a whole number gets no decimal part.
    EXPECT_EQ(FilteredText::stringWithFilted(dict, "c"), "12");
    EXPECT_EQ(FilteredText::stringWithFilted(dict, "d"), "1.5");
}

TEST(QueryText, EscapesEachKeyAndValue)
{
    const platform::Json params = platform::Json::parse(
        R"({"access_token": "a b", "q": "x&y=z+1", "n": 12, "city": "杭州", "list": [1]})");
    // The keys come out in alphabetical order, not in the order of the JSON text. A space becomes
    // "%20" and a literal plus "%2B", while the brackets of a list are left as they are.
    EXPECT_EQ(QueryText::getAsQueryParams(params),
        "access_token=a%20b&city=%E6%9D%AD%E5%B7%9E&list=[1]&n=12&q=x%26y%3Dz%2B1");
    EXPECT_EQ(QueryText::getAsQueryParams(platform::Json::object()), "");
    // A null value gives the same empty query as an object without members.
    EXPECT_EQ(QueryText::getAsQueryParams(platform::Json()), "");
}

TEST(QueryText, ReadsUrlQueries)
{
    using Params = std::map<std::string, std::string>;
    struct Case {
        const char* url;
        Params params;
    };
    // The rows fix the reading rules: a plus stays a plus, a name without "=" is dropped, the last
    // of two equal names wins, and the fragment is cut off. A value ends at a second "=", so
    // "a=b=c" gives "b", and an empty name is kept as a key.
    const Case cases[] = {
        {"http://h/p?a=1&b=%E4%B8%AD+x", {{"a", "1"}, {"b", "中+x"}}},
        {"http://h/p?flag&a=1&a=2#frag", {{"a", "2"}}},
        {"http://h/p?sig=YWJj=&=v", {{"sig", "YWJj"}, {"", "v"}}},
        {"http://h/p?a=b=c&d=", {{"a", "b"}, {"d", ""}}},
        {"http://h/p", {}},
        {"http://h/p?", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueryText::URLQueryParameters(c.url), c.params) << c.url;
}
