#include "core/DesUtil.h"

#include "core/ConverUtil.h"
#include "platform/crypto/Des.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Utf16.h"

#include <unicode/ustring.h>

namespace hs {

namespace {

std::optional<std::string> keyBytes(std::string_view key)
{
    if (key.empty())
        return std::nullopt;
    std::string bytes(key.substr(0, platform::Des::kBlockSize));
    bytes.resize(platform::Des::kBlockSize, '\0');
    return bytes;
}

bool isValidUtf8(const std::string& bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

} // namespace

std::optional<std::string> DesUtil::encryptUseDES(std::string_view plainText, std::string_view key)
{
    const auto k = keyBytes(key);
    std::optional<std::string> cipher;
    if (k && plainText.size() <= kMaxBytes)
        cipher = platform::Des::ecbEncrypt(*k, plainText);
    if (!cipher) {
        platform::Log::line("DES加密失败");
        return std::nullopt;
    }
    return ConverUtil::parseByteArray2HexString(
        reinterpret_cast<const unsigned char*>(cipher->data()), static_cast<std::int32_t>(cipher->size()));
}

std::optional<std::string> DesUtil::encryptUseDES32(std::string_view plainText, std::string_view key)
{
    return encryptUseDES(paddingStr(plainText), key);
}

std::optional<std::string> DesUtil::decryptUseDES(std::string_view cipherHex, std::string_view key)
{
    const auto k = keyBytes(key);
    const auto bytes = ConverUtil::parseHexToByteArray(cipherHex);
    std::optional<std::string> plain;
    if (k && bytes && bytes->size() <= kMaxBytes)
        plain = platform::Des::ecbDecrypt(*k, *bytes);
    // Both outcomes are told; where a peer can cause them (the stand-in
    // service), the console's sink rates them.
    if (!plain) {
        platform::Log::line("DES解密失败");
        return std::nullopt;
    }
    platform::Log::line("DES解密成功");
    if (!isValidUtf8(*plain))
        return std::nullopt;
    return plain;
}

std::string DesUtil::paddingStr(std::string_view text)
{
    const size_t units = platform::Utf16::length(text);
    size_t target = units;
    if (units >= 1 && units <= 16)
        target = 16;
    else if (units >= 17 && units <= 24)
        target = 24;
    else if (units >= 25 && units <= 32)
        target = 32;
    std::string out(text);
    out.append(target - units, ' ');
    return out;
}

} // namespace hs
