/*
 * Converts bytes to hexadecimal text and back with OpenSSL's digit functions. Encoding returns an
 * empty string both for empty input and for a failure, while decoding keeps the two apart with an
 * optional.
 */
#include "platform/crypto/Hex.h"

#include "platform/crypto/CryptoLibrary.h"

namespace platform {

std::string Hex::encode(std::string_view bytes, bool upperCase)
{
    const CryptoLibrary* crypto = CryptoLibrary::load();
    if (bytes.empty() || !crypto)
        return {};
    // OpenSSL writes upper-case digits into a buffer of 2n+1 bytes.
    std::string out(bytes.size() * 2 + 1, '\0');
    size_t written = 0;
    if (crypto->bufferToHex(out.data(), out.size(), &written,
            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), '\0')
        != 1)
        return {};
    // Drops the closing NUL: 2 bytes use a buffer of 5 and leave 4 digits.
    out.resize(bytes.size() * 2);
    if (!upperCase) {
        for (char& c : out) {
            if (c >= 'A' && c <= 'F')
                c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::optional<std::string> Hex::decode(std::string_view text)
{
    const CryptoLibrary* crypto = CryptoLibrary::load();
    // Empty text passes this test and decodes to an empty string, provided the library loaded.
    if (text.size() % 2 != 0 || !crypto)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = crypto->hexDigitValue(static_cast<unsigned char>(text[i]));
        const int low = crypto->hexDigitValue(static_cast<unsigned char>(text[i + 1]));
        if (high < 0 || low < 0)
            return std::nullopt;
        // "4f" gives 4 and 15, joined as 4 * 16 + 15 = 79.
        out.push_back(static_cast<char>((high << 4) | low));
    }
    return out;
}

} // namespace platform
