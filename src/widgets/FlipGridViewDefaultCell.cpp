/*
 * Builds a picture with a caption band over its bottom edge. The constructor creates and nests the
 * views, while layoutSubviews() gives them their real frames from the cell's bounds, so sizes set
 * before the first layout do not last.
 */
#include "widgets/FlipGridViewDefaultCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

FlipGridViewDefaultCell::FlipGridViewDefaultCell(const Rect& frame) : FlipGridViewCell(frame)
{
    backgroundView_ = std::make_shared<ImageView>(Rect(4, 4, 36, 36));
    backgroundView_->setImage(Image::named("pic_default.png"));
    backgroundView_->setContentMode(ContentMode::ScaleAspectFill);
    backgroundView_->setClipsToBounds(true);
    addSubview(backgroundView_);

    textLabelBackgroundView_ = std::make_shared<View>();
    textLabelBackgroundView_->setBackgroundColor(Color(0, 0, 0, 0.7));
    textLabel_ = std::make_shared<Label>();
    textLabel_->setTextAlignment(TextAlignment::Right);
    textLabel_->setBackgroundColor(Color::clear());
    textLabel_->setTextColor(Color::white());
    textLabel_->setFont(Font::systemFont(12));
    textLabelBackgroundView_->addSubview(textLabel_);
    // Added after the picture so that the band lies above it.
    addSubview(textLabelBackgroundView_);
}

FlipGridViewDefaultCell::~FlipGridViewDefaultCell() = default;

void FlipGridViewDefaultCell::layoutSubviews()
{
    FlipGridViewCell::layoutSubviews();
    // Both values stay 0 until the first layout pass, so their getters report nothing useful
    // before it.
    labelHeight_ = 30;
    labelInset_ = 5;
    const double width = bounds().width(), height = bounds().height();
    const unsigned stretch = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
    backgroundView_->setFrame(bounds());
    backgroundView_->setAutoresizingMask(stretch);
    textLabelBackgroundView_->setFrame(Rect(0, height - labelHeight_, width, labelHeight_));
    textLabelBackgroundView_->setAutoresizingMask(stretch);
    // The frame is relative to the band, not the cell: in a cell 100 wide the label starts at 5
    // and is 90 wide.
    textLabel_->setFrame(Rect(labelInset_, 0, width - 2.0 * labelInset_, labelHeight_));
    textLabel_->setAutoresizingMask(stretch);
}

} // namespace hs
