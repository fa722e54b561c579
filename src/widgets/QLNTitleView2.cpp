/*
 * Builds a cell with one centred, wrapping label and two grid lines, sized 70 by 40 whatever frame
 * is passed in.
 */
#include "widgets/QLNTitleView2.h"

#include "widgets/ScoreGridStyle.h"

#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

QLNTitleView2::QLNTitleView2(const Rect& frame) : View(frame)
{
    nameLabel_ = std::make_shared<Label>(Rect(0, 0, 70, 40));
    // Zero lifts the line limit, so a long name wraps.
    nameLabel_->setNumberOfLines(0);
    nameLabel_->setTextAlignment(TextAlignment::Center);
    nameLabel_->setFont(Font::systemFont(15));
    nameLabel_->setBackgroundColor(Color::clear());
    addSubview(nameLabel_);
    ScoreGridStyle::addLines(*this, 70, 40, line1_, line2_);
}

QLNTitleView2::~QLNTitleView2() = default;

} // namespace hs
