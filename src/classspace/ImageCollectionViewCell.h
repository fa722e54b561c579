#pragma once
// One photo of the album grid: the small picture filling the cell on black,
// and, when the photo has a caption, a strip along its bottom edge with it.
#include "platform/ui/CollectionViewCell.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class ClassAlbumsPhoto;

class ImageCollectionViewCell : public platform::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "collectionViewCell";
    static constexpr const char* kPlaceholderImage = "loadingImage_50x118";
    static constexpr double kStripHeight = 20;

    ImageCollectionViewCell();

    void configWithPhoto(const ClassAlbumsPhoto& photo);
    void layoutSubviews() override;

    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::Label>& desc() const { return desc_; }
    const std::shared_ptr<platform::View>& textLabelBackgroundView() const { return strip_; }

private:
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::View> strip_;
    std::shared_ptr<platform::Label> desc_;
};

} // namespace hs
