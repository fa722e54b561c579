// Links and phone numbers found in the texts of feeds and chats.
#include "platform/ui/DataDetector.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(DataDetector, FindsLinksAndPhoneNumbersWithUtf16Ranges)
{
    struct Case {
        std::string text;
        std::vector<std::string> found; // "L:url" or "P:digits"
    };
    const std::vector<Case> cases = {
        {"看看http://example.com/a?b=1，好吗", {"L:http://example.com/a?b=1"}},
        {"Visit www.example.com.", {"L:http://www.example.com"}},
        {"(see https://example.org/x_(y)) ok", {"L:https://example.org/x_(y)"}},
        {"电话13812345678或010-62345678", {"P:13812345678", "P:01062345678"}},
        {"+86 138 1234 5678", {"P:+8613812345678"}},
        {"ftp://example.com and javascript:alert(1)", {}},
        {"订单号12345，房间888", {}},
        {"https://example.com/13812345678", {"L:https://example.com/13812345678"}},
        {"", {}},
    };
    DataDetector detector;
    for (auto& c : cases) {
        std::vector<std::string> found;
        for (auto& d : detector.matchesInString(c.text))
            found.push_back(d.kind == DetectedData::Kind::Link ? "L:" + d.url : "P:" + d.phoneNumber);
        EXPECT_EQ(found, c.found) << c.text;
    }
    auto m = detector.matchesInString("😀 13812345678");
    ASSERT_EQ(m.size(), 1u);
    // Ranges count UTF-16 units, not bytes or characters: the emoji takes two and the blank one,
    // so the number starts at 3 and runs for its 11 digits.
    EXPECT_EQ(m[0].range, (Utf16Range{3, 11}));
    // A detector made for links alone passes over the phone number, giving one match instead of
    // two.
    EXPECT_EQ(DataDetector(DataDetector::Link).numberOfMatches("13812345678 www.a.cn"), 1u);
}
