/*
 * Turns the phases of a touch into control events and runs the stored actions whose event mask
 * matches. While the control is enabled, each touch method brings the tracking, inside and
 * highlight state up to date and then sends its event, so actions see the new state. A disabled
 * control hands the touch to View instead. The state setters call stateChanged() only when the
 * value differs.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace platform {

void Control::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    stateChanged();
}

void Control::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    stateChanged();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    stateChanged();
}

unsigned Control::state() const
{
    // The bits combine: an enabled control that is highlighted and selected gives 1 | 4 = 5.
    unsigned s = ControlState::Normal;
    if (highlighted_)
        s |= ControlState::Highlighted;
    if (!enabled_)
        s |= ControlState::Disabled;
    if (selected_)
        s |= ControlState::Selected;
    return s;
}

void Control::addAction(unsigned events, Action action, const void* target)
{
    if (action)
        actions_.push_back({events, std::move(action), target});
}

void Control::removeTarget(const void* target, unsigned events)
{
    // Clears event bits instead of dropping the entry, so an action registered for two events
    // survives the removal of one. Entries with no bits left are erased below.
    for (auto& e : actions_)
        if (!target || e.target == target)
            e.events &= ~events;
    actions_.erase(
        std::remove_if(actions_.begin(), actions_.end(), [](const Entry& e) { return e.events == 0; }),
        actions_.end());
}

std::vector<const void*> Control::targetsFor(unsigned events) const
{
    std::vector<const void*> out;
    // Actions added without a target show up together as one null entry.
    for (auto& e : actions_)
        if ((e.events & events) && std::find(out.begin(), out.end(), e.target) == out.end())
            out.push_back(e.target);
    return out;
}

bool Control::hasActionsFor(unsigned events) const
{
    return std::any_of(actions_.begin(), actions_.end(), [&](const Entry& e) { return e.events & events; });
}

unsigned Control::allControlEvents() const
{
    unsigned all = 0;
    for (auto& e : actions_)
        all |= e.events;
    return all;
}

void Control::sendActionsForControlEvents(unsigned events)
{
    // Holds a control owned by a shared pointer until the last action returns, since an action may
    // drop the last other reference.
    auto keep = weak_from_this().lock();
    // Copy: an action may add or remove actions of this control.
    std::vector<Action> due;
    for (auto& e : actions_)
        if (e.events & events)
            due.push_back(e.action);
    for (auto& a : due)
        a(*this);
}

bool Control::insideForTracking(const Touch& touch) const
{
    Point p = touch.locationIn(this);
    // Negative insets enlarge the bounds: a control 100 points wide accepts x from -70 up to 170.
    return bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(p);
}

void Control::touchesBegan(const Touch& touch)
{
    if (!enabled_) {
        View::touchesBegan(touch);
        return;
    }
    auto keep = weak_from_this().lock();
    // A false result switches off the later tracking hooks; the control events are still sent.
    tracking_ = beginTracking(touch);
    touchInside_ = true;
    setHighlighted(true);
    if (touch.tapCount > 1)
        sendActionsForControlEvents(ControlEvent::TouchDown | ControlEvent::TouchDownRepeat);
    else
        sendActionsForControlEvents(ControlEvent::TouchDown);
}

void Control::touchesMoved(const Touch& touch)
{
    if (!enabled_) {
        View::touchesMoved(touch);
        return;
    }
    auto keep = weak_from_this().lock();
    bool inside = insideForTracking(touch);
    // The previous value tells crossing the edge from staying on one side: outside to inside is an
    // enter, inside to outside an exit.
    bool was = touchInside_;
    touchInside_ = inside;
    if (tracking_)
        tracking_ = continueTracking(touch);
    setHighlighted(inside);
    if (inside)
        sendActionsForControlEvents(was ? ControlEvent::TouchDragInside : ControlEvent::TouchDragEnter);
    else
        sendActionsForControlEvents(was ? ControlEvent::TouchDragExit : ControlEvent::TouchDragOutside);
}

void Control::touchesEnded(const Touch& touch)
{
    if (!enabled_) {
        View::touchesEnded(touch);
        return;
    }
    auto keep = weak_from_this().lock();
    bool inside = insideForTracking(touch);
    touchInside_ = inside;
    if (tracking_)
        endTracking(touch);
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
    // Cleared after the event, so that actions can still read where the touch ended.
    touchInside_ = false;
}

void Control::touchesCancelled(const Touch& touch)
{
    if (!enabled_) {
        View::touchesCancelled(touch);
        return;
    }
    auto keep = weak_from_this().lock();
    if (tracking_)
        cancelTracking(touch);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

std::string Control::describeProperties() const
{
    std::string out;
    if (!enabled_)
        out += "disabled ";
    if (selected_)
        out += "selected ";
    if (highlighted_)
        out += "highlighted ";
    // Each word brings a trailing space; the last one is dropped.
    if (!out.empty())
        out.pop_back();
    return out;
}

} // namespace platform
