#include "widgets/ClassChangeCell.h"

#include "platform/foundation/Regex.h"

namespace hs {

using namespace platform;

ClassChangeCell::ClassChangeCell(const Rect& frame)
    : CommentBodyView(frame,
        Measures{.titleLines = 1,
            .textTop = 13,
            .textWidth = 240,
            .textExtraHeight = 2,
            .thumbnailBelowText = false,
            .rowExtraHeight = 36})
{
    setAutoresizesSubviews(true);
}

std::vector<std::string> ClassChangeCell::addHttpArr(const std::string& text)
{
    // A scheme starts where a run of its letters starts: tried from inside a run
    // as well, a megabyte of letters cost the square of its length.
    static const Regex pattern("(?<![a-zA-z])[a-zA-z]+://[^\\s]*");
    std::vector<std::string> found;
    for (const auto& match : pattern.matches(text))
        found.push_back(Regex::groupText(text, match));
    return found;
}

} // namespace hs
