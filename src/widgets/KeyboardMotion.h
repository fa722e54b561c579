#pragma once
// What pages read from a keyboard notification: how long the keyboard moves,
// and where it ends in a view's coordinates; and the page or bar moved with it.
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/Geometry.h"

#include <memory>

namespace platform {
struct Notification;
class ScrollView;
class View;
} // namespace platform

namespace hs {

class KeyboardMotion {
public:
    // The keyboard's animation duration (Keyboard::kAnimationDuration when the notification has none).
    static double duration(const platform::Notification& notification);
    // The keyboard's final frame in the coordinates of `view`.
    static platform::Rect endFrame(const platform::Notification& notification, const platform::View& view);
    // Moves a bottom bar up by the keyboard's height (shown) or back to its
    // place (hidden), with the keyboard's motion.
    static void carryBar(const std::shared_ptr<platform::View>& bar, const platform::Notification& notification, bool shown);
    // Keeps `field` in sight above its keyboard: the page moves up as far as
    // needed (shown) or back to its place (hidden), with the keyboard's motion,
    // and allows its top past the window's by that much (pastWindowAllowance).
    static void liftPage(const std::shared_ptr<platform::View>& page, const platform::View& field,
        const platform::Notification& notification, bool shown);
    // For a scrolling view given its height back as the keyboard goes down:
    // scrolled while short, it would keep its first rows out of sight (or a
    // blank below its last) though it now has the room; its offset comes back
    // within what its present size scrolls.
    static void settleWithin(platform::ScrollView& scroll);
    // The observations that lift `page` with every keyboard, for as long as they are kept.
    struct Lift {
        platform::ObserverToken show;
        platform::ObserverToken hide;
    };
    static Lift keepInSight(const std::shared_ptr<platform::View>& page, const std::shared_ptr<platform::View>& field);
};

} // namespace hs
