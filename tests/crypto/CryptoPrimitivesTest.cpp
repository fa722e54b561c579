/*
 * Checks DES in ECB mode, MD5, SHA-1, hex and Base64 against fixed answers, and checks that
 * malformed input gives an empty result. Ciphers and digests work on raw bytes, so the vectors are
 * written in hex, decoded by bytes() and compared after Hex::encode. A fault in Hex would
 * therefore show up in the DES and digest tests as well. The last test looks at which libraries
 * the program asks for at its start.
 */
#include "platform/crypto/Base64.h"
#include "platform/crypto/Des.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Hex.h"
#include "support/StartLibraries.h"

#include <gtest/gtest.h>

using platform::Base64;
using platform::Des;
using platform::Digest;
using platform::Hex;

namespace {

// For vectors known to be well formed: value() needs a decoded result, so a mistyped vector fails
// here and never reaches the cipher.
std::string bytes(std::string_view hex)
{
    return Hex::decode(hex).value();
}

} // namespace

TEST(Des, KnownAnswerVectors)
{
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        {"0e329232ea6d0d73", "8787878787878787", "0000000000000000"},
        // Parity bits are ignored: the first key with every low bit flipped.
        {"123556789abddef0", "0123456789abcdef", "85e813540f0ab405"},
    };
    for (const Case& c : cases) {
        const auto cipher = Des::ecbEncrypt(bytes(c.key), bytes(c.plain));
        // The result is dereferenced below, so an empty one has to end the test here.
        ASSERT_TRUE(cipher) << c.key;
        EXPECT_EQ(Hex::encode(*cipher), c.cipher) << c.key;
        EXPECT_EQ(Des::ecbDecrypt(bytes(c.key), *cipher), bytes(c.plain)) << c.key;
    }
}

TEST(Des, EcbEnciphersBlocksIndependently)
{
    const std::string key = bytes("133457799bbcdff1");
    // Both blocks hold the same eight bytes. ECB gives them the same cipher text, where a chaining
    // mode would make the second half differ.
    const auto two = Des::ecbEncrypt(key, bytes("0123456789abcdef0123456789abcdef"));
    ASSERT_TRUE(two);
    EXPECT_EQ(Hex::encode(*two), "85e813540f0ab40585e813540f0ab405");
}

TEST(Des, RefusesPartialBlocksAndBadKeys)
{
    const std::string key = bytes("133457799bbcdff1");
    // No padding is added, so seven or nine bytes are refused in both directions.
    EXPECT_FALSE(Des::ecbEncrypt(key, "1234567"));
    EXPECT_FALSE(Des::ecbDecrypt(key, "123456789"));
    // The text is one whole block here, so the refusal can only come from the key, which must be
    // exactly eight bytes.
    EXPECT_FALSE(Des::ecbEncrypt("short", "12345678"));
    EXPECT_FALSE(Des::ecbEncrypt("nine byte", "12345678"));
    // Zero blocks are still whole blocks: the result is present and empty, which differs from a
    // refusal.
    EXPECT_EQ(Des::ecbEncrypt(key, ""), std::string());
}

TEST(Digest, KnownAnswers)
{
    EXPECT_EQ(Hex::encode(Digest::md5("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Hex::encode(Digest::md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Hex::encode(Digest::sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Hex::encode(Digest::sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // Embedded zero bytes are digested, not taken as the end.
    EXPECT_NE(Digest::md5(std::string("a\0b", 3)), Digest::md5("a"));
}

TEST(Hex, EncodesAndDecodes)
{
    EXPECT_EQ(Hex::encode(std::string("\x0a\xff", 2)), "0aff");
    EXPECT_EQ(Hex::encode(std::string("\x0a\xff", 2), true), "0AFF");
    EXPECT_EQ(Hex::encode(""), "");
    // Decoding takes digits of both cases, while encoding writes small letters unless its second
    // argument is true.
    EXPECT_EQ(Hex::decode("0aFF"), std::string("\x0a\xff", 2));
    EXPECT_EQ(Hex::decode("00"), std::string(1, '\0'));
    EXPECT_EQ(Hex::decode(""), std::string());
    // Refused are an odd number of digits, letters that are no hex digits, and a "0x" prefix,
    // which is not skipped.
    EXPECT_FALSE(Hex::decode("abc"));
    EXPECT_FALSE(Hex::decode("zz"));
    EXPECT_FALSE(Hex::decode("0x"));
}

TEST(Base64, Rfc4648Vectors)
{
    // One byte left over at the end gives two characters and "==", two bytes give three and "=",
    // and whole groups of three need no padding.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::encode(plain), encoded);
        EXPECT_EQ(Base64::decode(encoded), plain);
    }
    // The bits of FB FF fall into groups of 62, 63 and 60, which reaches both special characters
    // of the standard alphabet, "+" and "/".
    EXPECT_EQ(Base64::encode(std::string("\xfb\xff", 2)), "+/8=");
    EXPECT_EQ(Base64::decode("+/8="), std::string("\xfb\xff", 2));
}

TEST(Base64, RefusesMalformedText)
{
    // These break the form in different ways: a length that is no multiple of four, padding that
    // leaves too few bits for a byte or stands before a letter, white space, a line end, and a
    // character outside the alphabet.
    for (const char* text : {"Zg=", "Zg", "Z===", "Zm 9v", "Zm9v\n", "Z=g=", "Zm9*"})
        EXPECT_FALSE(Base64::decode(text)) << text;
}

// libcrypto is opened by the first digest, cipher or code, not at the start of
// a program that links them: nothing loaded asks the loader for it.
TEST(CryptoLibrary, IsNoLibraryOfTheStart)
{
    // With an empty list the next check would pass without having looked at anything.
    ASSERT_FALSE(testsupport::startLibraries().empty());
    EXPECT_EQ(testsupport::startLibrariesAskingFor("libcrypto"), std::vector<std::string>());
    EXPECT_EQ(Hex::encode("\x01\xab"), "01ab"); // and opened when first needed
}
