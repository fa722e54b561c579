#pragma once
// The base of gesture recognisers: it watches the touches that go to its view
// (and the view's subviews), moves through the platform's states and calls its
// actions when it recognises. A recogniser that recognises takes the touch
// over (the hit view gets touchesCancelled) unless cancelsTouchesInView is off.
// A recogniser may wait for another to fail first (a single tap waiting for a
// double tap). The state stays readable until the next touch begins.
//
// Held by std::shared_ptr (make_shared) and owned by the view it is added to.
#include "platform/foundation/TypeName.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TouchInterceptor.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class GestureRecognizer;
class Timer;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
};

class GestureRecognizer : public TouchInterceptor, public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action);
    ~GestureRecognizer() override;

    void addAction(Action action) { actions_.push_back(std::move(action)); }
    // Binds a method of a screen or view; runs only while the target lives.
    template<class T>
    void addTarget(T* target, void (T::*method)(GestureRecognizer&))
    {
        auto life = target->lifeToken();
        addAction([target, method, life](GestureRecognizer& g) {
            if (auto alive = life.lock())
                (target->*method)(g);
        });
    }

    GestureRecognizerState state() const { return state_; }
    bool isEnabled() const override { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool on) { delaysTouchesBegan_ = on; }
    bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
    void setDelaysTouchesEnded(bool on) { delaysTouchesEnded_ = on; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }

    // This recogniser recognises only once `other` has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // Where the gesture is (the touch, or the centre of two fingers) in the
    // view's coordinates (window coordinates for nullptr).
    Point locationInView(const View* view) const;
    int numberOfTouches() const { return touching_ ? touches_ : 0; }
    // Times the actions ran with each state (tests read them).
    int count(GestureRecognizerState state) const;

    // The driver's way to perform a two-finger gesture (the window has one
    // finger): pinches and rotations answer it, the others ignore it.
    virtual void performTwoFingerGesture(double scale, double rotation);

    bool claimsTouch() const override;
    // The name of this object's own class, as declared (no override needed).
    std::string className() const { return typeName(typeid(*this)); }

protected:
    // Subclasses call these as their gesture unfolds.
    void begin(); // Began (continuous gestures)
    void change(); // Changed
    void end(); // Ended (Recognized for discrete gestures)
    void fail(); // Failed
    void cancel(); // Cancelled
    // Discrete gestures: recognised at once, or once the required one failed.
    void recognize();
    bool isEngaged() const { return engaged_; }
    // Recognised, but waiting for the required recogniser to fail.
    bool isPending() const { return pendingRecognition_; }
    void setTouchLocation(Point windowPoint) { location_ = windowPoint; }
    void setTwoFingers(bool on) { touches_ = on ? 2 : 1; }
    // Subclasses reset their own values when a new touch starts.
    virtual void reset() { }
    void startTouch(const Touch& touch); // common begin bookkeeping; false when refused
    bool refusedTouch() const { return refused_; }
    void finishTouch() { touching_ = false; }
    // Plays a two-finger gesture at the centre of the view (nothing when
    // disabled or without a view): `start` sets the first values, Began, then
    // Changed in steps, each after `step` moved the values to that fraction of
    // the way, then Ended (unless an action made it fail).
    void playTwoFingerGesture(
        const std::function<void()>& start, const std::function<void(double fraction)>& step);

private:
    void setState(GestureRecognizerState state);
    void fire();
    void otherFinished(bool failed);
    bool mustWait() const;

    std::vector<Action> actions_;
    GestureRecognizerState state_ = GestureRecognizerState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    bool delaysTouchesEnded_ = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::weak_ptr<GestureRecognizer> requiredToFail_;
    std::vector<std::weak_ptr<GestureRecognizer>> waiting_; // those that wait for this one
    bool pendingRecognition_ = false;
    bool claimed_ = false;
    bool engaged_ = false;
    bool touching_ = false;
    bool refused_ = false;
    int touches_ = 1;
    Point location_;
    int counts_[6] = {0, 0, 0, 0, 0, 0};
};

} // namespace platform
