#pragma once
// The body of one reporter-station row: the comment row body with a small blue
// time line over the headline, the headline in dark grey across the row and the
// line under the row. Every change of one of its properties lays it out again.
#include "widgets/CommentBodyView.h"

#include <string>
#include <vector>

namespace hs {

class ReporterStationCell : public CommentBodyView {
public:
    static constexpr double kTextWidth = 300;

    explicit ReporterStationCell(const platform::Rect& frame = platform::Rect());

    // Kept from the row's design, which calls it nowhere: the links of a
    // text, as ClassChangeCell finds them.
    static std::vector<std::string> addHttpArr(const std::string& text);

protected:
    void didRelayout() override;
};

} // namespace hs
