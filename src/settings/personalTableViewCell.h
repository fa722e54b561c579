#pragma once
// A row of the profile: its title and, in the avatar row, the avatar on the right.
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class personalTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "Cell222";

    personalTableViewCell();

    std::shared_ptr<platform::Label> titleLable;
    std::shared_ptr<platform::ImageView> BgImage;

private:
    // Builds the labels and the image once, when the cell is made.
    void CreatCell();
};

} // namespace hs
