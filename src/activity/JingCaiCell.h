#pragma once
// One highlights event: its picture, title, grabbing time span and address.
// A reused cell is cleared first, so a missing field shows nothing rather
// than the last event's.
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class ActInfo_sq;

class JingCaiCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "JingCaicell";
    static constexpr const char* kPlaceholderImage = "defaultVideo.png";

    JingCaiCell();

    void configCell(const ActInfo_sq& info);
    void prepareForReuse() override;

    std::shared_ptr<platform::ImageView> iconIV;
    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::Label> timeLabel;
    std::shared_ptr<platform::Label> addressLabel;
};

} // namespace hs
