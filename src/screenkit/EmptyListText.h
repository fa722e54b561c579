#pragma once
// The words a list shows in place of its rows when it has none ("班级还没有相册",
// "还没有订购的业务"), alike in every list: centred in a band at the list's top,
// in front of the list, shown only while the list is empty.
#include "platform/ui/Label.h"

#include <memory>
#include <string>

namespace hs {

class EmptyListText {
public:
    static constexpr double kHeight = 44;

    // A hidden label of `text`, `width` wide.
    static std::shared_ptr<platform::Label> make(const std::string& text, double width);
    // Lays `label` over the top of `listFrame` (in the label's superview) and
    // shows it exactly when the list is empty and the text is not.
    static void place(platform::Label& label, const platform::Rect& listFrame, bool listEmpty);
};

} // namespace hs
