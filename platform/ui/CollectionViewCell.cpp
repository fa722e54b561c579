/*
 * Keeps a cell's content view, and its backgrounds when it has them, sized to the cell. The
 * setters store a value and ask for layout; layoutSubviews() then reads both state flags together
 * and attaches or detaches the selected background, so what shows follows the flags as of the last
 * layout.
 */
#include "platform/ui/CollectionViewCell.h"

namespace platform {

CollectionViewCell::CollectionViewCell(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier))
{
    contentView_ = std::make_shared<View>();
    // Transparent, so that the backgrounds behind it show through.
    contentView_->setBackgroundColor(Color::clear());
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(View::Ptr view)
{
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_)
        insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(View::Ptr view)
{
    if (selectedBackgroundView_)
        selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    setNeedsLayout();
}

void CollectionViewCell::setSelected(bool selected)
{
    selected_ = selected;
    setNeedsLayout();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    setNeedsLayout();
}

void CollectionViewCell::layoutSubviews()
{
    Rect b = bounds();
    contentView_->setFrame(b);
    if (backgroundView_)
        backgroundView_->setFrame(b);
    if (selectedBackgroundView_) {
        bool show = selected_ || highlighted_;
        // Index 1 places it above the plain background and below the content; without a plain
        // background, index 0 does the same.
        if (show && selectedBackgroundView_->superview() != this)
            insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
        else if (!show)
            selectedBackgroundView_->removeFromSuperview();
        selectedBackgroundView_->setFrame(b);
    }
}

} // namespace platform
