#pragma once
// Password digest, the "extend" proof that every service command carries, and the
// cipher of stored passwords. The keys come from the deployment configuration.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hs {

class QLNEncrypt {
public:
    // MD5 of the UTF-8 bytes as 32 upper-case hexadecimal digits.
    static std::string QLNmd5(std::string_view text);

    // The "extend" value of a session token ("" when there is none): the text
    // "token,yyyyMMddHHmmss,n" with the wall clock's local time and n a uniform
    // 32-bit draw modulo 999999, blank-padded to whole DES blocks, enciphered with
    // the envelope key, in lower-case hexadecimal. Nothing when the cipher fails.
    // Within one second no two draws are the same modulo 999999, so no two
    // envelopes of a token are the same (the service refuses one it has seen).
    static std::optional<std::string> extendDES(std::string_view token);
    // The same at a given instant (seconds since 1970, shown in local time) and draw.
    static std::optional<std::string> extendDES(
        std::string_view token, double secondsSince1970, std::uint32_t randomDraw);

    // The cipher of a fixed sample "extend" text (kSampleExtendText: no token, a
    // fixed time stamp and draw), whatever the argument; for checking the
    // envelope key against a server by hand. No request sends it.
    static constexpr const char* kSampleExtendText = ",20140101120000,123456";
    static std::optional<std::string> extendDES2(std::string_view ignored);

    // Blank-padded to whole blocks (by UTF-8 bytes), enciphered with the envelope key.
    static std::optional<std::string> encodeDES(std::string_view plainText);
    // The plain text of encodeDES() with its padding blanks; nothing on failure.
    static std::optional<std::string> decryptDES(std::string_view cipherHex);
    // As encodeDES() with the second envelope key.
    static std::optional<std::string> encodeDES3(std::string_view plainText);

    // The text with blanks appended so that its UTF-8 length is a multiple of 8.
    static std::string padToBlock(std::string_view text);
};

} // namespace hs
