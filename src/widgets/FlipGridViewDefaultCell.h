#pragma once
// The grid's picture cell: a picture filling the cell with a caption band of
// 30 points along its bottom edge (black at 0.7, white right-aligned text).
#include "widgets/FlipGridViewCell.h"

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class FlipGridViewDefaultCell : public FlipGridViewCell {
public:
    explicit FlipGridViewDefaultCell(const platform::Rect& frame = platform::Rect());
    ~FlipGridViewDefaultCell() override;

    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }
    void setTextLabel(std::shared_ptr<platform::Label> label) { textLabel_ = std::move(label); }
    const platform::View::Ptr& textLabelBackgroundView() const { return textLabelBackgroundView_; }
    void setTextLabelBackgroundView(platform::View::Ptr view) { textLabelBackgroundView_ = std::move(view); }
    const std::shared_ptr<platform::ImageView>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<platform::ImageView> view) { backgroundView_ = std::move(view); }
    unsigned labelHeight() const { return labelHeight_; }
    unsigned labelInset() const { return labelInset_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::Label> textLabel_;
    platform::View::Ptr textLabelBackgroundView_;
    std::shared_ptr<platform::ImageView> backgroundView_;
    unsigned labelHeight_ = 0;
    unsigned labelInset_ = 0;
};

} // namespace hs
