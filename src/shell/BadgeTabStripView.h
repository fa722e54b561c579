#pragma once
// The bar of the root tab bar: its tabs side by side in index order across the
// full width, one of them selected. Tapping a tab tells the delegate.
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ImageView;
}

namespace hs {

class BadgeTabView;
class BadgeTabStripView;

class BadgeTabStripDelegate {
public:
    virtual ~BadgeTabStripDelegate() = default;
    virtual void tabBarDidSelectTabAtIndex(BadgeTabStripView& bar, size_t index) = 0;
};

class BadgeTabStripView : public platform::View {
public:
    explicit BadgeTabStripView(const platform::Rect& frame);

    std::weak_ptr<BadgeTabStripDelegate> delegate;
    std::string backgroundImageName;
    std::vector<platform::Color> tabColors;
    std::optional<platform::Color> edgeColor;

    const std::vector<std::shared_ptr<BadgeTabView>>& tabs() const { return tabs_; }
    void setTabs(std::vector<std::shared_ptr<BadgeTabView>> tabs);
    std::shared_ptr<BadgeTabView> selectedTab() const { return selected_.lock(); }
    void setSelectedTab(const std::shared_ptr<BadgeTabView>& tab);
    // Applies the background image and colours.
    void reloadAppearance();

    void layoutSubviews() override;

private:
    void tapped(size_t index);

    std::shared_ptr<platform::ImageView> background_;
    std::vector<std::shared_ptr<BadgeTabView>> tabs_;
    std::weak_ptr<BadgeTabView> selected_;
};

} // namespace hs
