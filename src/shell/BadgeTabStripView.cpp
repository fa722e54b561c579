#include "shell/BadgeTabStripView.h"

#include "shell/BadgeTabView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace hs {

using namespace platform;

BadgeTabStripView::BadgeTabStripView(const Rect& frame)
    : View(frame), background_(std::make_shared<ImageView>())
{
    background_->setUserInteractionEnabled(false);
    addSubview(background_);
    reloadAppearance();
}

void BadgeTabStripView::reloadAppearance()
{
    background_->setImage(Image::named(backgroundImageName));
    background_->setHidden(backgroundImageName.empty());
    setBackgroundColor(tabColors.empty() ? Color::rgb255(247, 247, 247) : tabColors.front());
    layer().borderColor = edgeColor ? *edgeColor : Color::rgb255(200, 200, 200);
}

void BadgeTabStripView::setTabs(std::vector<std::shared_ptr<BadgeTabView>> tabs)
{
    for (auto& old : tabs_)
        old->removeFromSuperview();
    tabs_ = std::move(tabs);
    for (size_t i = 0; i < tabs_.size(); ++i) {
        auto& tab = tabs_[i];
        addSubview(tab);
        tab->removeTarget(this);
        tab->addAction(platform::ControlEvent::TouchUpInside,
            platform::bindWeakCall(this, [this, i](platform::Control&) { tapped(i); }), this);
    }
    setNeedsLayout();
}

void BadgeTabStripView::setSelectedTab(const std::shared_ptr<BadgeTabView>& tab)
{
    selected_ = tab;
    for (auto& t : tabs_)
        t->setSelected(t == tab);
}

void BadgeTabStripView::tapped(size_t index)
{
    if (auto d = delegate.lock())
        d->tabBarDidSelectTabAtIndex(*this, index);
}

void BadgeTabStripView::layoutSubviews()
{
    Rect b = bounds();
    background_->setFrame(b);
    if (tabs_.empty())
        return;
    double width = b.width() / static_cast<double>(tabs_.size());
    for (size_t i = 0; i < tabs_.size(); ++i)
        tabs_[i]->setFrame(Rect(width * static_cast<double>(i), 0, width, b.height()));
}

} // namespace hs
