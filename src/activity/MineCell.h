#pragma once
// A row of the activity personal menu: the icon in the standard image view and the title.
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class Label;
}

namespace hs {

class MineCell : public platform::TableViewCell {
public:
    static constexpr const char* kIdentifier = "minecell";

    explicit MineCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = kIdentifier);
    ~MineCell() override;

    void setTitle(const std::string& title, const std::string& imageName);

    std::shared_ptr<platform::Label> titleLabel;
};

} // namespace hs
