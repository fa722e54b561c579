/*
 * Lays out a row of 320 by 92 with a picture on the left and three lines of text beside it, then
 * fills it from one event. configCell writes only the fields the event supplies and clears
 * nothing, so it relies on the defaults that the constructor sets and prepareForReuse restores.
 * Those two must therefore agree on the placeholder, the status text and its colour.
 */
#include "activity/MyTicketCell.h"

#include "clients/activity/ActInfo_sq.h"
#include "core/ColorHelper.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"

namespace hs {

using platform::Rect;

MyTicketCell::MyTicketCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier)
{
    setFrame(Rect(0, 0, 320, 92));
    // The picture ends at x 106 (10 + 96) and the labels run from 116 to 310, which leaves 10
    // between them and 10 at the right edge.
    imageVC = std::make_shared<platform::ImageView>(Rect(10, 10, 96, 72));
    imageVC->setClipsToBounds(true);
    imageVC->setContentMode(platform::ContentMode::ScaleAspectFill);
    imageVC->setImage(platform::Image::named(kPlaceholderImage));
    titleLabel = std::make_shared<platform::Label>(Rect(116, 12, 194, 20));
    titleLabel->setFont(platform::Font::boldSystemFont(15));
    titleLabel->setTextColor(ColorHelper::colorWithHex(0x333333));
    billLabel = std::make_shared<platform::Label>(Rect(116, 38, 194, 18));
    billLabel->setFont(platform::Font::systemFont(13));
    billLabel->setTextColor(ColorHelper::colorWithHex(0xE85340));
    statusLabel = std::make_shared<platform::Label>(Rect(116, 62, 194, 18));
    statusLabel->setFont(platform::Font::systemFont(13));
    statusLabel->setText(kUnusedText);
    statusLabel->setTextColor(ColorHelper::colorWithHex(0x2BA245));
    for (const platform::View::Ptr& view : {platform::View::Ptr(imageVC), platform::View::Ptr(titleLabel),
             platform::View::Ptr(billLabel), platform::View::Ptr(statusLabel)})
        contentView()->addSubview(view);
}

void MyTicketCell::prepareForReuse()
{
    // A reused cell must not show the last ticket's picture, texts or state.
    imageVC->setImage(platform::Image::named(kPlaceholderImage));
    titleLabel->setText("");
    billLabel->setText("");
    statusLabel->setText(kUnusedText);
    statusLabel->setTextColor(ColorHelper::colorWithHex(0x2BA245));
}

void MyTicketCell::configCell(const ActInfo_sq& info)
{
    // Without a non-empty text address the placeholder already in the view stays.
    if (info.m_strEventImg.kind() == HuoDongValue::Kind::Text && !info.m_strEventImg.text().empty())
        platform::RemoteImage::setImage(
            *imageVC, info.m_strEventImg.text(), platform::Image::named(kPlaceholderImage));
    if (info.m_strEventName)
        titleLabel->setText(*info.m_strEventName);
    if (info.m_strEventBill)
        billLabel->setText(*info.m_strEventBill);
    // An event with no state compares unequal to this text, so the row keeps the unused wording
    // and colour it was reset to.
    if (info.m_strEventState == "无需抢票") {
        statusLabel->setText(kExchangedText);
        statusLabel->setTextColor(platform::Color::lightGray());
    }
}

} // namespace hs
