/*
 * Lays out a search bar above a row with the month on the left and a search button on the right.
 * It only builds and places the views; the month text and the actions are given from outside
 * through the accessors.
 */
#include "familyschool/ListSearchHeaderView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/SearchBar.h"

namespace hs {

using namespace platform;

ListSearchHeaderView::ListSearchHeaderView(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::rgb255(240, 240, 240));
    searchBar_ = std::make_shared<SearchBar>(Rect(0, 0, frame.width(), 44));
    addSubview(searchBar_);

    // Added before the month button, so the button lies above it and takes the taps. The row ends
    // at 53 + 34 = 87, which leaves 8 of kHeight's 95.
    monthLabel_ = std::make_shared<Label>(Rect(15, 53, 140, 34));
    monthLabel_->setFont(Font::boldSystemFont(16));
    monthLabel_->setBackgroundColor(Color::clear());
    addSubview(monthLabel_);

    // The month label is the month button's face.
    monthBtn_ = std::make_shared<Button>(Rect(10, 53, 150, 34), ButtonType::Custom);
    monthBtn_->setImage(Image::named("arrow_down"));
    // The arrow stands after the month, not over it.
    monthBtn_->setContentHorizontalAlignment(ContentHorizontalAlignment::Right);
    monthBtn_->setContentEdgeInsets(EdgeInsets{0, 0, 0, 8});
    monthBtn_->setAccessibilityIdentifier("monthButton");
    addSubview(monthBtn_);

    searchBtn_ = std::make_shared<Button>(Rect(frame.width() - 80, 53, 70, 34), ButtonType::System);
    searchBtn_->setTitle(kSearchTitle);
    searchBtn_->setAccessibilityIdentifier("searchButton");
    addSubview(searchBtn_);
}

ListSearchHeaderView::~ListSearchHeaderView() = default;

} // namespace hs
