/*
 * Keeps a list of segments and one selected index, and turns the end of a touch into a selection.
 * Rectangles are computed from the current bounds and segment count on each call, so hit testing
 * follows inserts, removals and resizing. Changes made through the setters send no event;
 * ValueChanged comes from endTracking.
 */
#include "platform/ui/SegmentedControl.h"

#include <algorithm>

namespace platform {

SegmentedControl::SegmentedControl(const std::vector<std::string>& titles) : Control(Rect(0, 0, 0, 29))
{
    for (auto& t : titles)
        segments_.push_back({t, nullptr, true});
    // Gives each title 60 points, so three make 180. Later inserts leave the frame alone: a fourth
    // segment narrows them all to 45.
    setFrame(Rect(0, 0, 60.0 * static_cast<double>(titles.size()), 29));
}

void SegmentedControl::insertSegment(const std::string& title, size_t index)
{
    // An index past the end appends: 9 with two segments inserts at 2.
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(std::min(index, segments_.size())),
        Segment{title, nullptr, true});
}

void SegmentedControl::insertSegment(ImagePtr image, size_t index)
{
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(std::min(index, segments_.size())),
        Segment{{}, std::move(image), true});
}

void SegmentedControl::removeSegment(size_t index)
{
    if (index >= segments_.size())
        return;
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
    // Keeps selected_ a valid index or kNoSegment; removing the only segment while it is selected
    // leaves none.
    if (selected_ >= static_cast<int>(segments_.size()))
        selected_ = kNoSegment;
}

void SegmentedControl::removeAllSegments()
{
    segments_.clear();
    selected_ = kNoSegment;
}

std::string SegmentedControl::titleForSegment(size_t index) const
{
    return index < segments_.size() ? segments_[index].title : std::string();
}

void SegmentedControl::setTitle(const std::string& title, size_t index)
{
    if (index < segments_.size())
        segments_[index].title = title;
}

ImagePtr SegmentedControl::imageForSegment(size_t index) const
{
    return index < segments_.size() ? segments_[index].image : nullptr;
}

void SegmentedControl::setImage(ImagePtr image, size_t index)
{
    if (index < segments_.size())
        segments_[index].image = std::move(image);
}

bool SegmentedControl::isEnabledForSegment(size_t index) const
{
    return index < segments_.size() && segments_[index].enabled;
}

void SegmentedControl::setEnabled(bool enabled, size_t index)
{
    if (index < segments_.size())
        segments_[index].enabled = enabled;
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    // Any index out of range, -1 included, clears the selection.
    selected_ = (index >= 0 && index < static_cast<int>(segments_.size())) ? index : kNoSegment;
}

Rect SegmentedControl::segmentRect(size_t index) const
{
    // Avoids dividing by zero. With three segments in 180 points, index 2 starts at 120.
    if (segments_.empty())
        return {};
    double w = bounds().width() / static_cast<double>(segments_.size());
    return Rect(w * static_cast<double>(index), 0, w, bounds().height());
}

int SegmentedControl::segmentAt(Point p) const
{
    for (size_t i = 0; i < segments_.size(); ++i)
        if (segmentRect(i).contains(p))
            return static_cast<int>(i);
    return kNoSegment;
}

void SegmentedControl::endTracking(const Touch& touch)
{
    // The place where the touch ends decides, not where it began.
    int index = segmentAt(touch.locationIn(this));
    if (index == kNoSegment || !segments_[static_cast<size_t>(index)].enabled)
        return;
    if (momentary_) {
        // Set only while the event is sent, so handlers can read which segment was tapped.
        selected_ = index;
        sendActionsForControlEvents(ControlEvent::ValueChanged);
        selected_ = kNoSegment;
        return;
    }
    // A tap on the segment already selected sends nothing.
    if (index == selected_)
        return;
    selected_ = index;
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

std::string SegmentedControl::displayText() const
{
    std::string out;
    // Titles "Day" and "Week" give "Day|Week"; untitled segments at the front add no bar.
    for (auto& s : segments_)
        out += (out.empty() ? "" : "|") + s.title;
    return out;
}

} // namespace platform
