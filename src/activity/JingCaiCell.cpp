/*
 * Builds the fixed-layout row for one event and fills it from an ActInfo_sq. The constructor
 * creates the picture and the three text lines once, then calls prepareForReuse, so a new cell and
 * a recycled one start equally blank. configCell writes only the fields that are present and
 * clears nothing, so it relies on that reset having run before it.
 */
#include "activity/JingCaiCell.h"

#include "clients/activity/ActInfo_sq.h"
#include "core/ColorHelper.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"

namespace hs {

using platform::Rect;

JingCaiCell::JingCaiCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier)
{
    // The picture fills the 90-point height as 10 + 70 + 10, and JingCaiShunJian returns the same
    // 90 as its row height.
    setFrame(Rect(0, 0, 320, 90));
    iconIV = std::make_shared<platform::ImageView>(Rect(10, 10, 90, 70));
    iconIV->setClipsToBounds(true);
    iconIV->setContentMode(platform::ContentMode::ScaleAspectFill);
    titleLabel = std::make_shared<platform::Label>(Rect(110, 10, 200, 22));
    titleLabel->setFont(platform::Font::boldSystemFont(15));
    titleLabel->setTextColor(ColorHelper::colorWithHex(0x333333));
    timeLabel = std::make_shared<platform::Label>(Rect(110, 36, 200, 18));
    timeLabel->setFont(platform::Font::systemFont(12));
    timeLabel->setTextColor(ColorHelper::colorWithHex(0x888888));
    // Start and end with their seconds are wider than the row: drawn smaller, not cut.
    timeLabel->setAdjustsFontSizeToFitWidth(true);
    // At 12 points this lets the text shrink to 9 points at the smallest.
    timeLabel->setMinimumScaleFactor(0.75);
    addressLabel = std::make_shared<platform::Label>(Rect(110, 58, 200, 18));
    addressLabel->setFont(platform::Font::systemFont(12));
    addressLabel->setTextColor(ColorHelper::colorWithHex(0x888888));
    for (const platform::View::Ptr& view : {platform::View::Ptr(iconIV), platform::View::Ptr(titleLabel),
             platform::View::Ptr(timeLabel), platform::View::Ptr(addressLabel)})
        contentView()->addSubview(view);
    prepareForReuse();
}

void JingCaiCell::prepareForReuse()
{
    // Cancelled before the placeholder goes in, so that a picture still loading for the earlier
    // event does not replace it.
    platform::RemoteImage::cancel(*iconIV);
    iconIV->setImage(platform::Image::named(kPlaceholderImage));
    titleLabel->setText("");
    timeLabel->setText("");
    addressLabel->setText("");
}

void JingCaiCell::configCell(const ActInfo_sq& info)
{
    if (info.m_strEventImg.hasText() && !info.m_strEventImg.text().empty())
        platform::RemoteImage::setImage(*iconIV, info.m_strEventImg.text(), platform::Image::named(kPlaceholderImage));
    if (!info.m_strEventTitle.isNull())
        titleLabel->setText(info.m_strEventTitle.text());
    // Both ends are needed: with only one known, the line stays blank instead of showing half a
    // span.
    if (!info.m_strEventRobstart.isNull() && !info.m_strEventRobend.isNull())
        timeLabel->setText(info.m_strEventRobstart.description() + "-" + info.m_strEventRobend.description());
    if (!info.m_strEventAddr.isNull())
        addressLabel->setText(info.m_strEventAddr.text());
}

} // namespace hs
