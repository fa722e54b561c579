/*
 * Pins down with fixed inputs and exact expected text how addresses are resolved and recognised,
 * how text is percent-escaped into form bodies and queries and read back, and how a multipart body
 * is laid out. The URLEncoding calls are static and share no state, so their tests can run in any
 * order. A MultipartFormData is instead filled part by part and then read as a whole.
 */
#include "platform/net/URLEncoding.h"
#include "platform/net/MultipartFormData.h"

#include <gtest/gtest.h>

using platform::URLEncoding;

// Trailing slashes on the base shrink to one. A path with a leading slash replaces the base's
// whole path but keeps host and port, so "/x/y" on port 8080 drops out, and a full address ignores
// the base.
TEST(URLEncodingTest, ResolvesPathsUnderTheBaseWithOneTrailingSlash)
{
    struct Case {
        const char* base;
        const char* path;
        const char* expected;
    } cases[] = {
        {"http://192.0.2.10/rariro/terminal", "terminal.do", "http://192.0.2.10/rariro/terminal/terminal.do"},
        {"http://192.0.2.10/rariro/terminal/", "terminal.do",
            "http://192.0.2.10/rariro/terminal/terminal.do"},
        {"http://192.0.2.10/rariro/terminal//", "terminal.do?a=1",
            "http://192.0.2.10/rariro/terminal/terminal.do?a=1"},
        {"http://h.example/educloud_yl/api/clicentApi/terminal", "",
            "http://h.example/educloud_yl/api/clicentApi/terminal/"},
        {"http://192.0.2.30", "/oauth/token", "http://192.0.2.30/oauth/token"},
        {"http://192.0.2.30:8080/x/y", "/api/account.getLoggedInUser",
            "http://192.0.2.30:8080/api/account.getLoggedInUser"},
        {"http://192.0.2.30", "api/disk.getdiskfiles", "http://192.0.2.30/api/disk.getdiskfiles"},
        {"http://192.0.2.30/x", "http://other.example/y", "http://other.example/y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(URLEncoding::resolve(c.base, c.path), c.expected) << c.base << " + " << c.path;
}

TEST(URLEncodingTest, EscapesTheReservedSetAndLeavesBracketsAndDots)
{
    // Even "~" is escaped here, though RFC 3986 leaves it unreserved.
    EXPECT_EQ(URLEncoding::escapeComponent(":/?&=;+!@#$()~"), "%3A%2F%3F%26%3D%3B%2B%21%40%23%24%28%29%7E");
    EXPECT_EQ(URLEncoding::escapeComponent("a[0].b"), "a[0].b");
    // A blank becomes "%20", not "+", and "%" itself is escaped, so text that is already escaped
    // would be escaped twice.
    EXPECT_EQ(URLEncoding::escapeComponent("100% sure"), "100%25%20sure");
    EXPECT_EQ(URLEncoding::escapeComponent("家校"), "%E5%AE%B6%E6%A0%A1");
    EXPECT_EQ(URLEncoding::escapeComponent("a\"<>\\^`{|}\n"), "a%22%3C%3E%5C%5E%60%7B%7C%7D%0A");
    EXPECT_EQ(URLEncoding::escapeComponent("AZaz09-_"), "AZaz09-_");
}

TEST(URLEncodingTest, FormBodyIsSortedByKeyAndEscapedOnBothSides)
{
    // Uppercase sorts before lowercase, which puts "Z" ahead of "a b".
    const platform::FormFields fields{
        {"origin", "G28R18X6.8.2"}, {"commandtype", "login"}, {"a b", "x&y=z"}, {"Z", "1"}};
    EXPECT_EQ(URLEncoding::formBody(fields), "Z=1&a%20b=x%26y%3Dz&commandtype=login&origin=G28R18X6.8.2");
    EXPECT_EQ(URLEncoding::formBody({}), "");
}

TEST(URLEncodingTest, ParsedQueryGivesBackWhatWasEscaped)
{
    const platform::QueryItems items{{"content", "a&b=c+d #e 家"}, {"n", ""}, {"k", "%"}};
    EXPECT_EQ(URLEncoding::parseQuery(URLEncoding::queryString(items)), items);
    // "+" reads as a blank, a missing "=" gives an empty value, an empty name is kept, the gap in
    // "&&" adds no item, and the invalid escape "%zz" stays as written.
    EXPECT_EQ(URLEncoding::parseQuery("a=1+2&b&=c&&d=%zz"),
        (platform::QueryItems{{"a", "1 2"}, {"b", ""}, {"", "c"}, {"d", "%zz"}}));
}

TEST(URLEncodingTest, WebAddressesAreHttpOrHttpsInAnyCase)
{
    EXPECT_TRUE(URLEncoding::isWebAddress("http://example.org/a.png"));
    EXPECT_TRUE(URLEncoding::isWebAddress("HTTPS://example.org"));
    EXPECT_FALSE(URLEncoding::isWebAddress("ftp://example.org"));
    EXPECT_FALSE(URLEncoding::isWebAddress("http:/example.org"));
    EXPECT_FALSE(URLEncoding::isWebAddress("/tmp/a.png"));
    EXPECT_FALSE(URLEncoding::isWebAddress(""));
}

TEST(MultipartFormDataTest, LaysOutPartsWithTheBoundary)
{
    platform::MultipartFormData form("6vf0p5l412q");
    // The explicit length keeps all six bytes, since a plain C string would end at the leading
    // zero byte. The CR LF and dashes look like the start of a delimiter and must still pass
    // through unchanged.
    form.appendFile("voice", "a.spx", "audio/speex", std::string("\x00\x01\r\n--", 6));
    form.appendField("note", "hi");
    EXPECT_EQ(form.contentType(), "multipart/form-data; boundary=6vf0p5l412q");
    EXPECT_EQ(form.body(),
        std::string("--6vf0p5l412q\r\n"
                    "Content-Disposition: form-data; name=\"voice\"; filename=\"a.spx\"\r\n"
                    "Content-Type: audio/speex\r\n"
                    "\r\n")
            + std::string("\x00\x01\r\n--", 6)
            + "\r\n--6vf0p5l412q\r\n"
              "Content-Disposition: form-data; name=\"note\"\r\n"
              "\r\n"
              "hi"
              "\r\n--6vf0p5l412q--\r\n");
}
