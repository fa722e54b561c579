/*
 * Hands a cell's taps to its grid. The grid is held as a plain pointer beside a weak life token,
 * and each touch goes through gridView(), which yields null once that token has expired.
 */
#include "widgets/FlipGridViewCell.h"

#include "widgets/FlipGridView.h"

#include "platform/ui/Touch.h"

namespace hs {

using namespace platform;

FlipGridViewCell::FlipGridViewCell(const Rect& frame) : View(frame) { }

FlipGridViewCell::~FlipGridViewCell() = default;

FlipGridView* FlipGridViewCell::gridView() const
{
    return gridLife_.expired() ? nullptr : grid_;
}

void FlipGridViewCell::setGridView(FlipGridView* grid)
{
    grid_ = grid;
    gridLife_ = grid ? grid->lifeToken() : std::weak_ptr<void>();
}

void FlipGridViewCell::touchesBegan(const Touch& touch)
{
    // The second touch going down drops the selection still waiting from the first, so a double
    // tap does not also select.
    if (touch.tapCount == 2)
        if (FlipGridView* grid = gridView())
            grid->cancelPendingSelections();
}

void FlipGridViewCell::touchesEnded(const Touch& touch)
{
    FlipGridView* grid = gridView();
    if (!grid)
        return;
    if (touch.tapCount == 2)
        grid->cellWasDoubleTapped(*this);
    else if (touch.tapCount == 1)
        grid->selectAfterDelay(*this);
}

} // namespace hs
