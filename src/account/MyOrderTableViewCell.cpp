/*
 * Shows one subscribed service as a table row. The constructor lays out the fixed subviews once,
 * cellWithTableView hands out a reused or new cell, and setModel then fills it, so it must replace
 * whatever the previous row left behind.
 */
#include "account/MyOrderTableViewCell.h"

#include "core/ServerConfig.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/RemoteImageLoader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace hs {

using namespace platform;

MyOrderTableViewCell::MyOrderTableViewCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    const double width = Screen::mainScreen().bounds().width();
    setFrame(Rect(0, 0, width, kRowHeight));
    setSelectionStyle(TableViewCellSelectionStyle::None);
    icon = std::make_shared<ImageView>(Rect(20, 10, 45, 45));
    icon->layer().cornerRadius = 3;
    icon->setClipsToBounds(true);
    contentView()->addSubview(icon);
    titleLabel = std::make_shared<Label>(Rect(80, 20, 130, 20));
    titleLabel->setFont(Font::systemFont(15));
    contentView()->addSubview(titleLabel);
    // Ends at width - 65, which leaves 10 points before the badge that starts at width - 55.
    priceLabel = std::make_shared<Label>(Rect(width - 135, 20, 70, 20));
    priceLabel->setFont(Font::systemFont(13));
    priceLabel->setTextAlignment(TextAlignment::Right);
    priceLabel->setTextColor(Color::lightGray());
    priceLabel->setText("5元/月");
    contentView()->addSubview(priceLabel);
    stateImageView = std::make_shared<ImageView>(Rect(width - 55, 0, 55, 40));
    contentView()->addSubview(stateImageView);
}

std::shared_ptr<MyOrderTableViewCell> MyOrderTableViewCell::cellWithTableView(TableView& table)
{
    // The cast gives null both when the table has no cell to reuse and when the cell is of another
    // type; either way a new one is made.
    auto cell = std::dynamic_pointer_cast<MyOrderTableViewCell>(table.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    return cell ? cell : std::make_shared<MyOrderTableViewCell>();
}

std::string MyOrderTableViewCell::logoSite()
{
    const std::string base = ServerConfig::entry(ServerConfig::kUserCenterBaseURL);
    const size_t scheme = base.find("://");
    const size_t path = scheme == std::string::npos ? std::string::npos : base.find('/', scheme + 3);
    return base.substr(0, path) + "/zypt";
}

void MyOrderTableViewCell::setModel(const MyOrderModel& model)
{
    model_ = model;
    RemoteImage::setImage(
        *icon, logoSite() + model.appLogoUrl, Image::named("default_image"), RemoteImageLoader::RetryFailed);
    titleLabel->setText(model.appName);
    priceLabel->setText(model.boss_fee + "元/月");
    // Any other state sets a null image, which clears the badge of a reused cell.
    stateImageView->setImage(model.state == "a" ? Image::named("Ordering")
            : model.state == "g"                ? Image::named("BackOrdering")
                                                : nullptr);
}

} // namespace hs
