/*
 * Sets the measures of the comment row body for a news row and restyles its labels after each
 * layout pass, while the search for links is handed on to ClassChangeCell.
 */
#include "news/ReporterStationCell.h"

#include "widgets/ClassChangeCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

ReporterStationCell::ReporterStationCell(const Rect& frame)
    : CommentBodyView(frame,
        Measures{.titleLines = 0,
            .textTop = 10,
            .textWidth = kTextWidth,
            .textExtraHeight = 0,
            .thumbnailBelowText = true,
            .rowExtraHeight = 15})
{
    addSeparator();
}

void ReporterStationCell::didRelayout()
{
    // The time line is a small caption above the headline; neither changes a height.
    titleLabel()->setFont(Font::named("Arial-Bold", 11));
    // The frame is fixed rather than measured, so the caption takes y 10 to 30 whatever its text.
    titleLabel()->setFrame(Rect(15, 10, 200, 20));
    timeLabel()->setTextColor(Color::rgb255(165, 165, 165));
    textLabel()->setTextColor(Color::rgb255(67, 67, 67));
}

std::vector<std::string> ReporterStationCell::addHttpArr(const std::string& text)
{
    return ClassChangeCell::addHttpArr(text);
}

} // namespace hs
