/*
 * Builds the views of a photo cell once and refills them for each photo. The constructor leaves
 * the strip and its label without a size; layoutSubviews places them from the cell's bounds, and
 * configWithPhoto decides whether the strip shows.
 */
#include "classspace/ImageCollectionViewCell.h"

#include "clients/community/ClassAlbumsPhoto.h"

#include "platform/foundation/TextTrim.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"

namespace hs {

using namespace platform;

ImageCollectionViewCell::ImageCollectionViewCell() : CollectionViewCell(kReuseIdentifier)
{
    auto black = std::make_shared<View>(bounds());
    black->setBackgroundColor(Color::black());
    setBackgroundView(black);
    imageView_ = std::make_shared<ImageView>(bounds());
    imageView_->setBackgroundColor(Color::clear());
    // Filled and cropped, never stretched out of its proportions.
    imageView_->setContentMode(ContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    contentView()->addSubview(imageView_);
    strip_ = std::make_shared<View>(Rect());
    strip_->setBackgroundColor(Color(0, 0, 0, 0.7));
    desc_ = std::make_shared<Label>(Rect());
    desc_->setFont(Font::systemFont(12));
    desc_->setTextColor(Color::white());
    desc_->setBackgroundColor(Color::clear());
    desc_->setTextAlignment(TextAlignment::Right);
    strip_->addSubview(desc_);
    // Added after the picture, so the strip lies in front of it.
    contentView()->addSubview(strip_);
}

void ImageCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const Rect box = contentView()->bounds();
    imageView_->setFrame(box);
    strip_->setFrame(Rect(0, box.height() - kStripHeight, box.width(), kStripHeight));
    // The text is aligned right, so the narrower label leaves a gap of 5 at the edge: in a cell
    // 100 wide it ends at 95.
    desc_->setFrame(Rect(0, 0, box.width() - 5, kStripHeight));
}

void ImageCollectionViewCell::configWithPhoto(const ClassAlbumsPhoto& photo)
{
    RemoteImage::setImage(*imageView_, photo.url_tiny, Image::named(kPlaceholderImage));
    const bool captioned = !TextTrim::trimmed(photo.caption).empty();
    // Trimming only decides whether there is a caption; the text shows as written. Text and
    // visibility are both set on every call, since a reused cell would otherwise keep the last
    // photo's.
    desc_->setText(captioned ? photo.caption : "");
    strip_->setHidden(!captioned);
}

} // namespace hs
