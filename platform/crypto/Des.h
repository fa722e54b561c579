#pragma once
// Single DES in ECB mode without padding, on OpenSSL. The key is 8 raw bytes; the
// lowest bit of each byte (parity) is ignored, as DES does.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Des {
public:
    static constexpr size_t kBlockSize = 8;
    // Nothing when the key is not 8 bytes or the data is not a whole number of blocks.
    static std::optional<std::string> ecbEncrypt(std::string_view key, std::string_view data);
    static std::optional<std::string> ecbDecrypt(std::string_view key, std::string_view data);
};

} // namespace platform
