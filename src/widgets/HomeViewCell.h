#pragma once
// A row of the tab pages' menu lists: icon, title, disclosure arrow and a red
// point with the unread count over the icon's corner, which the page shows,
// hides and fills itself.
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class MenuEntry;

class HomeViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kNibName = "HomeViewCell";

    explicit HomeViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = {});
    ~HomeViewCell() override;

    // The icon and title of the entry.
    void configCell(const MenuEntry& entry);

    const std::shared_ptr<platform::ImageView>& imageV() const { return imageV_; }
    const std::shared_ptr<platform::Label>& titleView() const { return titleView_; }
    const std::shared_ptr<platform::ImageView>& redimage() const { return redimage_; }
    const std::shared_ptr<platform::Label>& numLabel() const { return numLabel_; }

private:
    std::shared_ptr<platform::ImageView> imageV_;
    std::shared_ptr<platform::Label> titleView_;
    std::shared_ptr<platform::ImageView> redimage_;
    std::shared_ptr<platform::Label> numLabel_;
};

} // namespace hs
