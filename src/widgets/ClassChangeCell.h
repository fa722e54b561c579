#pragma once
// The body of one row of the class-switch popup: the same self-laying-out view
// as the comment row body, with its own measures and without the report button
// and the separator. Every change of one of its properties lays it out again.
#include "widgets/CommentBodyView.h"

#include <string>
#include <vector>

namespace hs {

class ClassChangeCell : public CommentBodyView {
public:
    explicit ClassChangeCell(const platform::Rect& frame = platform::Rect());

    // The web addresses in the text ("[a-zA-z]+://[^\s]*"), in order.
    static std::vector<std::string> addHttpArr(const std::string& text);
};

} // namespace hs
