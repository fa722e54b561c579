/*
 * Turns bytes into padded Base64 and back through OpenSSL's block functions, with stricter input
 * checks around them. Both directions size a buffer from the input length, let the library fill
 * it, then cut it to the real length.
 */
#include "platform/crypto/Base64.h"

#include "platform/crypto/CryptoLibrary.h"

#include <climits>

namespace platform {

std::string Base64::encode(std::string_view bytes)
{
    const CryptoLibrary* crypto = CryptoLibrary::load();
    if (bytes.empty() || !crypto)
        return {};
    // The library takes int lengths, and 3 bytes become 4 characters, so the bound keeps the
    // output length within int as well.
    if (bytes.size() > static_cast<size_t>(INT_MAX / 4 * 3))
        return {};
    // The extra byte takes the NUL the library writes at the end: 4 bytes need 4 * 2 + 1 = 9.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = crypto->encodeBlock(reinterpret_cast<unsigned char*>(out.data()),
        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

std::optional<std::string> Base64::decode(std::string_view text)
{
    if (text.empty())
        return std::string();
    const CryptoLibrary* crypto = CryptoLibrary::load();
    if (!crypto || text.size() % 4 != 0 || text.size() > static_cast<size_t>(INT_MAX))
        return std::nullopt;
    for (char c : text) {
        // EVP_DecodeBlock skips white space; a strict reader refuses it.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v')
            return std::nullopt;
    }
    std::string out(text.size() / 4 * 3, '\0');
    const int written = crypto->decodeBlock(reinterpret_cast<unsigned char*>(out.data()),
        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts the bytes that padding stands for; drop them.
    size_t padding = 0;
    // The length is a non-zero multiple of 4 here, so the second-last character exists. "TQ=="
    // decodes to 3 bytes, less 2 for padding.
    if (text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    // "=" may only end the text.
    if (text.substr(0, text.size() - padding).find('=') != std::string_view::npos)
        return std::nullopt;
    out.resize(static_cast<size_t>(written) - padding);
    return out;
}

} // namespace platform
