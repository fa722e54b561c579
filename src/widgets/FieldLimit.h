#pragma once
// The length limit of a text field or box, counted in characters as the text
// view counts them (UTF-16 units). A change that keeps the text within the
// limit passes as it is; one that would pass it keeps only what fits of what
// it inserts, never parting a character from its accent or skin tone, and the
// screen says why once for the whole change (a paste or an input method's
// commit as much as a key).
#include "platform/foundation/Utf16.h"

namespace platform {
class View;
}

#include <optional>
#include <string>

namespace hs {

class FieldLimit {
public:
    // Nothing when `replacement` may go in for `range` as it is; else the
    // part of it that fits ("" when nothing does).
    static std::optional<std::string> fitted(const std::string& text, platform::Utf16Range range,
        const std::string& replacement, std::size_t limit);
    // Says why the text stops, in the program's toast over `view`, which
    // leaves the page's touches alone (the send button stays the person's).
    static void say(const std::string& message, platform::View& view);
};

} // namespace hs
