#pragma once
// The bar of tabs at the bottom of a tab bar controller: one button per item,
// with its image, title and badge.
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class Control;
class ImageView;
class Label;
class TabBarItem;

class TabBar : public View {
public:
    static constexpr double kHeight = 49;

    TabBar();

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    std::shared_ptr<TabBarItem> selectedItem() const { return selected_.lock(); }
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);
    const ImagePtr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(ImagePtr image) { backgroundImage_ = std::move(image); }
    const ImagePtr& selectionIndicatorImage() const { return selectionIndicator_; }
    void setSelectionIndicatorImage(ImagePtr image) { selectionIndicator_ = std::move(image); }
    const std::optional<Color>& selectedImageTintColor() const { return selectedTint_; }
    void setSelectedImageTintColor(const Color& color) { selectedTint_ = color; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool on) { translucent_ = on; }

    // Called when the user taps a tab.
    void setSelectHandler(std::function<void(const std::shared_ptr<TabBarItem>&)> handler)
    {
        onSelect_ = std::move(handler);
    }

    // The button of the item at an index (nullptr when out of range).
    std::shared_ptr<Control> buttonAt(size_t index) const;
    // The badge label of the item at an index (nullptr without a badge).
    std::shared_ptr<Label> badgeAt(size_t index) const;

    void reload();
    void layoutSubviews() override;

private:
    struct Tab {
        std::shared_ptr<Control> button;
        std::shared_ptr<ImageView> icon;
        std::shared_ptr<Label> title;
        std::shared_ptr<Label> badge;
    };
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::weak_ptr<TabBarItem> selected_;
    std::vector<Tab> tabs_;
    ImagePtr backgroundImage_;
    ImagePtr selectionIndicator_;
    std::optional<Color> selectedTint_;
    bool translucent_ = true;
    std::function<void(const std::shared_ptr<TabBarItem>&)> onSelect_;
};

} // namespace platform
