/*
 * Finds the first and last kept characters and returns the view between them, copying nothing.
 */
#include "platform/foundation/TextTrim.h"

namespace platform {

std::string_view TextTrim::trimmed(std::string_view text, std::string_view blanks)
{
    size_t start = text.find_first_not_of(blanks);
    if (start == std::string_view::npos)
        return {};
    size_t end = text.find_last_not_of(blanks);
    // `end` is inclusive, hence the + 1: " ab " gives start 1, end 2, length 2.
    return text.substr(start, end - start + 1);
}

} // namespace platform
