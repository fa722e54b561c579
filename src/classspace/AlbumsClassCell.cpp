/*
 * Lays out an album row once in the constructor and fills its cover, name and photo count from a
 * record each time configCellWithModel is called.
 */
#include "classspace/AlbumsClassCell.h"

#include "clients/classspace/CommunityAlbumRecord.h"
#include "core/ColorHelper.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"

namespace hs {

using namespace platform;

AlbumsClassCell::AlbumsClassCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    setFrame(Rect(0, 0, 320, kRowHeight));
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cover_ = std::make_shared<ImageView>(Rect(10, 7, 56, 56));
    cover_->setContentMode(ContentMode::ScaleAspectFill);
    cover_->setClipsToBounds(true);
    cover_->layer().cornerRadius = 4;
    name_ = std::make_shared<Label>(Rect(78, 14, 210, 22));
    name_->setFont(Font::boldSystemFont(16));
    name_->setTextColor(ColorHelper::colorWithHex(0x333333));
    count_ = std::make_shared<Label>(Rect(78, 40, 210, 18));
    count_->setFont(Font::systemFont(13));
    count_->setTextColor(Color::gray());
    // The explicit View::Ptr conversions give the list one element type, as image view and label
    // pointers differ.
    for (const View::Ptr& view : {View::Ptr(cover_), View::Ptr(name_), View::Ptr(count_)})
        contentView()->addSubview(view);
}

// With owner "A" and album "B", class mode gives "A的B" and personal mode gives "B". An empty owner
// in class mode still leaves "的" in front.
std::string AlbumsClassCell::displayName(const CommunityAlbumRecord& album, bool isClassAlbums)
{
    return isClassAlbums ? album.ownername + "的" + album.name : album.name;
}

void AlbumsClassCell::configCellWithModel(const CommunityAlbumRecord& album, bool isClassAlbums)
{
    // All three views are set on each call, with no early return, so nothing of the cell's former
    // album remains; an album without photos reads "0张".
    RemoteImage::setImage(*cover_, album.url, Image::named(kPlaceholderImage));
    name_->setText(displayName(album, isClassAlbums));
    count_->setText(std::to_string(album.size) + "张");
}

} // namespace hs
