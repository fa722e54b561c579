/*
 * Draws a message row in two steps: the constructor builds the subviews with provisional frames,
 * and freshLayout later fills and places them from the stored record. That record must be stored,
 * with its heights already measured, before freshLayout runs, because the title and text heights
 * are taken from it as they stand. Title and text stack downwards, while the separator follows the
 * row's total height.
 */
#include "familyschool/FamilySchoolTableViewCell2.h"

#include "widgets/ShownText.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace hs {

using namespace platform;

namespace {
constexpr double kTitleWidth = 190;
constexpr double kTimeWidth = 114;
} // namespace

FamilySchoolTableViewCell2::FamilySchoolTableViewCell2()
    : TableViewCell(TableViewCellStyle::Subtitle, kReuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    titleLabel_ = std::make_shared<Label>(Rect(10, 8, kTitleWidth, 20));
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setTextColor(Color::black());
    titleLabel_->setTextAlignment(TextAlignment::Left);
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setNumberOfLines(0);

    // The right edge is set to 312 here; freshLayout widens the label leftwards from it.
    timeLabel_ = std::make_shared<Label>(Rect(312 - kTimeWidth, 8, kTimeWidth, 15));
    timeLabel_->setFont(Font::systemFont(13));
    timeLabel_->setTextColor(Color(0.6, 0.4, 0.2, 1));
    timeLabel_->setTextAlignment(TextAlignment::Right);
    timeLabel_->setBackgroundColor(Color::clear());

    // The font and width SMSMsg::calculateHeight measures the text with, so the
    // row holds all of it.
    textlabel_ = std::make_shared<Label>(Rect(10, 0, Screen::kWidth - 50, 0));
    textlabel_->setFont(Font::systemFont(13));
    textlabel_->setTextColor(Color::lightGray());
    textlabel_->setBackgroundColor(Color::clear());
    textlabel_->setNumberOfLines(0);
    textlabel_->setLineBreakMode(LineBreakMode::CharWrap);

    lineview_ = std::make_shared<View>(Rect(0, 0, contentView()->frame().width(), 1));
    lineview_->setBackgroundColor(Color(235.0 / 255, 235.0 / 255, 235.0 / 255, 1));

    for (const View::Ptr& view :
        {View::Ptr(titleLabel_), View::Ptr(timeLabel_), View::Ptr(textlabel_), lineview_})
        contentView()->addSubview(view);
}

FamilySchoolTableViewCell2::~FamilySchoolTableViewCell2() = default;

void FamilySchoolTableViewCell2::freshLayout()
{
    Rect title = titleLabel_->frame();
    // The time keeps the width it needs ("2026-12-14 11:45:12" is cut in a
    // fixed 114 points), its right edge where it was; the name takes what is
    // left of its 190 points.
    const Rect time = timeLabel_->frame();
    const double timeWidth = std::ceil(TextMeasure::measure(smsmsg_.timestamp, timeLabel_->font()).width) + 2;
    // A time needing 130 points starts at 312 - 130 = 182; one needing 100 still gets 114 and
    // starts at 198. The right edge stays put, so a reused row shrinks back after a wider time.
    const double timeX = std::max(0.0, time.maxX() - std::max(timeWidth, kTimeWidth));
    timeLabel_->setFrame(Rect(timeX, time.y(), time.maxX() - timeX, time.height()));
    timeLabel_->setText(smsmsg_.timestamp);
    // Five points stay free before the time: with the time at 198 the name gets 183 points, at 182
    // only 167.
    const double titleWidth = std::max(0.0, std::min(kTitleWidth, timeX - 5 - title.x()));
    titleLabel_->setFrame(Rect(title.x(), title.y(), titleWidth, smsmsg_.titleheight));
    titleLabel_->setText(ShownText::cut(smsmsg_.sendername, ShownText::kLongestKept));
    const Rect text = textlabel_->frame();
    // Uses the title frame set just above, so the title has to be placed first.
    textlabel_->setFrame(Rect(10, titleLabel_->frame().maxY() + 8, text.width(), smsmsg_.contentheight));
    textlabel_->setText(ShownText::cut(smsmsg_.content, ShownText::kLongestKept));
    const Rect line = lineview_->frame();
    // Keeps the one-point line inside the row, on its last point.
    lineview_->setFrame(Rect(line.x(), smsmsg_.totalheight - 1, line.width(), line.height()));
}

} // namespace hs
