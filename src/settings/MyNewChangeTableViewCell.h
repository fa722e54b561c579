#pragma once
// A row of the me tab's theme screen: the skin's swatch and its name.
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class MyNewChangeTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MyNewChangeCell";

    MyNewChangeTableViewCell();

    std::shared_ptr<platform::ImageView> BgImage;
    std::shared_ptr<platform::Label> titleLable;
};

} // namespace hs
