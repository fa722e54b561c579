#pragma once
// One interaction room: its picture, name and address ("null" for a null).
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class InteractivesInfo_sq;

class HuDongCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "Huodongcell";
    static constexpr const char* kPlaceholderImage = "icon_mine.png";
    static constexpr double kHeight = 90;

    HuDongCell();

    void configCell(const InteractivesInfo_sq& info);
    void prepareForReuse() override;

    std::shared_ptr<platform::ImageView> imageIV;
    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::Label> placeLabel;
};

} // namespace hs
