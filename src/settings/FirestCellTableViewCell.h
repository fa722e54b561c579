#pragma once
// The me tab's header row: the user's avatar, the phone number and the nickname.
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class FirestCellTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyCell";

    FirestCellTableViewCell();

    std::shared_ptr<platform::ImageView> BgImage;
    std::shared_ptr<platform::Label> titleLable;
    std::shared_ptr<platform::Label> descLable;
};

} // namespace hs
