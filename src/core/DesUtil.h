#pragma once
// DES in ECB mode on text, with lower-case hexadecimal cipher text. Input must be
// a whole number of 8-byte blocks and at most 1024 bytes; failures are logged and
// give nothing.
#include <optional>
#include <string>
#include <string_view>

namespace hs {

class DesUtil {
public:
    static constexpr size_t kMaxBytes = 1024;

    // The key is the first 8 bytes of the key text's UTF-8 form; a shorter key is
    // completed with zero bytes, an empty key fails.
    static std::optional<std::string> encryptUseDES(std::string_view plainText, std::string_view key);
    // paddingStr() of the text, then encryptUseDES().
    static std::optional<std::string> encryptUseDES32(std::string_view plainText, std::string_view key);
    // Plain text, padding blanks included; nothing when the cipher fails or the
    // bytes are no valid UTF-8.
    static std::optional<std::string> decryptUseDES(std::string_view cipherHex, std::string_view key);
    // Blanks appended up to 16, 24 or 32 UTF-16 units for texts of 1-16, 17-24 and
    // 25-32 units; other texts unchanged.
    static std::string paddingStr(std::string_view text);
};

} // namespace hs
