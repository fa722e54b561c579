/*
 * Sorts characters by two fixed tables; the string tests decode just the character at one end of
 * the text and look it up there.
 */
#include "platform/render/LineMarks.h"

#include <glib.h>

namespace platform {

bool isClosingMark(char32_t c)
{
    switch (c) {
    case 0x3002: case 0xFF0C: case 0x3001: case 0xFF1B: case 0xFF1A: case 0xFF1F: case 0xFF01: case 0xFF09:
    case 0x300D: case 0x300F: case 0x300B: case 0x3009: case 0x3011: case 0x3015: case 0x3017: case 0x201D:
    case 0x2019: case 0xFF0E: case 0xFF3D: case 0xFF5D: case 0x2026: case 0x00BB: case 0x203A:
    case '.': case ',': case ';': case ':': case '!': case '?': case ')': case ']': case '}':
        return true;
    default:
        return false;
    }
}

// The straight quotes " and ' stand in neither table, so both tests answer false for them.
bool isOpeningMark(char32_t c)
{
    switch (c) {
    case 0x201C: case 0x2018: case 0x300C: case 0x300E: case 0x300A: case 0x3008: case 0x3010: case 0x3014:
    case 0x3016: case 0xFF08: case 0xFF3B: case 0xFF5B: case 0x00AB: case 0x2039:
    case '(': case '[': case '{':
        return true;
    default:
        return false;
    }
}

bool startsWithClosingMark(std::string_view utf8)
{
    if (utf8.empty())
        return false;
    // A damaged sequence reads as (gunichar)-1 or -2: no mark.
    return isClosingMark(g_utf8_get_char_validated(utf8.data(), gssize(utf8.size())));
}

bool endsWithOpeningMark(std::string_view utf8)
{
    if (utf8.empty())
        return false;
    const char* end = utf8.data() + utf8.size();
    // Steps back over continuation bytes: a three-byte "（" at the end is found at end - 3. Null
    // comes back when no byte that can start a character is found.
    const char* last = g_utf8_find_prev_char(utf8.data(), end);
    // Reading stops at end, so a sequence cut short counts as no mark.
    return last && isOpeningMark(g_utf8_get_char_validated(last, gssize(end - last)));
}

} // namespace platform
