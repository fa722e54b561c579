// The DES block functions are deprecated in OpenSSL 3 but remain the way to use
// single DES without loading the legacy provider (the library's build turns
// the deprecation warnings off).
#include "platform/crypto/Des.h"

#include "platform/crypto/CryptoLibrary.h"

#include <cstring>

namespace platform {

namespace {

std::optional<std::string> ecb(std::string_view key, std::string_view data, int direction)
{
    const CryptoLibrary* crypto = CryptoLibrary::load();
    if (!crypto || key.size() != Des::kBlockSize || data.size() % Des::kBlockSize != 0)
        return std::nullopt;
    DES_cblock keyBlock;
    std::memcpy(keyBlock, key.data(), Des::kBlockSize);
    DES_key_schedule schedule;
    crypto->desSetKeyUnchecked(&keyBlock, &schedule);
    std::string out(data.size(), '\0');
    for (size_t offset = 0; offset < data.size(); offset += Des::kBlockSize) {
        DES_cblock in;
        DES_cblock result;
        std::memcpy(in, data.data() + offset, Des::kBlockSize);
        crypto->desEcbEncrypt(&in, &result, &schedule, direction);
        std::memcpy(out.data() + offset, result, Des::kBlockSize);
    }
    crypto->cleanse(&schedule, sizeof schedule);
    crypto->cleanse(keyBlock, sizeof keyBlock);
    return out;
}

} // namespace

std::optional<std::string> Des::ecbEncrypt(std::string_view key, std::string_view data)
{
    return ecb(key, data, DES_ENCRYPT);
}

std::optional<std::string> Des::ecbDecrypt(std::string_view key, std::string_view data)
{
    return ecb(key, data, DES_DECRYPT);
}

} // namespace platform
