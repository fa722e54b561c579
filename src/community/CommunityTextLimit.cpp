#include "community/CommunityTextLimit.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"

namespace hs {

using namespace platform;

bool CommunityTextLimit::allows(TextField& field, Utf16Range range, const std::string& replacement, size_t limit)
{
    if (replacement == "\n")
        return true;
    const std::string text = field.text();
    const std::string after = Utf16::substringTo(text, range.location) + replacement
        + Utf16::substringFrom(text, range.location + range.length);
    if (Utf16::length(after) <= limit)
        return true;
    // Cut at a character, never inside a pair.
    field.setText(Utf16::cut(after, limit));
    AlertView::show("", "超过最大" + std::to_string(limit) + "字数不能输入了", "Ok", {});
    return false;
}

} // namespace hs
