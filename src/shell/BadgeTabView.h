#pragma once
// One tab of the root tab bar: its icon and (when the bar is high enough) its
// title, tinted with the selected colours while selected. Tagged with its index.
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class BadgeTabView : public platform::Control {
public:
    BadgeTabView();

    std::string iconImageName;
    std::string title;
    std::string backgroundImageName;
    std::string selectedBackgroundImageName;
    std::vector<platform::Color> iconColors;
    std::vector<platform::Color> selectedIconColors;
    std::vector<platform::Color> selectedTabColors;
    std::optional<platform::Color> edgeColor;
    std::optional<platform::Color> strokeColor;
    std::optional<platform::Color> textColor;
    std::optional<platform::Color> selectedTextColor;
    bool iconGlossyIsHidden = false;
    bool titleIsHidden = false;
    double tabBarHeight = 50;
    double minimumHeightToDisplayTitle = 0; // 0 = always

    // Rebuilds the icon and title views from the fields above.
    void reload();
    bool showsTitle() const;

    const std::shared_ptr<platform::ImageView>& iconView() const { return icon_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }

    void setSelected(bool selected) override;
    void layoutSubviews() override;
    std::string displayText() const override { return showsTitle() ? title : std::string(); }

private:
    void applyState();

    std::shared_ptr<platform::ImageView> background_;
    std::shared_ptr<platform::ImageView> icon_;
    std::shared_ptr<platform::Label> titleLabel_;
};

} // namespace hs
