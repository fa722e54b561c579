#pragma once
// A bar of items across a screen's edge or above the keyboard (as a text
// input's accessory view). Items are bar button items: flexible spaces share
// the width left over, fixed spaces keep their width, custom views keep their
// size, and the others become buttons (bordered ones with a frame, done ones
// bold on the tint colour). A tap on an item's button triggers the item.
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform {

class Button;

class Toolbar : public View {
public:
    static constexpr double kHeight = 44;
    static constexpr double kEdgeMargin = 6;
    static constexpr double kItemGap = 8;

    Toolbar();
    explicit Toolbar(const Rect& frame);

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    // The view that stands for the item (nullptr for spaces and unknown items).
    View::Ptr viewForItem(const BarButtonItem& item) const;

    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool on);
    bool isBlackStyle() const { return black_; }
    void setBlackStyle(bool on);

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override { return {size.width, kHeight}; }

private:
    View::Ptr makeItemView(const std::shared_ptr<BarButtonItem>& item);
    void restyle();

    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<View::Ptr> itemViews_; // one per item, nullptr for spaces
    View::Ptr hairline_;
    bool translucent_ = false;
    bool black_ = false;
};

} // namespace platform
