/*
 * Checks the encrypted envelope that carries a token, a time stamp and a drawn number, along with
 * the MD5 text, the block padding and the password ciphers. Most envelope tests encrypt, decrypt
 * with the same configured key, cut off the padding blanks and compare the plain text. Time zone,
 * clock, log capture and server entries are global state, so the fixture sets the zone before a
 * test and puts the rest back afterwards.
 */
#include "core/QLNEncrypt.h"
#include "core/DesUtil.h"
#include "core/ServerConfig.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Deployment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WallClock.h"

#include <gtest/gtest.h>

#include <set>

using namespace hs;

namespace {

// 2026-01-02 03:04:05 in Shanghai.
constexpr double kInstant = 1767294245;

// Accepts one to six digits without a leading zero, except for "0" itself. "007" and an empty text
// are refused.
bool isNumber(std::string_view text)
{
    return !text.empty() && text.size() <= 6 && text.find_first_not_of("0123456789") == std::string_view::npos
        && (text == "0" || text[0] != '0');
}

// Decryption keeps the blanks that filled the last block, so they are removed before texts are
// compared.
std::string trimBlanks(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

class QLNEncryptTest : public testing::Test {
protected:
    // The time stamp is written in local time, so the zone must be fixed for the expected digits
    // to hold on any machine.
    void SetUp() override { platform::DateFormat::setTimeZone("Asia/Shanghai"); }
    void TearDown() override
    {
        // A test here replaces the cipher key, and without this reset later tests would encrypt
        // with it.
        ServerConfig::reset();
        platform::Log::setCapture(nullptr);
        platform::WallClock::clear();
        platform::DateFormat::setTimeZone("");
    }
};

} // namespace

TEST_F(QLNEncryptTest, Md5IsUpperCaseHexOfUtf8)
{
    EXPECT_EQ(QLNEncrypt::QLNmd5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(QLNEncrypt::QLNmd5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(QLNEncrypt::QLNmd5("中文").size(), 32u);
}

TEST_F(QLNEncryptTest, ExtendOfFixedTimeAndDrawDeciphersToItsText)
{
    struct Case {
        const char* token;
        std::uint32_t draw;
        const char* text;
    };
    // The draw is reduced modulo 999999: 123456 stays, 999999 becomes 0, and 4294967295 - 4294 *
    // 999999 leaves 971589.
    const Case cases[] = {
        {"abc", 123456u, "abc,20260102030405,123456"},
        {"abc", 999999u, "abc,20260102030405,0"},
        {"abc", 4294967295u, "abc,20260102030405,971589"},
        // No token: the text starts with the separator, never with a placeholder.
        {"", 5u, ",20260102030405,5"},
        {"令牌", 7u, "令牌,20260102030405,7"},
    };
    for (const Case& c : cases) {
        const auto extend = QLNEncrypt::extendDES(c.token, kInstant, c.draw);
        ASSERT_TRUE(extend) << c.text;
        // One 8-byte block gives 16 hex digits.
        EXPECT_EQ(extend->size() % 16, 0u);
        EXPECT_EQ(extend->find_first_not_of("0123456789abcdef"), std::string::npos) << *extend;
        const auto plain = QLNEncrypt::decryptDES(*extend);
        ASSERT_TRUE(plain) << c.text;
        EXPECT_EQ(plain->size() % 8, 0u);
        EXPECT_EQ(trimBlanks(*plain), c.text);
    }
}

TEST_F(QLNEncryptTest, ExtendNowHasTheLengthOfItsPaddedText)
{
    platform::WallClock::set(kInstant);
    const auto empty = QLNEncrypt::extendDES("");
    ASSERT_TRUE(empty);
    // Two commas and 14 time digits make 16 characters, and the number adds one to six. Any length
    // from 17 to 22 is padded to 24 bytes, so the size is 48 digits whatever was drawn.
    EXPECT_EQ(empty->size(), 48u);
    const auto plain = QLNEncrypt::decryptDES(*empty);
    ASSERT_TRUE(plain);
    // ",yyyyMMddHHmmss,n" with n below 999999 and without leading zeros.
    const std::string text = trimBlanks(*plain);
    // This must stop the test on a short text, because substr throws when its start lies past the
    // end.
    ASSERT_GE(text.size(), 17u);
    EXPECT_EQ(text.substr(0, 16), ",20260102030405,");
    EXPECT_TRUE(isNumber(text.substr(16))) << text;

    const auto longToken = QLNEncrypt::extendDES(std::string(32, 'T'));
    ASSERT_TRUE(longToken);
    // 32 token bytes, 16 fixed characters and one to six digits make 49 to 54, padded to 56 bytes
    // or 112 digits.
    EXPECT_EQ(longToken->size(), 112u);
}

// The sample extend: the same cipher whatever its argument and the clock, of
// a text that has no token, a whole time stamp and a draw.
// Requests of one token within one second (a clock held still) each get an
// envelope of their own: the service would refuse a second use as a replay.
TEST_F(QLNEncryptTest, EnvelopesOfOneTokenInOneSecondAreAllDifferent)
{
    // With the clock held still the drawn number is the only part that can differ, so independent
    // random draws would not pass: numbers must not repeat within the run.
    platform::WallClock::set(kInstant);
    std::set<std::string> envelopes;
    constexpr int kRequests = 5000; // about a dozen repeats among uniform draws
    for (int i = 0; i < kRequests; ++i)
        envelopes.insert(QLNEncrypt::extendDES("a-token").value_or(""));
    EXPECT_EQ(envelopes.size(), size_t(kRequests));
    // A failed encryption is stored as an empty text, so this shows that none of the calls failed.
    EXPECT_EQ(envelopes.count(""), 0u);
}

TEST_F(QLNEncryptTest, TheSampleExtendIsTheCipherOfItsFixedText)
{
    platform::WallClock::set(kInstant);
    const auto sample = QLNEncrypt::extendDES2("");
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->size(), 48u);
    const auto plain = QLNEncrypt::decryptDES(*sample);
    ASSERT_TRUE(plain);
    EXPECT_EQ(trimBlanks(*plain), ",20140101120000,123456");
    // Neither a clock one day later nor another token may change the sample.
    platform::WallClock::set(kInstant + 86400);
    EXPECT_EQ(QLNEncrypt::extendDES2("a token"), sample);
    EXPECT_NE(QLNEncrypt::extendDES(""), sample) << "a live extend carries the time";
}

TEST_F(QLNEncryptTest, ExtendUsesTheConfiguredKey)
{
    const auto withDeployedKey = QLNEncrypt::extendDES("t", kInstant, 1);
    // The key is looked up at the time of the call, so a new entry takes effect at once.
    ServerConfig::setEntry(ServerConfig::kExtendDESKey, "other8ky");
    const auto withOtherKey = QLNEncrypt::extendDES("t", kInstant, 1);
    ASSERT_TRUE(withDeployedKey && withOtherKey);
    EXPECT_NE(*withDeployedKey, *withOtherKey);
    // The text has 18 bytes and is filled to 24, hence the six blanks.
    EXPECT_EQ(DesUtil::decryptUseDES(*withOtherKey, "other8ky"), "t,20260102030405,1      ");

    std::string log;
    platform::Log::setCapture(&log);
    // An empty key makes the cipher fail; the caller gets nothing and the reason goes to the log.
    ServerConfig::setEntry(ServerConfig::kExtendDESKey, "");
    EXPECT_FALSE(QLNEncrypt::extendDES("t", kInstant, 1));
    EXPECT_NE(log.find("DES加密失败"), std::string::npos);
}

TEST_F(QLNEncryptTest, PaddingCountsUtf8Bytes)
{
    // Padding goes to the next multiple of 8 bytes, and a full block or an empty text gets none.
    // Counting bytes rather than characters keeps Chinese text encryptable: "密码" has 6 bytes and
    // needs two blanks.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"abc", "abc     "},
        {"12345678", "12345678"},
        {"123456789", "123456789       "},
        {"密码12", "密码12"}, // 8 bytes, 4 characters
        {"密码", "密码  "},
    };
    for (const auto& [text, padded] : cases)
        EXPECT_EQ(QLNEncrypt::padToBlock(text), padded) << text;
}

TEST_F(QLNEncryptTest, StoredPasswordsRoundTrip)
{
    const auto eight = QLNEncrypt::encodeDES("pass1234");
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight->size(), 16u);
    EXPECT_EQ(QLNEncrypt::decryptDES(*eight), "pass1234");

    const auto chinese = QLNEncrypt::encodeDES("密码");
    ASSERT_TRUE(chinese);
    EXPECT_EQ(chinese->size(), 16u);
    // The filling blanks come back with the password, so a caller comparing it must allow for
    // them.
    EXPECT_EQ(QLNEncrypt::decryptDES(*chinese), "密码  ");

    const auto second = QLNEncrypt::encodeDES3("pass1234");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *eight);
    // This variant uses a key of its own, so the result is decrypted with that key and not through
    // decryptDES.
    EXPECT_EQ(DesUtil::decryptUseDES(*second, platform::Deployment::value("EXTEND_DES3_KEY")), "pass1234");

    // Empty input is a valid empty result, whereas input that is not hex gives nothing.
    EXPECT_EQ(QLNEncrypt::decryptDES(""), "");
    EXPECT_FALSE(QLNEncrypt::decryptDES("not hex"));
}
