/*
 * Lays out a table row with a picture on the left and two lines of text on the right, and fills it
 * from a room record. configCell starts a picture load only when the record has an address;
 * otherwise it leaves the image alone, so it counts on prepareForReuse having put the placeholder
 * back before a new record is shown.
 */
#include "activity/HuDongCell.h"

#include "clients/activity/InteractivesInfo_sq.h"
#include "core/ColorHelper.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"

namespace hs {

using platform::Rect;

HuDongCell::HuDongCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier)
{
    setFrame(Rect(0, 0, 320, kHeight));
    setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
    imageIV = std::make_shared<platform::ImageView>(Rect(10, 10, 70, 70));
    imageIV->setClipsToBounds(true);
    imageIV->setContentMode(platform::ContentMode::ScaleAspectFill);
    titleLabel = std::make_shared<platform::Label>(Rect(92, 18, 218, 22));
    titleLabel->setFont(platform::Font::boldSystemFont(15));
    titleLabel->setTextColor(ColorHelper::colorWithHex(0x333333));
    placeLabel = std::make_shared<platform::Label>(Rect(92, 48, 218, 20));
    placeLabel->setFont(platform::Font::systemFont(13));
    placeLabel->setTextColor(platform::Color::gray());
    for (const platform::View::Ptr& view :
        {platform::View::Ptr(imageIV), platform::View::Ptr(titleLabel), platform::View::Ptr(placeLabel)})
        contentView()->addSubview(view);
    // Gives a new cell the same starting picture as a reused one. It dereferences imageIV, so it
    // has to come after that view is made.
    prepareForReuse();
}

void HuDongCell::prepareForReuse()
{
    // Cancelled before the placeholder is set, so that a load begun for the previous room does not
    // replace it later.
    platform::RemoteImage::cancel(*imageIV);
    imageIV->setImage(platform::Image::named(kPlaceholderImage));
}

void HuDongCell::configCell(const InteractivesInfo_sq& info)
{
    placeLabel->setText(info.m_strRoomAddr.isNull() ? "null" : info.m_strRoomAddr.text());
    titleLabel->setText(info.m_strRoomName.isNull() ? "null" : info.m_strRoomName.text());
    if (info.m_strRoomImg.hasText() && !info.m_strRoomImg.text().empty())
        platform::RemoteImage::setImage(*imageIV, info.m_strRoomImg.text(), platform::Image::named(kPlaceholderImage));
}

} // namespace hs
