/*
 * Shows a message's time as centred grey text in a transparent, unselectable row, reduced from a
 * full timestamp to hours and minutes.
 */
#include "widgets/TimeCell.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Label.h"

namespace hs {

TimeCell::TimeCell(std::string reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setBackgroundColor(platform::Color::clear());
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    timeLabel_ = std::make_shared<platform::Label>(platform::Rect(0, 0, bounds().width(), kRowHeight));
    timeLabel_->setTextAlignment(platform::TextAlignment::Center);
    timeLabel_->setFont(platform::Font::systemFont(12));
    timeLabel_->setTextColor(platform::Color::gray());
    contentView()->addSubview(timeLabel_);
}

void TimeCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The width given in the constructor is only a starting value; each layout pass refits the
    // label to the content view.
    timeLabel_->setFrame(
        platform::Rect(0, 0, contentView()->bounds().width(), contentView()->bounds().height()));
}

void TimeCell::configCell(const platform::Json& time)
{
    if (time.is_null()) {
        timeLabel_->setText("null");
        return;
    }
    const auto instant = platform::DateFormat::parse(platform::jsonText(time), "yyyy-MM-dd HH:mm:ss");
    // "2024-03-05 14:07:33" becomes "14:07". Text that does not parse sets an empty string, so a
    // reused cell does not keep its previous time.
    timeLabel_->setText(instant ? platform::DateFormat::format(*instant, "HH:mm") : "");
}

} // namespace hs
