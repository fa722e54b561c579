#include "shell/BadgeTabContainerView.h"

#include "shell/BadgeTabStripView.h"

namespace hs {

using namespace platform;

BadgeTabContainerView::BadgeTabContainerView(const Rect& frame)
    : View(frame), content_(std::make_shared<View>(Rect(0, 0, frame.width(), frame.height())))
{
    setBackgroundColor(Color::white());
    content_->setAutoresizesSubviews(true);
    addSubview(content_);
}

void BadgeTabContainerView::setTabBar(std::shared_ptr<BadgeTabStripView> bar)
{
    if (bar_)
        bar_->removeFromSuperview();
    bar_ = std::move(bar);
    if (bar_)
        addSubview(bar_);
    setNeedsLayout();
}

void BadgeTabContainerView::setContent(const View::Ptr& view)
{
    for (auto& old : std::vector<View::Ptr>(content_->subviews()))
        if (old != view)
            old->removeFromSuperview();
    if (!view)
        return;
    view->setFrame(content_->bounds());
    view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    if (view->superview() != content_.get())
        content_->addSubview(view);
}

void BadgeTabContainerView::layoutSubviews()
{
    Rect b = bounds();
    double barHeight = bar_ ? bar_->frame().height() : 0;
    double contentHeight = hiding_ || !bar_ ? b.height() : b.height() - barHeight;
    content_->setFrame(Rect(0, 0, b.width(), contentHeight));
    for (auto& v : content_->subviews())
        v->setFrame(content_->bounds());
    if (bar_)
        bar_->setFrame(Rect(0, b.height() - barHeight, b.width(), barHeight));
}

} // namespace hs
