/*
 * Lays out one comment row and fills it from a comment record. The constructor builds the fixed
 * frames once; each configCell call then resets the picture, starts loading the new one if there
 * is one, and overwrites the three texts, so nothing of an earlier row stays behind.
 */
#include "activity/JCSJDetaiCell.h"

#include "clients/activity/MomentcomsInfo_sq.h"
#include "core/ColorHelper.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"

namespace hs {

using platform::Rect;

namespace {

std::string commentText(const HuoDongValue& value)
{
    return value.isNull() ? "null" : value.text();
}

} // namespace

JCSJDetaiCell::JCSJDetaiCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier)
{
    setFrame(Rect(0, 0, 320, kHeight));
    iconIV = std::make_shared<platform::ImageView>(Rect(10, 10, 40, 40));
    // Half of the 40-point side, which makes the head a circle; clipping cuts the picture to it.
    iconIV->layer().cornerRadius = 20;
    iconIV->setClipsToBounds(true);
    nameLabel = std::make_shared<platform::Label>(Rect(60, 8, 140, 18));
    nameLabel->setFont(platform::Font::systemFont(14));
    nameLabel->setTextColor(ColorHelper::colorWithHex(0x3F6FA8));
    timeLabel = std::make_shared<platform::Label>(Rect(190, 8, 120, 18));
    timeLabel->setFont(platform::Font::systemFont(11));
    timeLabel->setTextColor(platform::Color::gray());
    timeLabel->setTextAlignment(platform::TextAlignment::Right);
    contentLabel = std::make_shared<platform::Label>(Rect(60, 30, 250, 24));
    contentLabel->setFont(platform::Font::systemFont(14));
    for (const platform::View::Ptr& view : {platform::View::Ptr(iconIV), platform::View::Ptr(nameLabel),
             platform::View::Ptr(timeLabel), platform::View::Ptr(contentLabel)})
        contentView()->addSubview(view);
    prepareForReuse();
}

void JCSJDetaiCell::prepareForReuse()
{
    // The running load is stopped before the default head goes in, or its late answer could put
    // the earlier commenter's picture on this row.
    platform::RemoteImage::cancel(*iconIV);
    iconIV->setImage(platform::Image::named(kHeadImage));
}

void JCSJDetaiCell::configCell(const MomentcomsInfo_sq& info)
{
    // Also covers a cell configured twice without reuse: a comment with no avatar keeps the
    // default head set here.
    prepareForReuse();
    if (info.m_strUserAvatar.hasText() && !info.m_strUserAvatar.text().empty())
        platform::RemoteImage::setImage(*iconIV, info.m_strUserAvatar.text(), platform::Image::named(kHeadImage));
    nameLabel->setText(commentText(info.m_strReplyUsername));
    contentLabel->setText(commentText(info.m_strReplyContent));
    timeLabel->setText(commentText(info.m_strReplyTime));
}

} // namespace hs
