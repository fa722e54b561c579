#pragma once
// One icon of the springboard grid: an icon button with its name under it and
// a count badge at the top-right corner. A tap hands the item's attributes
// (without the icon) to its delegate, the grid.
#include "platform/foundation/Json.h"
#include "platform/ui/Control.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class GridItem;

class GridItemDelegate {
public:
    virtual ~GridItemDelegate() = default;
    virtual void gridItemClick(const platform::Json& attributes) = 0;
};

class GridItem : public platform::Control {
public:
    static constexpr double kWidth = 57;
    static constexpr double kIconHeight = 54;
    static constexpr double kHeight = 74; // with the name
    static constexpr const char* kBadgeImage = "tab_number";

    // The item of an attribute dictionary ("name", "icon", "commandType",
    // "smsType", "category", "index"; values are texts).
    explicit GridItem(const platform::Json& attributes);
    ~GridItem() override;

    std::string icon, name, commandType, smsType, category, index;

    void setDelegate(std::weak_ptr<GridItemDelegate> delegate) { delegate_ = std::move(delegate); }
    // Shows "n" for 1 to 99, "99+" for more and for negative counts; 0 hides the badge.
    void setBadgeNumber(long long number);
    long long badgeNumber() const { return badgeNumber_; }

    // The attributes a tap hands over: each of the five texts that is present.
    platform::Json tapAttributes() const;
    void itemTapped();

    const std::shared_ptr<platform::Button>& button() const { return button_; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::ImageView>& badgeImageView() const { return badgeImageView_; }
    const std::shared_ptr<platform::Label>& badgeLabel() const { return badgeLabel_; }

private:
    platform::Json present_; // which of the texts the dictionary held
    long long badgeNumber_ = 0;
    std::weak_ptr<GridItemDelegate> delegate_;
    std::shared_ptr<platform::Button> button_;
    std::shared_ptr<platform::Label> nameLabel_;
    std::shared_ptr<platform::ImageView> badgeImageView_;
    std::shared_ptr<platform::Label> badgeLabel_;
};

} // namespace hs
