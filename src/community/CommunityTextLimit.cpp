#include "community/CommunityTextLimit.h"

#include "widgets/FieldLimit.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"

namespace hs {

using namespace platform;

bool CommunityTextLimit::allows(TextField& field, Utf16Range range, const std::string& replacement, size_t limit)
{
    if (replacement == "\n")
        return true;
    // Past the limit, what fits of the change goes in where the caret is (never
    // inside a pair): a key in the middle of a full text leaves its end alone.
    auto fits = FieldLimit::fitted(field.text(), range, replacement, limit);
    if (!fits)
        return true;
    if (!fits->empty() && field.selectedRange() == range)
        field.insertText(*fits);
    AlertView::show("", "超过最大" + std::to_string(limit) + "字数不能输入了", "Ok", {});
    return false;
}

} // namespace hs
