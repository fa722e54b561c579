#pragma once
// The marks a line break must not part from their text: a closing mark ("。",
// "，", "”", ")") goes with the character before it, an opening mark ("“", "「",
// "（", "(") with the one after. One list for the text engine, the web pages
// and the layout check, so they agree on every mark.
#include <string_view>

namespace platform {

bool isClosingMark(char32_t c);
bool isOpeningMark(char32_t c);
// The first / last character of UTF-8 text is such a mark (false for "").
bool startsWithClosingMark(std::string_view utf8);
bool endsWithOpeningMark(std::string_view utf8);

} // namespace platform
