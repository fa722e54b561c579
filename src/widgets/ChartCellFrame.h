#pragma once
// The geometry of one message's bubble row, computed once per message: the
// avatar at the message's side, the bubble beside it sized to the text (at
// most 200 wide), the row height.
#include "widgets/ChartMessage.h"

#include "platform/ui/Geometry.h"

namespace hs {

class ChartCellFrame {
public:
    static constexpr const char* kContentFont = "HelveticaNeue";
    static constexpr double kContentFontSize = 13;
    static constexpr double kMaxTextWidth = 200;

    const ChartMessage& chartMessage() const { return chartMessage_; }
    void setChartMessage(const ChartMessage& message);
    platform::Rect iconRect() const { return iconRect_; }
    platform::Rect chartViewRect() const { return chartViewRect_; }
    double cellHeight() const { return cellHeight_; }

    // The text's size in the bubble's font within 200 points, unrounded.
    static platform::Size textSize(const std::string& content);

private:
    ChartMessage chartMessage_;
    platform::Rect iconRect_;
    platform::Rect chartViewRect_;
    double cellHeight_ = 0;
};

} // namespace hs
