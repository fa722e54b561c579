/*
 * Dims what lies beneath it and detaches itself as soon as a touch begins.
 */
#include "core/MaskView.h"

namespace hs {

MaskView::MaskView(const platform::Rect& frame) : View(frame)
{
    setBackgroundColor(platform::Color(0, 0, 0, 0.6));
}

void MaskView::touchesBegan(const platform::Touch&)
{
    removeFromSuperview();
}

} // namespace hs
