#pragma once
// The bar at the top of a navigation stack. It shows the top item: its title
// (or title view), its left and right buttons, and a back button to the item
// below when the top item has no left button of its own.
#include "platform/ui/AttributedString.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Button;
class ImageView;
class Label;
class NavigationItem;

enum class BarStyle { Default, Black };

class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;
    static constexpr double kEdgeMargin = 16;
    static constexpr double kItemSpacing = 8;

    NavigationBar();

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(const Color& color) { barTintColor_ = color; }
    const ImagePtr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(ImagePtr image);
    const ImagePtr& shadowImage() const { return shadowImage_; }
    void setShadowImage(ImagePtr image) { shadowImage_ = std::move(image); }
    // Font, colour and shadow of the title.
    const TextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(const TextAttributes& attributes);

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    // Called when the back button is tapped (the navigation controller pops).
    void setBackHandler(std::function<void()> handler) { onBack_ = std::move(handler); }

    // The views that show the top item (nullptr when none).
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Button>& backButton() const { return backButton_; }
    const std::shared_ptr<ImageView>& backgroundView() const { return backgroundView_; }
    // The text the bar shows as its title ("" with a title view).
    std::string titleText() const;

    // Rebuilds the item views from the top item.
    void reload();

    void layoutSubviews() override;
    std::string describeProperties() const override;

private:
    View::Ptr viewForItem(const std::shared_ptr<class BarButtonItem>& item);
    void watch(const std::shared_ptr<NavigationItem>& item);

    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    std::optional<Color> barTintColor_;
    ImagePtr backgroundImage_;
    ImagePtr shadowImage_;
    TextAttributes titleAttributes_;
    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::function<void()> onBack_;
    std::shared_ptr<ImageView> backgroundView_;
    std::shared_ptr<Label> titleLabel_;
    View::Ptr titleView_;
    std::shared_ptr<Button> backButton_;
    std::vector<View::Ptr> leftViews_;
    std::vector<View::Ptr> rightViews_;
};

} // namespace platform
