/*
 * Checks DES encryption to hex text and back, including the failures, which return nothing and
 * leave a message in the log. The fixture captures that log in a string, so a test can make a call
 * and then look for the message. One test encrypts through the platform cipher directly, to reach
 * a case the text functions would not produce.
 */
#include "core/DesUtil.h"

#include "platform/crypto/Des.h"
#include "platform/crypto/Hex.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

using namespace hs;

namespace {

class DesUtilTest : public testing::Test {
protected:
    // The log keeps a pointer to this member, so TearDown must detach it before the fixture is
    // destroyed.
    void SetUp() override { platform::Log::setCapture(&log); }
    void TearDown() override { platform::Log::setCapture(nullptr); }
    bool logged(const char* line) const { return log.find(line) != std::string::npos; }
    std::string log;
};

} // namespace

TEST_F(DesUtilTest, KnownAnswerThroughTextKey)
{
    // The published "Now is t" example.
    const std::string key = platform::Hex::decode("0123456789abcdef").value();
    EXPECT_EQ(DesUtil::encryptUseDES("Now is t", key), "3fa40e8a984d4815");
    EXPECT_EQ(DesUtil::decryptUseDES("3FA40E8A984D4815", key), "Now is t");
    EXPECT_TRUE(logged("DES解密成功"));
}

TEST_F(DesUtilTest, RoundTripAndKeyRules)
{
    const auto cipher = DesUtil::encryptUseDES("abcdefgh12345678", "k3Yx9Q2m");
    ASSERT_TRUE(cipher);
    // 16 bytes of text are two 8-byte blocks, and two hex digits per byte make 32.
    EXPECT_EQ(cipher->size(), 32u);
    EXPECT_EQ(DesUtil::decryptUseDES(*cipher, "k3Yx9Q2m"), "abcdefgh12345678");
    // Only the first 8 bytes of a key count; a shorter key is completed with zero bytes.
    EXPECT_EQ(
        DesUtil::encryptUseDES("abcdefgh", "k3Yx9Q2mEXTRA"), DesUtil::encryptUseDES("abcdefgh", "k3Yx9Q2m"));
    // The explicit length 8 keeps the zero bytes, since a plain literal would end at the first of
    // them.
    EXPECT_EQ(DesUtil::encryptUseDES("abcdefgh", "qwert"),
        DesUtil::encryptUseDES("abcdefgh", std::string("qwert\0\0\0", 8)));
    // The 12 characters are filled up to 16 with blanks before encryption, and decryption leaves
    // those four blanks in place.
    const auto positions = DesUtil::encryptUseDES32("120.15,30.28", "qwert");
    ASSERT_TRUE(positions);
    EXPECT_EQ(DesUtil::decryptUseDES(*positions, "qwert"), "120.15,30.28    ");
}

TEST_F(DesUtilTest, FailuresAreLoggedAndGiveNothing)
{
    EXPECT_FALSE(DesUtil::encryptUseDES("1234567", "k3Yx9Q2m"));
    EXPECT_TRUE(logged("DES加密失败"));
    EXPECT_FALSE(DesUtil::encryptUseDES("12345678", ""));
    // 1024 bytes are accepted. The next whole number of blocks, 1032, is refused, so the length
    // limit is tested apart from the block rule.
    EXPECT_TRUE(DesUtil::encryptUseDES(std::string(1024, 'a'), "k3Yx9Q2m"));
    EXPECT_FALSE(DesUtil::encryptUseDES(std::string(1032, 'a'), "k3Yx9Q2m"));
    // Chinese text padded by characters is no whole number of blocks.
    EXPECT_FALSE(DesUtil::encryptUseDES32("中文", "k3Yx9Q2m"));

    // This is valid hex, but its two bytes are not a whole block. The next input fails earlier, as
    // it is not hex.
    EXPECT_FALSE(DesUtil::decryptUseDES("0aff", "k3Yx9Q2m"));
    EXPECT_FALSE(DesUtil::decryptUseDES("xyz", "k3Yx9Q2m"));
    EXPECT_TRUE(logged("DES解密失败"));
    EXPECT_FALSE(logged("DES解密成功"));
}

TEST_F(DesUtilTest, DecipheredBytesMustBeUtf8)
{
    // The blank before "abc" also ends the escape \xfc, which would otherwise swallow the letters
    // as further hex digits.
    const auto cipher = platform::Des::ecbEncrypt("k3Yx9Q2m", std::string("\xff\xfe\xfd\xfc abc", 8));
    ASSERT_TRUE(cipher);
    EXPECT_FALSE(DesUtil::decryptUseDES(platform::Hex::encode(*cipher), "k3Yx9Q2m"));
}

TEST_F(DesUtilTest, PaddingByUtf16Units)
{
    // The count is of blanks added: lengths 1 to 16 fill up to 16, 17 gives 24 and 25 gives 32.
    // Empty text and text beyond 32 units stay as they are. "中文" has two units, so it gets 14
    // blanks, though its UTF-8 form is then 20 bytes.
    const std::pair<std::string, size_t> cases[] = {
        {"", 0}, {"a", 15}, {std::string(16, 'x'), 0}, {std::string(17, 'x'), 7}, {std::string(24, 'x'), 0},
        {std::string(25, 'x'), 7}, {std::string(32, 'x'), 0}, {std::string(33, 'x'), 0}, {"中文", 14},
        {"\xF0\x9F\x98\x80", 14}, // one emoji is two UTF-16 units
    };
    for (const auto& [text, blanks] : cases)
        EXPECT_EQ(DesUtil::paddingStr(text), text + std::string(blanks, ' ')) << text;
}
