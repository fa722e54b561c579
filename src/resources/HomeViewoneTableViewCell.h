#pragma once
// A partner row of the learning-resources tab: icon, title, a one-line
// description and the unread mark over the icon's corner, which the tab shows
// or hides by the partner's counter.
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class MenuEntry;

class HomeViewoneTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kNibName = "HomeViewoneTableViewCell";
    static constexpr const char* kUnreadImage = "tab_unread_bg.9";

    explicit HomeViewoneTableViewCell(std::string reuseIdentifier = kNibName);
    ~HomeViewoneTableViewCell() override;

    // Icon ("icon"), title ("name"), description ("desc") and the unread picture.
    void configCell(const MenuEntry& entry);
    // Title and description run to the content's right edge; the description
    // takes a second line when it needs one (the row has room for two).
    void layoutSubviews() override;

    const std::shared_ptr<platform::ImageView>& imageV() const { return icon_; }
    const std::shared_ptr<platform::Label>& titleView() const { return title_; }
    const std::shared_ptr<platform::Label>& describeView() const { return desc_; }
    const std::shared_ptr<platform::ImageView>& unreadIV() const { return unread_; }

private:
    std::shared_ptr<platform::ImageView> icon_;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Label> desc_;
    std::shared_ptr<platform::ImageView> unread_;
};

} // namespace hs
