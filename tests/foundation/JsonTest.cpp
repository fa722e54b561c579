/*
 * Checks the tolerant readers that turn a Json value, or a key of an object, into a number, truth
 * value or text, and the guards against JSON that nests too deeply. The readers give a zero, false
 * or empty result for unusable input instead of failing. The nesting tests cover two stages that
 * share one limit: text is checked before it is parsed, and a finished tree is checked on its own.
 * The last test covers how badly encoded characters in parsed text are replaced.
 */
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonNesting.h"

#include <gtest/gtest.h>

#include <climits>

using platform::Json;

TEST(JsonReaders, IntegerReadsLikeThePlatform)
{
    // Texts are read as far as they form a number after leading white space: "12a" gives 12, while
    // "- 3" gives 0 because no digit follows the sign. Values outside the range of long long stop
    // at its nearest end, whether they come as text, as a double such as 1e30 or as a large
    // unsigned integer. Fractions are cut towards zero, so -3.9 gives -3.
    struct Case {
        Json value;
        long long expected;
    } cases[] = {
        {"0012", 12},
        {"12a", 12},
        {"abc", 0},
        {" -7", -7},
        {"+5", 5},
        {"", 0},
        {"\t\n 42", 42},
        {"- 3", 0},
        {"3.9", 3},
        {"99999999999999999999", LLONG_MAX},
        {"-99999999999999999999", LLONG_MIN},
        {3.9, 3},
        {-3.9, -3},
        {1e30, LLONG_MAX},
        {true, 1},
        {false, 0},
        {nullptr, 0},
        {Json::array({1}), 0},
        {Json::object(), 0},
        {18446744073709551615ull, LLONG_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::jsonInt(c.value), c.expected) << c.value.dump();
}

TEST(JsonReaders, DoubleAndBool)
{
    // An exponent without digits is left out, so "1e" reads as 1, and "inf" is no number. The long
    // texts check that size is judged from digits and exponent together: a 1 with 400 zeros and
    // e-1 is 1e399, which is still too large, while 400 zeros after the point with e-300 is far
    // too small and gives 0.
    struct DoubleCase {
        Json value;
        double expected;
    } doubles[] = {
        {"3.5x", 3.5},
        {" -2.25", -2.25},
        {".5", 0.5},
        {"1e3", 1000},
        {"1e", 1},
        {"abc", 0},
        {".", 0},
        {"inf", 0},
        {"1e999", HUGE_VAL},
        {"1e-999", 0},
        // Too large for a double however it is written: infinity, never 0.
        {"0.5e309", HUGE_VAL},
        {"-0.5e309", -HUGE_VAL},
        {"1" + std::string(400, '0') + "e-1", HUGE_VAL},
        {"0.000" + std::string(400, '9'), 0.001},
        {"0." + std::string(400, '0') + "1e-300", 0},
        {7, 7},
        {true, 1},
        {nullptr, 0},
    };
    for (const auto& c : doubles)
        EXPECT_DOUBLE_EQ(platform::jsonDouble(c.value), c.expected) << c.value.dump();

    // Texts count as true by a leading word or by a number that is not zero, so "007" is true and
    // "000" is false. The number 0.5 is true as well, which a reader going through jsonInt would
    // miss, since that cuts it to 0.
    struct BoolCase {
        Json value;
        bool expected;
    } bools[] = {
        {"YES", true},
        {"yes", true},
        {"true", true},
        {"T", true},
        {"1", true},
        {"007", true},
        {" -2", true},
        {"NO", false},
        {"false", false},
        {"0", false},
        {"000", false},
        {"", false},
        {"abc", false},
        {0.5, true},
        {0, false},
        {true, true},
        {nullptr, false},
        {Json::array({1}), false},
    };
    for (const auto& c : bools)
        EXPECT_EQ(platform::jsonBool(c.value), c.expected) << c.value.dump();
}

TEST(JsonReaders, DescribeAndText)
{
    // The whole double 5.0 has to print as "5", without a fraction, and 0.1 in its short form
    // instead of its full binary expansion.
    Json reply = {{"n", 5.0}, {"f", 2.5}, {"i", -12}, {"s", "text"}, {"nil", nullptr}, {"b", true},
        {"list", {1, "a"}}, {"big", 12345678901234ull}, {"small", 0.1}};
    struct Case {
        const char* key;
        const char* described;
        const char* text;
    } cases[] = {
        {"absent", "(null)", ""},
        {"nil", "<null>", ""},
        {"n", "5", "5"},
        {"f", "2.5", "2.5"},
        {"i", "-12", "-12"},
        {"s", "text", "text"},
        {"b", "1", "1"},
        {"list", "[1,\"a\"]", "[1,\"a\"]"},
        {"big", "12345678901234", "12345678901234"},
        {"small", "0.1", "0.1"},
    };
    for (const auto& c : cases) {
        // The result of jsonFind goes straight into describe, which keeps a missing key, "(null)",
        // apart from a stored null, "<null>"; jsonText gives an empty text for both.
        EXPECT_EQ(platform::describe(platform::jsonFind(reply, c.key)), c.described) << c.key;
        EXPECT_EQ(platform::jsonText(reply, c.key), c.text) << c.key;
    }
}

TEST(JsonReaders, KeyedReadersTolerateNonObjects)
{
    // Replies may be of the wrong kind altogether, so a keyed lookup in a null, text, array or
    // number has to act as if the key were absent.
    for (const Json& notObject : {Json(nullptr), Json("text"), Json::array({1, 2}), Json(3)}) {
        EXPECT_EQ(platform::jsonFind(notObject, "a"), nullptr);
        EXPECT_EQ(platform::jsonInt(notObject, "a"), 0);
        EXPECT_EQ(platform::jsonText(notObject, "a"), "");
        EXPECT_FALSE(platform::jsonBool(notObject, "a"));
    }
    Json reply = {{"result", "1"}, {"count", "0012"}};
    EXPECT_EQ(platform::jsonInt(reply, "result"), 1);
    EXPECT_EQ(platform::jsonInt(reply, "count"), 12);
    EXPECT_DOUBLE_EQ(platform::jsonDouble(reply, "count"), 12);
}

TEST(JsonReaders, NestingLimitIsCheckedWithoutRecursion)
{
    Json deep = 1;
    for (int i = 0; i < 100000; ++i) { // far deeper than a recursive walk could go
        Json outer = Json::array();
        // Moved, not copied: a copy would duplicate the whole nest built so far on each of the
        // 100000 passes.
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    EXPECT_FALSE(platform::jsonNestingWithin(deep));
    // The empty object already counts as one level, so the loop starts at 1 and ends with exactly
    // kMaxJsonNesting levels. One more array around it is then refused.
    Json fits = Json::object();
    for (int i = 1; i < platform::kMaxJsonNesting; ++i)
        fits = Json{{"k", std::move(fits)}};
    EXPECT_TRUE(platform::jsonNestingWithin(fits));
    EXPECT_FALSE(platform::jsonNestingWithin(Json::array({std::move(fits)})));
    // A scalar has no container level, so it fits even a limit of 0.
    EXPECT_TRUE(platform::jsonNestingWithin(Json("scalar"), 0));
}

TEST(JsonReaders, OutsideTextIsRefusedBeforeParsingWhenItNestsTooDeeply)
{
    const int limit = platform::kMaxJsonNesting;
    // Wraps inner in depth pairs of brackets: a depth of 2 around 5 gives [[5]].
    auto nested = [](int depth, const std::string& inner = "") {
        return std::string(static_cast<size_t>(depth), '[') + inner
            + std::string(static_cast<size_t>(depth), ']');
    };
    // A text that is not read may be too deep or simply malformed; tooDeep tells the two apart,
    // and is false for malformed text.
    struct Case {
        std::string text;
        bool read;
        bool tooDeep;
    };
    const Case cases[] = {
        {nested(limit), true, false},
        {nested(limit + 1), false, true},
        {nested(100000), false, true},
        {R"({"type": )" + nested(100000) + "}", false, true},
        // Brackets inside texts do not nest, escaped quotes do not end them.
        {nested(limit - 1, R"("[[[[\"[[[[{{{{")"), true, false},
        {"\"" + std::string(1000, '[') + "\"", true, false},
        {"5", true, false},
        {R"({"a": )", false, false},
        {"not json", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        // Some texts are 200000 characters long, so only the head goes into a failure message.
        SCOPED_TRACE(c.text.substr(0, 40));
        const platform::JsonTextRead read = platform::readJsonText(c.text);
        EXPECT_EQ(read.value.has_value(), c.read);
        EXPECT_EQ(read.tooDeep, c.tooDeep);
        // An error text is present exactly when nothing was read, for excessive depth as well as
        // for bad syntax.
        EXPECT_EQ(read.error.empty(), c.read);
        EXPECT_EQ(platform::parseJsonText(c.text).has_value(), c.read);
        if (read.value) {
            // The count made on the text and the one made on the tree must agree on what fits.
            EXPECT_TRUE(platform::jsonNestingWithin(*read.value));
        }
    }
    EXPECT_EQ(platform::parseJsonText(R"({"a": [1, "x"]})"), Json::parse(R"({"a": [1, "x"]})"));
}

// A peer's badly spelled character reads as U+FFFD and the rest of its text as
// sent: ill-formed UTF-8 (one replacement a broken sequence) and escaped
// surrogates without their other half; a whole pair, and escapes of a
// backslash before "u", stay as they are.
TEST(JsonText, BadlySpelledCharactersReadAsReplacements)
{
    // The three UTF-8 bytes of U+FFFD.
    const std::string r = "\xEF\xBF\xBD";
    // A cut sequence such as E4 B8 gives one replacement, but the encoded surrogate ED A0 80 gives
    // three, because no well-formed character begins with ED A0 and each byte is stray. After C3
    // the "(" is no continuation byte, so it is kept.
    const std::pair<std::string, std::string> cases[] = {
        {R"(["\ud800"])", r},
        {R"(["a\uDBFFb"])", "a" + r + "b"},
        {R"(["\udc00\ud800"])", r + r},
        {R"(["\ud800\u0041"])", r + "A"},
        {R"(["\ud83d\ude00"])", "\xF0\x9F\x98\x80"},
        {R"(["\\ud800"])", "\\ud800"},
        {"[\"x\xC3(y\"]", "x" + r + "(y"},
        {"[\"\xE4\xB8\"]", r},
        {"[\"\xFF\xFE\"]", r + r},
        {"[\"\xED\xA0\x80\"]", r + r + r},
        {"[\"\xE4\xB8\xAD\"]", "\xE4\xB8\xAD"},
    };
    for (const auto& [text, read] : cases) {
        SCOPED_TRACE(text);
        const auto value = platform::parseJsonText(text);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, Json::array({read}));
    }
    // A broken character outside every text is no JSON still.
    EXPECT_FALSE(platform::parseJsonText("[1, \xC3]").has_value());
}
