/*
 * Converts raw bytes to and from hexadecimal and to Base64 broken into runs by blanks.
 */
#include "core/ConverUtil.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Hex.h"

#include <cstring>

namespace hs {

std::string ConverUtil::parseByteArray2HexString(const unsigned char* bytes, std::int32_t length)
{
    // The count is signed, so it is checked before the cast below, which would turn a negative one
    // into a huge size.
    if (bytes == nullptr || length < 1)
        return {};
    return platform::Hex::encode(
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)));
}

std::optional<std::string> ConverUtil::parseHexToByteArray(std::string_view hex)
{
    return platform::Hex::decode(hex);
}

std::string ConverUtil::parseByte2HexString(const char* bytes)
{
    // Other than null, the pointer must lead to a zero-terminated text, because its length is
    // found by strlen.
    if (bytes == nullptr)
        return {};
    return platform::Hex::encode(std::string_view(bytes, std::strlen(bytes)));
}

std::string ConverUtil::base64Encoding(std::string_view data)
{
    // 15 groups of 3 bytes make one 60-character run followed by a blank.
    constexpr size_t kRunBytes = 15 * 3;
    std::string out;
    size_t offset = 0;
    // The offset grows only by full runs, so the subtraction cannot wrap. 100 bytes give two runs
    // of 60 characters, each with its blank, and 16 characters for the last 10 bytes. A length
    // that is a multiple of 45 ends in a blank.
    while (data.size() - offset >= kRunBytes) {
        out.append(platform::Base64::encode(data.substr(offset, kRunBytes)));
        out.push_back(' ');
        offset += kRunBytes;
    }
    out.append(platform::Base64::encode(data.substr(offset)));
    return out;
}

} // namespace hs
