#pragma once
// A key-frame animation of a view's position along a path (or through a list
// of points). The view's model centre does not change: while the animation
// runs, the drawn position (presentationCenter) moves along the path on the
// run loop's clock with the timing curve; when it ends the delegate hears
// animationDidStop(finished), and the caller usually sets the model position.
// With fill mode forwards and not removed on completion, the view stays drawn
// at the path's end until the animation is removed. Adding an animation under
// a key that runs replaces it (the old one stops unfinished). Main thread only.
#include "platform/ui/BezierPath.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class View;
class KeyframeAnimation;

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(KeyframeAnimation&) { }
    virtual void animationDidStop(KeyframeAnimation&, bool finished) { }
};

enum class AnimationCalculationMode { Linear, Paced };
enum class AnimationFillMode { Removed, Forwards };
enum class AnimationTiming { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };

class KeyframeAnimation {
public:
    // What a duration of 0 means.
    static constexpr double kDefaultDuration = 0.25;

    std::string keyPath = "position";
    BezierPath path;
    // Used when the path is empty: the points in turn, evenly in time (Linear)
    // or by distance (Paced).
    std::vector<Point> values;
    double duration = 0;
    double repeatCount = 1;
    AnimationCalculationMode calculationMode = AnimationCalculationMode::Linear;
    AnimationFillMode fillMode = AnimationFillMode::Removed;
    bool removedOnCompletion = true;
    AnimationTiming timing = AnimationTiming::Default;
    std::weak_ptr<AnimationDelegate> delegate;

    double effectiveDuration() const { return duration > 0 ? duration : kDefaultDuration; }
    // The position at `elapsed` seconds from the start (timing applied).
    Point positionAt(double elapsed) const;

    // --- running animations
    static void add(View& view, std::shared_ptr<KeyframeAnimation> animation, const std::string& key);
    static std::shared_ptr<KeyframeAnimation> animationForKey(const View& view, const std::string& key);
    // Stops it unfinished (the delegate hears it).
    static void remove(View& view, const std::string& key);
    // Where the view is drawn now: on its running animation's path, else its centre.
    static Point presentationCenter(const View& view);
};

} // namespace platform
