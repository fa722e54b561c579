/*
 * Draws one lesson row: a numbered disc, the time and a subject that may wrap over several lines.
 * heightForSubject computes the height a subject needs, and layoutSubviews spreads the parts over
 * whatever height the row was given; show only fills in the texts.
 */
#include "addressbook/TableCell.h"

#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace hs {

using namespace platform;

namespace {
constexpr double kSubjectLeft = 185;
// Used for the label and for measuring alike; if the two differed, lines would break elsewhere
// than measured and a subject could be cut off.
constexpr double kSubjectWidth = 120;
// Above and below a subject of more than one line.
constexpr double kSubjectMargin = 6;

Font subjectFont()
{
    return Font::boldSystemFont(16);
}
} // namespace

TableCell::TableCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBackgroundColor(Color::clear());
    setBackgroundView(std::make_shared<View>(Rect(0, 0, 0, 0)));
    number_ = std::make_shared<Label>(Rect(15, 7, 30, 30));
    number_->setTextAlignment(TextAlignment::Center);
    number_->setFont(Font::boldSystemFont(15));
    number_->setTextColor(Color::white());
    number_->setBackgroundColor(Color::rgb255(0x1E, 0x88, 0xE5));
    // Half of the 30-point side, which together with the clipping makes the square label a disc.
    number_->layer().cornerRadius = 15;
    number_->setClipsToBounds(true);
    time_ = std::make_shared<Label>(Rect(55, 0, 125, kRowHeight));
    time_->setFont(Font::systemFont(15));
    time_->setTextColor(Color::darkGray());
    subject_ = std::make_shared<Label>(Rect(kSubjectLeft, 0, kSubjectWidth, kRowHeight));
    subject_->setFont(subjectFont());
    subject_->setNumberOfLines(0);
    subject_->setLineBreakMode(LineBreakMode::WordWrap);
    topLine_ = std::make_shared<View>(Rect(10, 0, 300, 1));
    topLine_->setBackgroundColor(Color::rgb255(0xDD, 0xDD, 0xDD));
    bottomLine_ = std::make_shared<View>(Rect(10, kRowHeight - 1, 300, 1));
    bottomLine_->setBackgroundColor(Color::rgb255(0xDD, 0xDD, 0xDD));
    for (const View::Ptr& part :
        {View::Ptr(number_), View::Ptr(time_), View::Ptr(subject_), topLine_, bottomLine_})
        contentView()->addSubview(part);
}

TableCell::~TableCell() = default;

double TableCell::heightForSubject(const std::string& subject)
{
    Label measure(Rect(0, 0, kSubjectWidth, kRowHeight));
    measure.setFont(subjectFont());
    measure.setNumberOfLines(0);
    measure.setText(subject);
    const double needed = measure.sizeThatFits(Size(kSubjectWidth, 0)).height;
    // Rounded up so that a fraction of a point does not clip the last line. A text 57.3 high needs
    // 58 + 12 = 70; short subjects keep kRowHeight.
    return std::max(kRowHeight, std::ceil(needed) + 2 * kSubjectMargin);
}

void TableCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Number and time stay in the middle of a grown row; the subject fills it.
    const double height = std::max(kRowHeight, bounds().height());
    // In a row 70 high the disc starts at y = 20 and the bottom line lies at 69; the top line
    // stays at 0 and needs no new frame.
    number_->setFrame(Rect(15, (height - 30) / 2, 30, 30));
    time_->setFrame(Rect(55, 0, 125, height));
    subject_->setFrame(Rect(kSubjectLeft, 0, kSubjectWidth, height));
    bottomLine_->setFrame(Rect(10, height - 1, 300, 1));
}

void TableCell::show(int number, const std::string& time, const std::string& subject, bool first)
{
    number_->setText(std::to_string(number));
    time_->setText(time);
    subject_->setText(subject);
    // Other rows are bounded above by the previous row's bottom line. Set both ways, since a
    // reused cell may have been the first row before.
    topLine_->setHidden(!first);
}

} // namespace hs
