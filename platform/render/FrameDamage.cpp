/*
 * Flattens a window's view tree into a list, with a hash of each view's own look beside the
 * rectangles it fills, and compares two such lists to find what to draw again. The walk puts a
 * parent before its subviews, so one index names the same view in both lists while the tree keeps
 * its shape. The comparison relies on that order and asks for a full redraw once the views at an
 * index differ.
 */
#include "platform/render/FrameDamage.h"

#include "platform/render/OverlayPainter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <functional>
#include <string>

namespace platform {

namespace {

void damageMix(std::size_t& seed, std::size_t value)
{
    // The shifted seed makes order count: the same values mixed in another order give another
    // number.
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void damageMix(std::size_t& seed, double value)
{
    damageMix(seed, std::hash<double>{}(value));
}

// What the view shows of itself, its subviews aside.
std::size_t lookOf(const View& view)
{
    std::size_t seed = 0;
    damageMix(seed, std::size_t(view.isHidden()));
    // Nothing more is mixed in for a hidden view, so changing its text or colour while hidden
    // causes no redraw.
    if (view.isHidden())
        return seed;
    const Rect f = view.frame(), b = view.bounds();
    for (double v : {f.x(), f.y(), f.width(), f.height(), b.x(), b.y(), view.alpha()})
        damageMix(seed, v);
    const AffineTransform& t = view.transform();
    for (double v : {t.a, t.b, t.c, t.d, t.tx, t.ty})
        damageMix(seed, v);
    const Color& c = view.backgroundColor();
    for (double v : {c.red(), c.green(), c.blue(), c.alpha()})
        damageMix(seed, v);
    damageMix(seed, std::hash<std::string>{}(view.displayText()));
    damageMix(seed, std::hash<std::string>{}(view.describeProperties()));
    damageMix(seed, std::size_t(view.displayRequests()));
    // Pictures count by address, so a different picture object is a change even when its pixels
    // are equal.
    if (auto* imageView = dynamic_cast<const ImageView*>(&view))
        damageMix(seed, reinterpret_cast<std::size_t>(imageView->currentImage().get()));
    if (auto* button = dynamic_cast<const Button*>(&view)) {
        damageMix(seed, reinterpret_cast<std::size_t>(button->currentBackgroundImage().get()));
        damageMix(seed, reinterpret_cast<std::size_t>(button->currentImage().get()));
    }
    return seed;
}

// Adds the view and its visible subviews; returns where they reach.
Rect captureView(const View& view, std::vector<FrameDamage::Shown>& frame)
{
    // An index, not a reference: the recursion below appends to the same vector and may move its
    // elements.
    const std::size_t at = frame.size();
    frame.push_back({&view, lookOf(view), {}, {}});
    if (view.isHidden())
        return {};
    const Rect place = view.convertRectToView(view.bounds(), nullptr);
    frame[at].place = place;
    Rect reach = place;
    const Layer& layer = view.layer();
    // A shadow and a border reach past the bounds; a point more covers the
    // antialiased edge of whatever is drawn at the bounds' edge.
    double spill = 1 + layer.borderWidth;
    // With a border of 1, radius 3 and offset (0, 2), spill is 1 + 1 + 6 + 0 + 2 = 10 points on
    // every side.
    if (layer.shadowOpacity > 0)
        spill += 2 * layer.shadowRadius + std::abs(layer.shadowOffset.width)
            + std::abs(layer.shadowOffset.height);
    reach = reach.insetBy(-spill, -spill);
    for (const auto& subview : view.subviews()) {
        const Rect sub = captureView(*subview, frame);
        if (!layer.masksToBounds && !sub.isEmpty())
            reach = reach.united(sub);
    }
    frame[at].reach = reach;
    return reach;
}

} // namespace

FrameDamage::Frame FrameDamage::capture(const Window& window)
{
    Frame frame;
    captureView(window, frame.shown);
    frame.overlay = OverlayPainter::isShowing();
    return frame;
}

std::optional<Rect> FrameDamage::changed(const Frame& before, const Frame& now, const Window& window)
{
    if (before.overlay || now.overlay || before.shown.size() != now.shown.size())
        return std::nullopt;
    Rect region;
    for (std::size_t i = 0; i < now.shown.size(); ++i) {
        const Shown &was = before.shown[i], &is = now.shown[i];
        // Two siblings that swap places keep the list's length but are caught here.
        if (was.view != is.view)
            return std::nullopt;
        if (was.look == is.look && was.place == is.place)
            continue;
        // The old reach must be cleared and the new one drawn: a move from -1..11 to 19..31
        // redraws -1..31.
        region = region.united(was.reach.united(is.reach));
    }
    return region.intersection(window.bounds());
}

} // namespace platform
