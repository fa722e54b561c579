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
    static const Regex pattern("[a-zA-z]+://[^\\s]*");
    std::vector<std::string> found;
    for (const auto& match : pattern.matches(text))
        found.push_back(Regex::groupText(text, match));
    return found;
}

} // namespace hs
