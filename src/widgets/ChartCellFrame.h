#pragma once
// The geometry of one message's bubble row: the avatar at the message's side,
// the bubble beside it sized to the text (at most 200 wide), the row height.
// Worked out when first asked for, so a room of many messages measures only
// the rows its list brings on screen.
#include "widgets/ChartMessage.h"
#include "widgets/ShownText.h"

#include "platform/ui/Geometry.h"

#include <cstddef>
#include <optional>
#include <string>

namespace hs {

class ChartCellFrame {
public:
    static constexpr const char* kContentFont = "HelveticaNeue";
    static constexpr double kContentFontSize = 13;
    static constexpr double kMaxTextWidth = 200;
    // The most of a message a bubble shows, in UTF-16 units: the longest text
    // the service keeps, so every message it passes shows whole. A longer one
    // (another server, a peer) is cut to it (ShownText) before it is measured
    // or drawn; the message itself (copied, tapped) stays whole.
    static constexpr std::size_t kMaxShownLength = ShownText::kLongestKept;

    const ChartMessage& chartMessage() const { return chartMessage_; }
    void setChartMessage(const ChartMessage& message);
    platform::Rect iconRect() const { return geometry().iconRect; }
    platform::Rect chartViewRect() const { return geometry().chartViewRect; }
    double cellHeight() const { return geometry().cellHeight; }
    // What the bubble shows of the message: its text cut to kMaxShownLength.
    std::string shownText() const;

    // The text's size in the bubble's font within 200 points, unrounded.
    static platform::Size textSize(const std::string& content);

private:
    struct Geometry {
        platform::Rect iconRect;
        platform::Rect chartViewRect;
        double cellHeight = 0;
    };
    const Geometry& geometry() const;

    ChartMessage chartMessage_;
    mutable std::optional<Geometry> geometry_;
};

} // namespace hs
