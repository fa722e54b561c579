#include "news/QLNYHGGTableViewCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Screen.h"

namespace hs {

using namespace platform;

QLNYHGGTableViewCell::QLNYHGGTableViewCell() : TableViewCell(TableViewCellStyle::Default, kIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    const double width = Screen::mainScreen().bounds().width();
    msgImg_ = std::make_shared<ImageView>(Rect(10, 5, 50, 50));
    msgImg_->setContentMode(ContentMode::ScaleAspectFill);
    msgImg_->setClipsToBounds(true);
    contentView()->addSubview(msgImg_);
    msgTitle_ = std::make_shared<Label>(Rect(80, 10, width - 90, 20));
    msgTitle_->setFont(Font::systemFont(14));
    contentView()->addSubview(msgTitle_);
    msgTime_ = std::make_shared<Label>(Rect(80, 40, 200, 15));
    msgTime_->setFont(Font::systemFont(12));
    msgTime_->setTextColor(Color(0.5, 0.5, 0.5, 1));
    contentView()->addSubview(msgTime_);
}

void QLNYHGGTableViewCell::fill(const QLNYHGGModel& offer)
{
    msgTitle_->setText(offer.msg_title);
    msgTime_->setText(offer.msg_time);
    // The picture already shown, or on its way, for this row stays: a new fill
    // (each reload fills every row) neither clears it nor fetches it again. One
    // that failed is asked for again.
    if (!offer.msg_img.empty() && RemoteImage::url(*msgImg_) == offer.msg_img && !*pictureFailed_)
        return;
    msgImg_->setImage(nullptr);
    RemoteImage::cancel(*msgImg_);
    pictureFailed_ = std::make_shared<bool>(false);
    if (!offer.msg_img.empty())
        RemoteImage::setImage(*msgImg_, offer.msg_img, nullptr, 0,
            [failed = std::weak_ptr<bool>(pictureFailed_)](platform::ImagePtr image,
                const std::optional<platform::NetError>&, platform::RemoteImageCache::Source) {
                if (auto flag = failed.lock())
                    *flag = !image;
            });
}

} // namespace hs
