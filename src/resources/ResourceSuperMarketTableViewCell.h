#pragma once
// An application row of the application market: its 50 × 50 icon at (5, 5),
// its name and its version beside it. The market itself shows subtitle rows;
// this cell serves screens that want the icon at its fixed size.
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class ResourceSuperMarketTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ResourceSuperMarketTableViewCell";

    ResourceSuperMarketTableViewCell();

    std::shared_ptr<platform::ImageView> icon;
    std::shared_ptr<platform::Label> name;
    std::shared_ptr<platform::Label> version;
};

} // namespace hs
