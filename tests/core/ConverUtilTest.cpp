/*
 * Checks hex text in both directions and the Base64 text that gets blanks between runs of groups,
 * against expected values written out or built with the platform encoder.
 */
#include "core/ConverUtil.h"

#include "platform/crypto/Base64.h"

#include <gtest/gtest.h>

using namespace hs;

TEST(ConverUtil, HexOfBytes)
{
    const unsigned char bytes[] = {0x0a, 0xff, 0x00, 0x7f};
    EXPECT_EQ(ConverUtil::parseByteArray2HexString(bytes, 2), "0aff");
    EXPECT_EQ(ConverUtil::parseByteArray2HexString(bytes, 4), "0aff007f");
    EXPECT_EQ(ConverUtil::parseByteArray2HexString(bytes, 0), "");
    EXPECT_EQ(ConverUtil::parseByteArray2HexString(bytes, -1), "");
    EXPECT_EQ(ConverUtil::parseByteArray2HexString(nullptr, 4), "");
    // No length is passed here, so the input ends at its first zero byte and the 0x01 behind it is
    // not converted.
    EXPECT_EQ(ConverUtil::parseByte2HexString("\x0a\xff\0\x01"), "0aff");
    EXPECT_EQ(ConverUtil::parseByte2HexString(nullptr), "");

    EXPECT_EQ(ConverUtil::parseHexToByteArray("0aFF007f"), std::string("\x0a\xff\x00\x7f", 4));
    EXPECT_EQ(ConverUtil::parseHexToByteArray(""), std::string());
    EXPECT_FALSE(ConverUtil::parseHexToByteArray("0af"));
    EXPECT_FALSE(ConverUtil::parseHexToByteArray("g0"));
}

TEST(ConverUtil, Base64PutsABlankAfterEveryFifteenGroups)
{
    // 45 bytes are 15 groups of three and give 60 characters. The blank follows a completed
    // fifteenth group even when no data comes after it, while 44 bytes end in a padded group and
    // get none.
    const std::string run(45, 'a');
    const std::string runText = platform::Base64::encode(run);
    ASSERT_EQ(runText.size(), 60u);

    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"foobar", "Zm9vYmFy"},
        {"f", "Zg=="},
        {std::string(44, 'a'), platform::Base64::encode(std::string(44, 'a'))},
        {run, runText + " "},
        {run + "b", runText + " Yg=="},
        {run + run + "bc", runText + " " + runText + " YmM="},
    };
    for (const auto& [data, text] : cases)
        EXPECT_EQ(ConverUtil::base64Encoding(data), text) << data.size();
}
