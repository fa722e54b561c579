/*
 * Measures a message's shown text and places the avatar and bubble around it. setChartMessage()
 * drops the stored result, and the next getter rebuilds it through geometry().
 */
#include "widgets/ChartCellFrame.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace hs {

platform::Size ChartCellFrame::textSize(const std::string& content)
{
    platform::TextAttributes base;
    base.font = platform::Font(kContentFont, kContentFontSize);
    return platform::TextLayout(platform::AttributedString(content, base), base)
        .suggestFrameSize({kMaxTextWidth, platform::TextLayout::kUnbounded});
}

void ChartCellFrame::setChartMessage(const ChartMessage& message)
{
    chartMessage_ = message;
    geometry_.reset();
}

std::string ChartCellFrame::shownText() const
{
    return ShownText::cut(chartMessage_.content, kMaxShownLength);
}

const ChartCellFrame::Geometry& ChartCellFrame::geometry() const
{
    if (geometry_)
        return *geometry_;
    Geometry g;
    const double screenWidth = platform::Screen::mainScreen().bounds().width();
    const bool own = chartMessage_.messageType == ChartMessage::Own;
    g.iconRect = own ? platform::Rect(screenWidth - 45, 5, 40, 40) : platform::Rect(5, 5, 40, 40);
    const platform::Size text = textSize(shownText());
    // Text of 100 by 16 on a 320-wide screen: an own message has its avatar at 275 and its bubble
    // at 130, 135 wide; the other side's bubble starts at 50. Either bubble ends at 51 down, so
    // the row is 56 high.
    const double x = own ? g.iconRect.x() - 5 - text.width - 40 : g.iconRect.maxX() + 5;
    g.chartViewRect = platform::Rect(x, 5, text.width + 35, text.height + 30);
    g.cellHeight = std::max(g.iconRect.maxY(), g.chartViewRect.maxY()) + 5;
    return geometry_.emplace(g);
}

} // namespace hs
