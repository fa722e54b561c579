#pragma once
// The root tab bar's view: a content area above the bar. While the bar is being
// hidden the content area takes the full height.
#include "platform/ui/View.h"

#include <memory>

namespace hs {

class BadgeTabStripView;

class BadgeTabContainerView : public platform::View {
public:
    explicit BadgeTabContainerView(const platform::Rect& frame);

    const platform::View::Ptr& contentView() const { return content_; }
    const std::shared_ptr<BadgeTabStripView>& tabBar() const { return bar_; }
    void setTabBar(std::shared_ptr<BadgeTabStripView> bar);
    // Put a view into the content area, filling it.
    void setContent(const platform::View::Ptr& view);

    bool isHidingBar() const { return hiding_; }
    void setHidingBar(bool hiding) { hiding_ = hiding; }

    void layoutSubviews() override;

private:
    platform::View::Ptr content_;
    std::shared_ptr<BadgeTabStripView> bar_;
    bool hiding_ = false;
};

} // namespace hs
