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
    const double screenWidth = platform::Screen::mainScreen().bounds().width();
    const bool own = message.messageType == ChartMessage::Own;
    iconRect_ = own ? platform::Rect(screenWidth - 45, 5, 40, 40) : platform::Rect(5, 5, 40, 40);
    const platform::Size text = textSize(message.content);
    const double x = own ? iconRect_.x() - 5 - text.width - 40 : iconRect_.maxX() + 5;
    chartViewRect_ = platform::Rect(x, 5, text.width + 35, text.height + 30);
    cellHeight_ = std::max(iconRect_.maxY(), chartViewRect_.maxY()) + 5;
}

} // namespace hs
