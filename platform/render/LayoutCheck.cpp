#include "platform/render/LayoutCheck.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenContainer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

namespace {

// Half a point of slack: frames from divisions land on fractions.
constexpr double kLayoutSlack = 0.5;
// A bar's hairline may lie over the last point of a list.
constexpr double kLayoutHairline = 2;
// The least room a person expects between a title and the sides of its button.
constexpr double kTitleMargin = 4;

struct LayoutWalk {
    Window& window;
    Rect windowBounds;
    std::shared_ptr<View> tabBar;
    Rect tabBarRect;
    bool behindTabBar = true; // views met before the tab bar in drawing order
    std::vector<std::string> findings;
};

bool layoutShows(const View& view)
{
    return !view.isHidden() && view.alpha() > 0.01;
}

bool layoutIsTabBar(const View& view)
{
    return dynamic_cast<const TabBar*>(&view) || view.accessibilityIdentifier() == "tabBar";
}

// The screen a view belongs to, named by the screen in front of containers.
std::string layoutScreenName(const View& view)
{
    for (const View* v = &view; v; v = v->superview()) {
        ViewController* owner = v->viewController();
        if (!owner)
            continue;
        std::shared_ptr<ViewController> front;
        for (auto* container = dynamic_cast<ScreenContainer*>(owner); container;) {
            auto next = container->frontChild();
            if (!next)
                break;
            front = next;
            container = dynamic_cast<ScreenContainer*>(next.get());
        }
        return front ? front->className() : owner->className();
    }
    return "(no screen)";
}

std::string layoutViewText(const View& view)
{
    if (auto* label = dynamic_cast<const Label*>(&view))
        return label->text();
    if (auto* button = dynamic_cast<const Button*>(&view))
        return button->currentTitle();
    if (auto* field = dynamic_cast<const TextField*>(&view))
        return field->text().empty() ? field->placeholder() : field->text();
    return view.accessibilityIdentifier();
}

void layoutReport(LayoutWalk& walk, const View& view, const Rect& r, const std::string& fault)
{
    char where[96];
    std::snprintf(where, sizeof where, " (%.1f,%.1f %.1fx%.1f): ", r.x(), r.y(), r.width(), r.height());
    const std::string text = layoutViewText(view);
    walk.findings.push_back(layoutScreenName(view) + ": " + view.className()
        + (text.empty() ? std::string() : " \"" + text + "\"") + where + fault);
}

// Views a person reads or touches; plain containers are judged by their parts.
bool layoutIsControl(const View& view)
{
    if (auto* label = dynamic_cast<const Label*>(&view))
        return !label->text().empty();
    if (auto* picture = dynamic_cast<const ImageView*>(&view))
        return picture->image() != nullptr;
    return dynamic_cast<const Control*>(&view) != nullptr;
}

bool layoutCrossesEdge(const Rect& r, const Rect& bounds)
{
    return r.x() < bounds.x() - kLayoutSlack || r.y() < bounds.y() - kLayoutSlack
        || r.maxX() > bounds.maxX() + kLayoutSlack || r.maxY() > bounds.maxY() + kLayoutSlack;
}

bool layoutOverlaps(const Rect& a, const Rect& b)
{
    return a.x() < b.maxX() - kLayoutSlack && b.x() < a.maxX() - kLayoutSlack && a.y() < b.maxY() - kLayoutSlack
        && b.y() < a.maxY() - kLayoutSlack;
}

// Whether the button shows a shape of its own (a fill, a picture or a border)
// whose edges its title can come too close to. A plain text button has none.
bool layoutButtonShowsShape(const Button& button)
{
    const Layer& layer = button.layer();
    const Color& fill = button.backgroundColor();
    return (fill.alpha() > 0.05 || !fill.patternImage().empty()) || button.currentBackgroundImage()
        || layer.contents || (layer.borderWidth > 0 && layer.borderColor.alpha() > 0.05);
}

// How far in from the bounds the shape's outline ends: a border's width; a
// background picture is taken to draw a one-point outline at its edge, as
// button faces do. Letters that meet the outline touch the shape.
double layoutButtonOutline(const Button& button)
{
    const Layer& layer = button.layer();
    const double border = layer.borderColor.alpha() > 0.05 ? layer.borderWidth : 0;
    return std::max(border, button.currentBackgroundImage() ? 1.0 : 0.0);
}

// The points between the drawn title and the nearer side of the button's
// shape inside its outline, along the band where the title's letters stand
// (rounded corners bring the sides in there); no limit for a button without
// a shape.
double layoutTitleRoom(const Button& button, double needed)
{
    const auto& label = button.titleLabel();
    if (!layoutButtonShowsShape(button) || label->isHidden())
        return std::numeric_limits<double>::infinity();
    const Rect box = button.bounds();
    const Rect line = label->frame();
    const double drawn = std::min(needed, line.width());
    double left = line.x();
    if (label->textAlignment() == TextAlignment::Center)
        left += (line.width() - drawn) / 2;
    else if (label->textAlignment() == TextAlignment::Right)
        left += line.width() - drawn;
    // The letters: about the font's cap height about the middle of the line.
    const double half = label->font().pointSize() * 0.35;
    const double radius = std::min(button.layer().cornerRadius, std::min(box.width(), box.height()) / 2);
    double indent = 0;
    if (radius > 0) {
        const double centre = line.y() + line.height() / 2;
        // The letters' row farthest from the straight part of the sides.
        const double beyond
            = std::max({box.y() + radius - (centre - half), (centre + half) - (box.maxY() - radius), 0.0});
        const double dy = std::min(beyond, radius);
        indent = radius - std::sqrt(radius * radius - dy * dy);
    }
    indent += layoutButtonOutline(button);
    return std::min(left - (box.x() + indent), (box.maxX() - indent) - (left + drawn));
}

void layoutCheckText(LayoutWalk& walk, const View& view, const Rect& r)
{
    if (auto* label = dynamic_cast<const Label*>(&view)) {
        if (label->numberOfLines() != 1 || label->text().empty() || label->attributedText())
            return;
        const double needed = TextMeasure::measure(label->text(), label->font()).width;
        const View* container = label->superview();
        const double room = container ? container->bounds().width() : r.width();
        // Cut, though the line would fit in what holds the label.
        if (needed > r.width() + kLayoutSlack && needed <= room)
            layoutReport(walk, view, r, "text cut (needs " + std::to_string(int(needed + 0.5)) + " points)");
        return;
    }
    if (auto* button = dynamic_cast<const Button*>(&view)) {
        const std::string title = button->currentTitle();
        if (title.empty() || !button->titleLabel())
            return;
        const EdgeInsets insets = button->contentEdgeInsets();
        const double needed = TextMeasure::measure(title, button->titleLabel()->font()).width;
        if (needed > r.width() - insets.left - insets.right + kLayoutSlack)
            layoutReport(walk, view, r, "title wider than its button");
        else if (const double room = layoutTitleRoom(*button, needed); room < kTitleMargin - kLayoutSlack)
            layoutReport(walk, view, r,
                "title touches its edge (" + std::to_string(std::max(0, int(room + 0.5))) + " of "
                    + std::to_string(int(kTitleMargin)) + " points to spare)");
    }
}

void layoutVisit(LayoutWalk& walk, const View& view, bool inScroller, bool inOverlay)
{
    if (!layoutShows(view))
        return;
    if (walk.tabBar && &view == walk.tabBar.get()) {
        walk.behindTabBar = false;
        return; // the bar's own parts are its business
    }
    // The keyboard lies over the page, and its bar too, while it is up.
    const Keyboard& keyboard = Keyboard::sharedKeyboard();
    if (view.accessibilityIdentifier() == "systemKeyboard" || &view == keyboard.inputView().get()
        || &view == keyboard.inputAccessoryView().get())
        return;
    const Rect r = view.convertRectToView(view.bounds(), nullptr);
    // A whole-window layer in front of the bar (a sheet's dimming, a result
    // overlay, a busy overlay) covers it on purpose, and so do its parts.
    inOverlay = inOverlay
        || (!walk.behindTabBar && view.superview() != &walk.window && r.width() >= walk.windowBounds.width()
            && r.height() >= walk.windowBounds.height());
    const bool visible = layoutOverlaps(r, walk.windowBounds);
    // A picture behind the whole window (a page's background) may run past it
    // and lie under the bar.
    const bool background = r.x() <= walk.windowBounds.x() && r.y() <= walk.windowBounds.y()
        && r.maxX() >= walk.windowBounds.maxX() && r.maxY() >= walk.windowBounds.maxY();
    if (visible && !background && layoutIsControl(view)) {
        if (!inScroller && layoutCrossesEdge(r, walk.windowBounds))
            layoutReport(walk, view, r, "cut by the window's edge");
        if (walk.tabBar && layoutOverlaps(r, walk.tabBarRect)) {
            if (walk.behindTabBar && !inScroller)
                layoutReport(walk, view, r, "under the tab bar");
            else if (!walk.behindTabBar && !inOverlay && view.isUserInteractionEnabled())
                layoutReport(walk, view, r, "covers the tab bar");
        }
        layoutCheckText(walk, view, r);
    }
    // A list inside another scrolling view moves with it: the outer one is judged.
    if (auto* scroller = dynamic_cast<const ScrollView*>(&view); scroller && !inScroller && scroller->isScrollEnabled()) {
        // At the end of its content, the last content must stand clear of the bar.
        const double contentBottom = r.maxY() - scroller->contentInset().bottom;
        const double tall = scroller->contentSize().height + scroller->contentInset().top
            + scroller->contentInset().bottom;
        if (walk.tabBar && walk.behindTabBar && layoutOverlaps(r, walk.tabBarRect)
            && contentBottom > walk.tabBarRect.y() + kLayoutHairline
            && tall > r.height() - (r.maxY() - walk.tabBarRect.y()))
            layoutReport(walk, view, r, "its last content stays under the tab bar");
    }
    // Hidden or see-through parents hide their parts; labels and buttons draw their own parts.
    if (dynamic_cast<const Button*>(&view))
        return;
    const bool scrolls = inScroller || dynamic_cast<const ScrollView*>(&view) != nullptr;
    for (const auto& child : view.subviews())
        layoutVisit(walk, *child, scrolls, inOverlay);
}

std::shared_ptr<View> layoutFindTabBar(const View& view)
{
    if (!layoutShows(view))
        return nullptr;
    for (const auto& child : view.subviews()) {
        if (layoutIsTabBar(*child) && layoutShows(*child))
            return child;
        if (auto found = layoutFindTabBar(*child))
            return found;
    }
    return nullptr;
}

} // namespace

std::vector<std::string> LayoutCheck::check(Window& window)
{
    window.layoutIfNeeded();
    LayoutWalk walk{window, window.bounds(), layoutFindTabBar(window), Rect(), true, {}};
    if (walk.tabBar)
        walk.tabBarRect = walk.tabBar->convertRectToView(walk.tabBar->bounds(), nullptr);
    for (const auto& child : window.subviews())
        layoutVisit(walk, *child, false, false);
    return walk.findings;
}

} // namespace platform
