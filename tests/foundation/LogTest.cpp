/*
 * Checks that Log hides secret values and shortens long texts without spoiling them. Masking finds
 * secrets by the name in front of them, in query strings, JSON, escaped JSON and percent-encoded
 * text, and leaves names and surrounding text alone. Lines pass through the same masking on their
 * way out, and an excerpt can still be masked after it was cut.
 */
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

using platform::Log;

TEST(Log, MaskHidesSecretValues)
{
    // Names match by their parts and not by mere containment: newPassword and loginPass are
    // hidden, while passage, mytokenizer and signal are not. An escaped quote inside a value does
    // not end it, and an empty value stays empty.
    struct Case {
        const char* text;
        const char* masked;
    } cases[] = {
        {"command=login&password=abc123&name=li", "command=login&password=***&name=li"},
        {"pwd=x&extend=A1B2C3&sig=ff00", "pwd=***&extend=***&sig=***"},
        {"GET /api?access_token=t0k3n&v=1", "GET /api?access_token=***&v=1"},
        {R"({"token":"abc","user":"li","client_secret": "S3", "n":1})",
            R"({"token":"***","user":"li","client_secret": "***", "n":1})"},
        {R"({"secret":"a\"b","next":"c"})", R"({"secret":"***","next":"c"})"},
        {R"({"payload":"{\"token\":\"zz\",\"a\":1}"})", R"({"payload":"{\"token\":\"***\",\"a\":1}"})"},
        {"newPassword=p1 oldPwd=p2 im_token=t", "newPassword=*** oldPwd=*** im_token=***"},
        {R"({"loginPass":"5F4DCC3B","passage":"a"})", R"({"loginPass":"***","passage":"a"})"},
        {"{ token = \"abc\"; userId = 7; }", "{ token = \"***\"; userId = 7; }"},
        {"{\"expire\":3600}", "{\"expire\":3600}"},
        {"tokens are rotated; password: hunter2", "tokens are rotated; password: ***"},
        {"password=&x=1", "password=&x=1"},
        {"mytokenizer=1&signal=2&extended=3", "mytokenizer=1&signal=2&extended=3"},
        {"TOKEN=abc", "TOKEN=***"},
        {"data=%7B%22token%22%3A%22abc%22%2C%22sig%22%3a%22ff%22%2C%22n%22%3A1%7D&x=1",
            "data=%7B%22token%22%3A%22***%22%2C%22sig%22%3a%22***%22%2C%22n%22%3A1%7D&x=1"},
        {"q=%20password%3Dabc", "q=%20password%3D***"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Log::mask(c.text), c.masked) << c.text;
}

TEST(Log, LinesAreMaskedBeforeTheyAreWritten)
{
    std::string captured;
    Log::setCapture(&captured);
    Log::line("sign in: loginName=li&password=secret");
    // The log holds a pointer to the local string, so the capture must end before that string goes
    // out of scope.
    Log::setCapture(nullptr);
    EXPECT_EQ(captured, "sign in: loginName=li&password=***\n");
}

TEST(Log, ExcerptsKeepTheHeadOfALongTextCutBetweenCharacters)
{
    EXPECT_EQ(Log::excerpt("short"), "short");
    // A text of exactly the limit is not cut and gets no dots.
    const std::string exact(Log::kExcerptLimit, 'a');
    EXPECT_EQ(Log::excerpt(exact), exact);
    // "班" is three bytes: the limit falls inside the one that straddles it.
    const std::string chinese = std::string(Log::kExcerptLimit - 1, 'a') + "班级";
    // The cut moves back to the last whole character, one byte below the limit, and the dots come
    // on top.
    EXPECT_EQ(Log::excerpt(chinese), std::string(Log::kExcerptLimit - 1, 'a') + "...");
    // A secret that the cut leaves open is still masked.
    const std::string frame = std::string(Log::kExcerptLimit - 12, ' ') + R"({"token":"abcdefgh"})";
    EXPECT_EQ(Log::mask(Log::excerpt(frame)), std::string(Log::kExcerptLimit - 12, ' ') + R"({"token":"***)");
}
