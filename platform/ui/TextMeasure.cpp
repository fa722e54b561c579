// An estimate until the text layout engine measures for real: East Asian
// characters are one em wide, others about half an em; wrapping breaks at any
// character, preferring a blank.
#include "platform/ui/TextMeasure.h"

#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

char32_t nextCodePoint(std::string_view s, size_t& i)
{
    unsigned char c = s[i++];
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = c & (0x3F >> extra);
    while (extra-- > 0 && i < s.size())
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

bool isWide(char32_t cp)
{
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3)
        || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60)
        || (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1FAFF) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

double advance(char32_t cp, const Font& font)
{
    double em = font.pointSize();
    if (cp == ' ')
        return em * 0.28;
    if (isWide(cp))
        return em;
    if (cp >= 0x300 && cp <= 0x36F)
        return 0; // combining marks
    return em * (font.isBold() ? 0.6 : 0.55);
}

} // namespace

double TextMeasure::lineHeight(const Font& font)
{
    return font.pointSize() * 1.2;
}

Size TextMeasure::measure(std::string_view text, const Font& font, double maxWidth, int maxLines)
{
    std::vector<double> lines{0};
    double sinceBlank = 0; // width of the current line after its last blank
    for (size_t i = 0; i < text.size();) {
        char32_t cp = nextCodePoint(text, i);
        if (cp == '\n') {
            lines.push_back(0);
            sinceBlank = 0;
            continue;
        }
        double w = advance(cp, font);
        if (maxWidth > 0 && lines.back() + w > maxWidth && lines.back() > 0) {
            // Move the unfinished word to the next line when it fits there.
            double carry = (sinceBlank > 0 && sinceBlank < lines.back() && sinceBlank + w <= maxWidth) ? sinceBlank : 0;
            lines.back() -= carry;
            lines.push_back(carry);
            sinceBlank = carry;
        }
        lines.back() += w;
        sinceBlank = cp == ' ' ? 0 : sinceBlank + w;
    }
    size_t count = lines.size();
    if (maxLines > 0)
        count = std::min(count, static_cast<size_t>(maxLines));
    double width = 0;
    for (size_t i = 0; i < count; ++i)
        width = std::max(width, lines[i]);
    if (maxWidth > 0)
        width = std::min(width, maxWidth);
    if (text.empty())
        return {0, 0};
    return {std::ceil(width), std::ceil(count * lineHeight(font))};
}

} // namespace platform
