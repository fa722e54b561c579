/*
 * Draws a group row on top of the expandable table's cell. The constructor lays out the triangle
 * and two labels and starts the row closed; the open state itself lives in the base class. Each
 * layout pass reads that state again, picks the triangle and, for an open row, rebuilds the
 * indicator view.
 */
#include "widgets/FoldingTableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace hs {

using namespace platform;

FoldingTableViewCell::FoldingTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : ExpandableTableViewCell(style, std::move(reuseIdentifier))
{
    // The row draws its own triangle: no accessory of the expandable table's.
    setAccessoryView(nullptr);
    View& content = *contentView();
    frontSanjiaoImageVC_ = std::make_shared<ImageView>(Rect(20, 20, 10, 10));
    content.addSubview(frontSanjiaoImageVC_);

    leftTitleLabel_ = std::make_shared<Label>(Rect(38, 8, 200, 30));
    leftTitleLabel_->setFont(Font::systemFont(14));
    leftTitleLabel_->setTextColor(Color::black());
    leftTitleLabel_->setBackgroundColor(Color::clear());
    content.addSubview(leftTitleLabel_);

    const double width = std::floor(bounds().width());
    // Placed from the width at construction: a row 320 wide puts the label at 265 to 305, 15
    // points from the right edge.
    rightTitleLabel_ = std::make_shared<Label>(Rect(width - 55, 8, 40, 30));
    rightTitleLabel_->setFont(Font::systemFont(14));
    rightTitleLabel_->setTextColor(Color::black());
    rightTitleLabel_->setBackgroundColor(Color::clear());
    rightTitleLabel_->setTextAlignment(TextAlignment::Right);
    rightTitleLabel_->setAutoresizingMask(Autoresizing::FlexibleRightMargin);
    content.addSubview(rightTitleLabel_);

    setIsExpandable(false);
    // This also loads the first triangle picture, so it has to come after the image view is
    // created.
    setIsExpanded(false);
}

FoldingTableViewCell::~FoldingTableViewCell() = default;

void FoldingTableViewCell::setIsExpandable(bool on)
{
    setExpandable(on);
}

void FoldingTableViewCell::setIsExpanded(bool on)
{
    // The state is stored first because updateTriangle() reads it back through isExpanded().
    setExpanded(on);
    updateTriangle();
}

void FoldingTableViewCell::updateTriangle()
{
    frontSanjiaoImageVC_->setImage(Image::named(isExpanded() ? "blackdown.png" : "blackright.png"));
}

std::shared_ptr<Button> FoldingTableViewCell::expandableView()
{
    static const ImagePtr image = Image::named("expandableImage.png");
    // Sized to the picture; when the picture is missing the button has an empty frame.
    auto button
        = std::make_shared<Button>(Rect(Point{0, 0}, image ? image->size() : Size{}), ButtonType::Custom);
    button->setBackgroundImage(image);
    return button;
}

bool FoldingTableViewCell::containsIndicatorView()
{
    return contentView()->viewWithTag(kIndicatorTag) != nullptr;
}

void FoldingTableViewCell::removeIndicatorView()
{
    // A tag search can return the view it starts from, so the content view itself is ruled out
    // before anything is removed.
    if (View* indicator = contentView()->viewWithTag(kIndicatorTag);
        indicator && indicator != contentView().get())
        indicator->removeFromSuperview();
}

void FoldingTableViewCell::addIndicatorView()
{
    // The cell has no accessory view of its own, so the indicator has no width.
    const Rect accessory = accessoryView() ? accessoryView()->frame() : Rect();
    // With an accessory 20 wide centred at (300, 20) in a row 44 high, y is 28 and the indicator
    // is 60 wide from x 270 and 16 high, reaching the row's bottom.
    const Point centre = accessory.center();
    const double y = 1.4 * centre.y;
    auto indicator = std::make_shared<View>(
        Rect(centre.x - 1.5 * accessory.width(), y, 3 * accessory.width(), bounds().height() - y));
    indicator->setTag(kIndicatorTag);
    contentView()->addSubview(indicator);
}

void FoldingTableViewCell::layoutSubviews()
{
    ExpandableTableViewCell::layoutSubviews();
    updateTriangle();
    if (isExpanded()) {
        // Layout runs many times, so the old indicator goes first; otherwise each pass would stack
        // another one, and a changed height would leave the old frame behind.
        if (containsIndicatorView())
            removeIndicatorView();
        addIndicatorView();
    }
}

} // namespace hs
