/*
 * Converts text between UTF-8 and UTF-16, putting U+FFFD for what is ill-formed instead of
 * failing. Decoding checks each sequence by hand; the encoders share one loop that also records
 * byte offsets, and they differ in how U+0000 is written and whether the caller gets the offsets.
 */
#include "platform/render/TextUtf.h"

namespace platform {

namespace {

// Does not check `c`: callers replace lone surrogates first. U+20AC takes the three-byte branch
// and gives E2 82 AC.
void putUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

std::u16string TextUtf::toUtf16(const std::string& utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        char32_t c = 0xFFFD;
        int extra = 0;
        // The smallest value this sequence length may hold, which rejects overlong forms: C0 80
        // decodes to 0, below 0x80, and becomes U+FFFD.
        char32_t min = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
            min = 0x10000;
        } else {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (s[j] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (s[j] & 0x3F);
        }
        if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += u'\uFFFD';
            // A sequence cut short resumes at the byte that broke it, so E2 82 41 gives one U+FFFD
            // and then "A". A complete one with a forbidden value, such as ED A0 80, is skipped
            // whole for a single U+FFFD.
            i = ok ? j : std::max(j, i + 1);
            continue;
        }
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
        i = j;
    }
    return out;
}

namespace {

std::string layoutOrPlainUtf8(const std::u16string& utf16, std::vector<int>& unitToByte, bool forLayout)
{
    std::string out;
    // Three bytes a unit is the most needed: a pair takes four for its two units.
    out.reserve(utf16.size() * 3);
    unitToByte.assign(utf16.size() + 1, 0);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        unitToByte[i] = int(out.size());
        char16_t u = utf16[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00
            && utf16[i + 1] <= 0xDFFF) {
            char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            // Taken before the bytes are appended, so both halves of a pair map to the code
            // point's first byte.
            unitToByte[i + 1] = int(out.size());
            putUtf8(out, c);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            putUtf8(out, 0xFFFD);
        } else if (u == 0 && forLayout) {
            out += TextUtf::kNulStandIn;
        } else {
            putUtf8(out, u);
        }
    }
    // The entry past the end closes the map: "a" followed by U+1F600 gives 0, 1, 1, 5.
    unitToByte[utf16.size()] = int(out.size());
    return out;
}

} // namespace

std::string TextUtf::toLayoutUtf8(const std::u16string& utf16, std::vector<int>& unitToByte)
{
    return layoutOrPlainUtf8(utf16, unitToByte, true);
}

std::string TextUtf::toLayoutUtf8(const std::u16string& utf16)
{
    std::vector<int> map;
    return layoutOrPlainUtf8(utf16, map, true);
}

std::string TextUtf::toUtf8(const std::u16string& utf16)
{
    std::vector<int> map;
    return layoutOrPlainUtf8(utf16, map, false);
}

long TextUtf::codePoints(const char* utf8, long length)
{
    long count = 0;
    // Counts the bytes that are not continuation bytes, one for each code point.
    for (long i = 0; i < length; ++i)
        count += (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

} // namespace platform
