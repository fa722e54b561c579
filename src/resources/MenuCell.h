#pragma once
// A row of the net-disk category menu: light text on the menu's dark blue,
// three hairlines at its top and bottom, the text at x 17 and the image in the
// left 50 points.
#include "platform/ui/TableViewCell.h"

namespace hs {

class MenuCell : public platform::TableViewCell {
public:
    static constexpr double kHeight = 44;

    explicit MenuCell(const std::string& reuseIdentifier);
    void layoutSubviews() override;
};

} // namespace hs
