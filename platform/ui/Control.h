#pragma once
// A view that turns touches into events (touch down, drag enter/exit, touch up
// inside/outside, value changed...) and sends them to its targets.
// Targets are not owned: an action bound to an object runs only while that
// object lives, and keeps it alive for the length of the call.
#include "platform/ui/View.h"
#include "platform/ui/WeakBind.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

namespace ControlEvent {
enum : unsigned {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllTouchEvents = 0x0FFFu,
    AllEditingEvents = 0xF0000u,
    AllEvents = 0xFFFFFFFFu,
};
}

namespace ControlState {
enum : unsigned {
    Normal = 0,
    Highlighted = 1u << 0,
    Disabled = 1u << 1,
    Selected = 1u << 2,
};
}

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    // A finger may stray this far outside the bounds and still count as inside.
    static constexpr double kTouchSlop = 70;

    using View::View;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // Normal, or the Highlighted / Disabled / Selected bits that hold.
    unsigned state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }
    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a)
    {
        hAlign_ = a;
        setNeedsLayout();
    }
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a)
    {
        vAlign_ = a;
        setNeedsLayout();
    }

    // Adds an action for the events. `target` (optional) names the owner so that
    // removeTarget() can find its actions again; it is not dereferenced.
    void addAction(unsigned events, Action action, const void* target = nullptr);
    // Binds a method of a view, screen or other responder (see bindWeak).
    template<class T>
    void addTarget(T* target, void (T::*method)(Control&), unsigned events)
    {
        addAction(events, bindWeak(target, method), target);
    }
    template<class T>
    void addTarget(T* target, void (T::*method)(), unsigned events)
    {
        addAction(events, bindWeak(target, method), target);
    }
    // Removes the actions of `target` (nullptr: every action) for the events.
    void removeTarget(const void* target, unsigned events = ControlEvent::AllEvents);
    // The targets with an action for any of the events.
    std::vector<const void*> targetsFor(unsigned events) const;
    bool hasActionsFor(unsigned events) const;
    unsigned allControlEvents() const;

    void sendActionsForControlEvents(unsigned events);

    // Tracking hooks for subclasses; return false to stop tracking.
    virtual bool beginTracking(const Touch&) { return true; }
    virtual bool continueTracking(const Touch&) { return true; }
    virtual void endTracking(const Touch&) { }
    virtual void cancelTracking(const Touch&) { }

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

    std::string describeProperties() const override;

protected:
    virtual void stateChanged() { setNeedsLayout(); }

private:
    struct Entry {
        unsigned events;
        Action action;
        const void* target;
    };
    bool insideForTracking(const Touch& touch) const;

    std::vector<Entry> actions_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

} // namespace platform
