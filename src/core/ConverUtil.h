#pragma once
// Hexadecimal and Base64 conversions of raw bytes (held in std::string).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hs {

class ConverUtil {
public:
    // Lower-case hexadecimal, two digits per byte; "" for no bytes or a count below 1.
    static std::string parseByteArray2HexString(const unsigned char* bytes, std::int32_t length);
    // Bytes of a hexadecimal text (either case); nothing for an odd length or a non-digit.
    static std::optional<std::string> parseHexToByteArray(std::string_view hex);
    // Lower-case hexadecimal of the bytes before the first zero byte.
    static std::string parseByte2HexString(const char* bytes);
    // Standard Base64 with one blank after every 15th full group of 3 bytes.
    static std::string base64Encoding(std::string_view data);
};

} // namespace hs
