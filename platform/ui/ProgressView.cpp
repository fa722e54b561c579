/*
 * Keeps the bar 2 high whatever frame is given and its progress within range.
 */
#include "platform/ui/ProgressView.h"

#include <algorithm>
#include <cstdio>

namespace platform {

ProgressView::ProgressView() : View(Rect(0, 0, 150, 2)) { }

ProgressView::ProgressView(const Rect& frame) : View(Rect(frame.x(), frame.y(), frame.width(), 2)) { }

void ProgressView::setProgress(double progress, bool)
{
    // 1.5 is stored as 1 and -0.2 as 0; the animation flag is ignored.
    progress_ = std::clamp(progress, 0.0, 1.0);
}

std::string ProgressView::describeProperties() const
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "progress=%.2f", progress_);
    return buf;
}

} // namespace platform
