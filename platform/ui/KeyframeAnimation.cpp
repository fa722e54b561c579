/*
 * Plays position animations without touching the view's centre. add records the animation and its
 * start time in one shared table, keyed by view and then by name, and sets a timer for its end.
 * Nothing is stepped in between: presentationCenter works out the point from the clock whenever it
 * is asked, through positionAt. The timer, a replacement and an early remove all end a running
 * animation through stop.
 */
#include "platform/ui/KeyframeAnimation.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace platform {

namespace {

// Shares ownership of the animation but not of the view, whose life token tells whether the
// address in the table is still good.
struct Running {
    std::shared_ptr<KeyframeAnimation> animation;
    double start = 0;
    bool ended = false; // held at the end (fill forwards, not removed)
    unsigned long id = 0;
    std::weak_ptr<void> life;
};

std::map<const View*, std::map<std::string, Running>>& running()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::map<const View*, std::map<std::string, Running>>& map
        = *new std::map<const View*, std::map<std::string, Running>>;
    return map;
}

unsigned long nextId = 1;

// y of a cubic Bézier timing curve from (0,0) to (1,1) at x.
double cubic(double x1, double y1, double x2, double y2, double x)
{
    auto bez = [](double a, double b, double t) {
        return 3 * a * t * (1 - t) * (1 - t) + 3 * b * t * t * (1 - t) + t * t * t;
    };
    // The curve gives x and y from t, so t is first found by halving 0..1 forty times, which needs
    // x to rise with t. With EaseInEaseOut, x = 0.5 gives t = 0.5 and so y = 0.5.
    double lo = 0, hi = 1, t = x;
    for (int i = 0; i < 40; ++i) {
        t = (lo + hi) / 2;
        if (bez(x1, x2, t) < x)
            lo = t;
        else
            hi = t;
    }
    return bez(y1, y2, t);
}

double applyTiming(AnimationTiming timing, double x)
{
    switch (timing) {
    case AnimationTiming::Linear:
        return x;
    case AnimationTiming::EaseIn:
        return cubic(0.42, 0, 1, 1, x);
    case AnimationTiming::EaseOut:
        return cubic(0, 0, 0.58, 1, x);
    case AnimationTiming::EaseInEaseOut:
        return cubic(0.42, 0, 0.58, 1, x);
    case AnimationTiming::Default:
        return cubic(0.25, 0.1, 0.25, 1, x);
    }
    return x;
}

void stop(const View* view, const std::string& key, bool finished)
{
    auto& map = running();
    auto vit = map.find(view);
    if (vit == map.end())
        return;
    auto it = vit->second.find(key);
    if (it == vit->second.end())
        return;
    // Held here because erasing the entry may drop the last other reference, and the delegate is
    // still handed the animation.
    auto animation = it->second.animation;
    bool hold
        = finished && animation->fillMode == AnimationFillMode::Forwards && !animation->removedOnCompletion;
    if (hold) {
        it->second.ended = true;
    } else {
        vit->second.erase(it);
        if (vit->second.empty())
            map.erase(vit);
    }
    // Called last, since the delegate may add or remove animations and so change the table.
    if (auto d = animation->delegate.lock())
        d->animationDidStop(*animation, finished);
}

} // namespace

Point KeyframeAnimation::positionAt(double elapsed) const
{
    double d = effectiveDuration();
    double total = d * std::max(1.0, repeatCount);
    // At the end fmod would fall back to the start. With duration 2 and repeatCount 3, 5 s is 1 s
    // into the third round (x = 0.5), while 6 s gives x = 1.
    double local = elapsed >= total ? d : std::fmod(std::max(0.0, elapsed), d);
    double x = elapsed >= total ? 1.0 : local / d;
    double f = std::clamp(applyTiming(timing, x), 0.0, 1.0);
    if (!path.isEmpty())
        return path.pointAtFraction(f);
    if (values.empty())
        return Point();
    // Leaves f below 1 and at least two points, so values[i + 1] exists further down.
    if (values.size() == 1 || f >= 1)
        return values.back();
    if (calculationMode == AnimationCalculationMode::Paced) {
        BezierPath through;
        through.moveTo(values.front());
        for (size_t i = 1; i < values.size(); ++i)
            through.lineTo(values[i]);
        return through.pointAtFraction(f);
    }
    // Each leg takes an equal share of f: with 5 points, f = 0.6 gives pos 2.4, which is 40% of
    // the way from values[2] to values[3].
    double pos = f * static_cast<double>(values.size() - 1);
    size_t i = static_cast<size_t>(pos);
    double t = pos - static_cast<double>(i);
    return Point(
        values[i].x + (values[i + 1].x - values[i].x) * t, values[i].y + (values[i + 1].y - values[i].y) * t);
}

void KeyframeAnimation::add(View& view, std::shared_ptr<KeyframeAnimation> animation, const std::string& key)
{
    if (!animation)
        return;
    stop(&view, key, false);
    unsigned long id = nextId++;
    const View* target = &view;
    running()[target][key] = Running{animation, RunLoop::main().now(), false, id, view.lifeToken()};
    if (auto d = animation->delegate.lock())
        d->animationDidStart(*animation);
    double total = animation->effectiveDuration() * std::max(1.0, animation->repeatCount);
    std::weak_ptr<void> life = view.lifeToken();
    Animator::after(total, [target, key, id, life] {
        if (life.expired()) {
            running().erase(target);
            return;
        }
        auto& map = running();
        auto vit = map.find(target);
        if (vit == map.end())
            return;
        auto it = vit->second.find(key);
        // Stopping an animation early leaves its timer pending. If id 7 was replaced by id 8 under
        // the same key, 7's timer finds 8 here and leaves it running.
        if (it == vit->second.end() || it->second.id != id)
            return;
        stop(target, key, true);
    });
}

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::animationForKey(
    const View& view, const std::string& key)
{
    auto& map = running();
    auto vit = map.find(&view);
    if (vit == map.end())
        return nullptr;
    auto it = vit->second.find(key);
    return it == vit->second.end() ? nullptr : it->second.animation;
}

void KeyframeAnimation::remove(View& view, const std::string& key)
{
    auto& map = running();
    auto vit = map.find(&view);
    if (vit == map.end())
        return;
    auto it = vit->second.find(key);
    if (it == vit->second.end())
        return;
    // Held at its end: the delegate already heard it finish, so it goes silently.
    if (it->second.ended) {
        vit->second.erase(it);
        if (vit->second.empty())
            map.erase(vit);
        return;
    }
    stop(&view, key, false);
}

Point KeyframeAnimation::presentationCenter(const View& view)
{
    auto& map = running();
    if (map.empty())
        return view.center();
    auto vit = map.find(&view);
    if (vit == map.end())
        return view.center();
    // The first live position animation in key order decides; others are not blended in.
    for (auto& [key, r] : vit->second) {
        if (r.animation->keyPath != "position" || r.life.expired())
            continue;
        // 1e300 lies beyond any practical total, so a held animation gives its end point.
        double elapsed = r.ended ? 1e300 : RunLoop::main().now() - r.start;
        return r.animation->positionAt(elapsed);
    }
    return view.center();
}

} // namespace platform
