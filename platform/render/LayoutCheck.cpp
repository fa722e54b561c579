#include "platform/render/LayoutCheck.h"

#include "platform/render/Framesetter.h"
#include "platform/render/LineMarks.h"
#include "platform/render/TextBridge.h"
#include "platform/render/TextPainter.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/ScreenContainer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextLinesView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>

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
    if (auto* lines = dynamic_cast<const TextLinesView*>(&view))
        return !lines->drawnText().empty();
    return dynamic_cast<const Control*>(&view) != nullptr;
}

bool layoutCrossesEdge(const Rect& r, const Rect& bounds)
{
    return r.x() < bounds.x() - kLayoutSlack || r.y() < bounds.y() - kLayoutSlack
        || r.maxX() > bounds.maxX() + kLayoutSlack || r.maxY() > bounds.maxY() + kLayoutSlack;
}

// The window widened by what the view and its ancestors declare they lay past
// it on purpose, edge by edge (View::pastWindowAllowance).
Rect layoutAllowedArea(const View& view, const Rect& window)
{
    EdgeInsets a;
    for (const View* v = &view; v; v = v->superview()) {
        const EdgeInsets& own = v->pastWindowAllowance();
        a.top = std::max(a.top, own.top);
        a.left = std::max(a.left, own.left);
        a.bottom = std::max(a.bottom, own.bottom);
        a.right = std::max(a.right, own.right);
    }
    return Rect(window.x() - a.left, window.y() - a.top, window.width() + a.left + a.right,
        window.height() + a.top + a.bottom);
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

bool layoutIsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Lines as a reader sees them: no mark cut from its text by a wrap, no
// character alone (or with only its closing marks) on the last line of a wrapped paragraph. `lines` are
// (first character, length) in order; a line after a line end starts a paragraph.
void layoutCheckBreaks(LayoutWalk& walk, const View& view, const Rect& r, const std::u16string& units,
    const std::vector<std::pair<std::size_t, std::size_t>>& lines)
{
    const auto wrapped = [&](std::size_t i) { // line i continues the line before
        const auto& [at, length] = lines[i - 1];
        return length > 0 && at + length <= units.size() && units[at + length - 1] != u'\n';
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto [at, length] = lines[i];
        if (length == 0 || at + length > units.size())
            return;
        std::size_t end = at + length;
        while (end > at && layoutIsBlank(units[end - 1]))
            --end;
        if (i > 0 && wrapped(i) && isClosingMark(units[at]))
            layoutReport(walk, view, r, "a closing mark starts line " + std::to_string(i + 1));
        if (i + 1 < lines.size() && wrapped(i + 1) && end > at && isOpeningMark(units[end - 1]))
            layoutReport(walk, view, r, "an opening mark ends line " + std::to_string(i + 1));
        const bool paragraphEnds = i + 1 == lines.size() || !wrapped(i + 1);
        // One character, alone or with only its closing marks ("鞋。").
        std::size_t marks = at + (units[at] >= 0xD800 && units[at] <= 0xDBFF ? 2 : 1);
        while (marks < end && isClosingMark(units[marks]))
            ++marks;
        const bool single = end > at && marks == end;
        if (i > 0 && wrapped(i) && paragraphEnds && single)
            layoutReport(walk, view, r, "one character alone on line " + std::to_string(i + 1));
    }
}

// A label of several lines laid out as it is drawn: cut where it was meant to
// show its whole text (no line limit), and judged line by line.
void layoutCheckLabelLines(LayoutWalk& walk, const Label& label, const Rect& r)
{
    if (label.numberOfLines() == 1 || label.text().empty() || label.isHidden())
        return;
    const Rect b = label.bounds();
    const auto labelText = [&](LineBreakMode mode) {
        if (label.attributedText()) {
            TextStyle base;
            base.font = TextBridge::font(label.font());
            base.paragraph
                = ParagraphStyle{TextBridge::alignment(label.textAlignment()), TextBridge::lineBreak(mode), 0};
            return TextBridge::attributedText(*label.attributedText(), base);
        }
        return TextBridge::plainText(
            label.text(), TextPainter::fittedFont(label), label.textColor(), label.textAlignment(), mode);
    };
    const AttributedText text = labelText(label.lineBreakMode());
    if (text.empty() || b.width() <= 0)
        return;
    const TextFrame frame
        = Framesetter(text).createFrame({}, {0, 0, b.width(), b.height() + kLayoutSlack}, label.numberOfLines());
    const std::u16string& units = text.utf16();
    // No line limit and wrapping, not truncating: the whole text was meant (a
    // truncating label is a preview, cut on purpose).
    const bool whole = label.numberOfLines() == 0
        && (label.lineBreakMode() == LineBreakMode::WordWrap || label.lineBreakMode() == LineBreakMode::CharWrap);
    if (whole) {
        // Every line: the height the whole text needs.
        const double needed = Framesetter(labelText(LineBreakMode::WordWrap))
                                  .suggestFrameSize({}, {b.width(), TextSize::kUnbounded})
                                  .height;
        if (needed > b.height() + kLayoutSlack)
            layoutReport(walk, label, r,
                "text cut (needs " + std::to_string(int(std::ceil(needed))) + " points of height)");
    }
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    for (const TextLine& line : frame.lines())
        lines.emplace_back(line.stringRange().location, line.stringRange().length);
    layoutCheckBreaks(walk, label, r, units, lines);
}

// Lines a view placed itself: every character on a line inside the view, and
// each line judged as a reader would.
void layoutCheckPlacedLines(LayoutWalk& walk, const TextLinesView& view, const Rect& r)
{
    const AttributedString& text = view.drawnText();
    if (text.empty() || view.placedLines().empty())
        return;
    const AttributedText engine = TextLayout::engineText(text, view.drawnBase());
    const std::u16string& units = engine.utf16();
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    for (const auto& placed : view.placedLines())
        lines.emplace_back(placed.range.location, placed.range.length);
    std::size_t end = lines.back().first + lines.back().second;
    while (end < units.size() && layoutIsBlank(units[end]))
        ++end;
    const Font font = view.drawnBase().font.value_or(Font::systemFont(12));
    const double descent = -TextLayout::descender(font);
    const double lastBottom = view.placedLines().back().origin.y + descent;
    if (end < units.size() || lastBottom > view.bounds().maxY() + kLayoutSlack + 1)
        layoutReport(walk, view, r, "text cut (its lines reach past the view or stop before the text's end)");
    layoutCheckBreaks(walk, view, r, units, lines);
}

void layoutCheckText(LayoutWalk& walk, const View& view, const Rect& r)
{
    if (auto* placed = dynamic_cast<const TextLinesView*>(&view)) {
        layoutCheckPlacedLines(walk, *placed, r);
        return;
    }
    if (auto* label = dynamic_cast<const Label*>(&view)) {
        layoutCheckLabelLines(walk, *label, r);
        if (label->numberOfLines() != 1 || label->text().empty() || label->attributedText())
            return;
        // In the font it is drawn with: one that adjusts to its width shrinks to fit.
        const double needed = TextMeasure::measure(label->text(), TextPainter::fittedFont(*label)).width;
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

// Whether the view paints over its whole bounds in one colour a text could
// vanish into: an opaque background and nothing of its own drawn over it.
// Views that draw (pictures, controls, overlays' boxes, pages) are no known
// colour: the check says nothing of text over them.
enum class LayoutPaint { None, Plain, Unknown };

LayoutPaint layoutPaintOf(const View& view)
{
    if (dynamic_cast<const ImageView*>(&view) || dynamic_cast<const Control*>(&view)
        || dynamic_cast<const ProgressHud*>(&view) || dynamic_cast<const TabBar*>(&view)
        || dynamic_cast<const NavigationBar*>(&view) || dynamic_cast<const TextView*>(&view)
        || dynamic_cast<const Label*>(&view) || dynamic_cast<const ActivityIndicatorView*>(&view)
        || dynamic_cast<const ProgressView*>(&view) || dynamic_cast<const PageControl*>(&view)
        || view.layer().contents || !view.backgroundColor().patternImage().empty()
        || view.className().find("Html") != std::string::npos)
        return LayoutPaint::Unknown;
    const double alpha = view.backgroundColor().alpha();
    if (alpha > 0.99)
        return LayoutPaint::Plain;
    return alpha > 0.01 ? LayoutPaint::Unknown : LayoutPaint::None;
}

// The colour behind the label as drawn: the first view under it that paints,
// when that is one plain colour; nothing when a picture, a control or a
// translucent layer lies between.
std::optional<Color> layoutColourBehind(const Label& label, const Rect& r)
{
    // The label's own fill is behind its text.
    if (label.backgroundColor().alpha() > 0.99 && label.backgroundColor().patternImage().empty())
        return label.backgroundColor();
    if (label.backgroundColor().alpha() > 0.01)
        return std::nullopt;
    for (const View* v = &label; v->superview(); v = v->superview()) {
        const View& parent = *v->superview();
        // Siblings drawn before the path (behind it) that lie under the text.
        const auto& siblings = parent.subviews();
        for (const auto& s : siblings) {
            if (s.get() == v)
                break;
            if (!layoutShows(*s) || !layoutOverlaps(s->convertRectToView(s->bounds(), nullptr), r))
                continue;
            return std::nullopt; // something else is drawn under the text: no one colour known
        }
        switch (layoutPaintOf(parent)) {
        case LayoutPaint::Plain:
            return parent.backgroundColor();
        case LayoutPaint::Unknown:
            return std::nullopt;
        case LayoutPaint::None:
            break;
        }
    }
    return std::nullopt;
}

bool layoutSameColour(const Color& a, const Color& b)
{
    constexpr double kNear = 0.08;
    return std::abs(a.red() - b.red()) < kNear && std::abs(a.green() - b.green()) < kNear
        && std::abs(a.blue() - b.blue()) < kNear;
}

// A label's text drawn in the colour of what lies behind it shows nothing.
void layoutCheckColour(LayoutWalk& walk, const Label& label, const Rect& r)
{
    if (label.text().empty() || label.attributedText())
        return;
    Color ink = label.textColor();
    if (label.isHighlighted() && label.highlightedTextColor())
        ink = *label.highlightedTextColor();
    if (ink.alpha() < 0.3)
        return; // a faint text is meant faint
    if (const auto behind = layoutColourBehind(label, r); behind && layoutSameColour(ink, *behind))
        layoutReport(walk, label, r, LayoutCheck::kDrawnInBackground);
}

// A message the program shows (a toast, an overlay's text) must be seen: not
// under the keys, nor under a view drawn in front of it.
bool layoutIsMessage(const View& view)
{
    for (const View* v = view.superview(); v; v = v->superview())
        if (dynamic_cast<const Toast*>(v) || dynamic_cast<const ProgressHud*>(v))
            return true;
    return false;
}

const View* layoutInFrontOf(const View& input, const Rect& line);

void layoutCheckMessage(LayoutWalk& walk, const View& view, const Rect& r)
{
    if (!layoutIsMessage(view))
        return;
    const Keyboard& keyboard = Keyboard::sharedKeyboard();
    if (keyboard.isVisible()) {
        const Rect keys = walk.window.convertRectFromView(keyboard.frame(), nullptr);
        if (layoutOverlaps(r, keys)) {
            layoutReport(walk, view, r, LayoutCheck::kMessageCovered);
            return;
        }
    }
    if (const View* over = layoutInFrontOf(view, r))
        layoutReport(walk, view, r, "a message under " + over->className() + ", " + LayoutCheck::kMessageCovered);
}

// Whether a person can scroll the view: it scrolls and takes touches, and so
// does everything it lies in.
bool layoutPersonScrolls(const ScrollView& scroller)
{
    if (!scroller.isScrollEnabled())
        return false;
    for (const View* v = &scroller; v; v = v->superview())
        if (!v->isUserInteractionEnabled())
            return false;
    return true;
}

// Whether the content holds something a person reads (text, a picture or a page).
bool layoutHoldsText(const View& view)
{
    for (const auto& child : view.subviews()) {
        if (!layoutShows(*child))
            continue;
        if (layoutIsControl(*child) || child->className().find("Html") != std::string::npos
            || layoutHoldsText(*child))
            return true;
    }
    return false;
}

// `clip`: what the view's clipping ancestors let it show, in window coordinates.
void layoutVisit(LayoutWalk& walk, const View& view, const Rect& clip, bool inScroller, bool inOverlay)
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
    // A page as wide as the window slid aside (a drawer open beside it) runs
    // past the edge as a whole, on purpose: its parts are judged as a scrolling
    // view's content is.
    const bool slidAside = r.width() >= walk.windowBounds.width()
        && (r.x() > walk.windowBounds.x() + kLayoutSlack
            || r.maxX() < walk.windowBounds.maxX() - kLayoutSlack);
    inScroller = inScroller || slidAside;
    // A picture behind the whole window (a page's background) may run past it
    // and lie under the bar.
    const bool background = r.x() <= walk.windowBounds.x() && r.y() <= walk.windowBounds.y()
        && r.maxX() >= walk.windowBounds.maxX() && r.maxY() >= walk.windowBounds.maxY();
    if (visible && !background && layoutIsControl(view)) {
        // What an ancestor cuts off (a wheel's rows at the wheel's edge) never reaches the window's edge.
        if (const Rect shown = r.intersection(clip);
            !inScroller && shown.width() > 0 && shown.height() > 0
            && layoutCrossesEdge(shown, layoutAllowedArea(view, walk.windowBounds)))
            layoutReport(walk, view, r, LayoutCheck::kCutByEdge);
        if (walk.tabBar && layoutOverlaps(r, walk.tabBarRect)) {
            if (walk.behindTabBar && !inScroller)
                layoutReport(walk, view, r, "under the tab bar");
            else if (!walk.behindTabBar && !inOverlay && view.isUserInteractionEnabled())
                layoutReport(walk, view, r, "covers the tab bar");
        }
        layoutCheckText(walk, view, r);
        if (auto* label = dynamic_cast<const Label*>(&view))
            layoutCheckColour(walk, *label, r);
        layoutCheckMessage(walk, view, r);
    }
    // What a view holds but cannot be scrolled to is cut: a page in a row (a
    // web view that takes no touches), a list that does not scroll, taller
    // than the view that shows it (past a hairline: a list's last separator).
    if (auto* scroller = dynamic_cast<const ScrollView*>(&view); scroller && visible
        && !layoutPersonScrolls(*scroller) && layoutHoldsText(*scroller)
        && scroller->contentSize().height > scroller->bounds().height() + kLayoutHairline)
        layoutReport(walk, view, r,
            "holds " + std::to_string(int(std::ceil(scroller->contentSize().height))) + " points of height, "
                + LayoutCheck::kContentCut);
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
    const Rect inner = view.clipsToBounds() ? clip.intersection(r) : clip;
    for (const auto& child : view.subviews())
        layoutVisit(walk, *child, inner, scrolls, inOverlay);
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

// The first view in front of `view` and its parts that paints (a background,
// or a control) over `line` (window coordinates).
const View* layoutPaintedOver(const View& view, const Rect& line)
{
    if (!layoutShows(view))
        return nullptr;
    const Rect r = view.convertRectToView(view.bounds(), nullptr);
    if (layoutOverlaps(r, line) && (view.backgroundColor().alpha() > 0.01 || layoutIsControl(view)))
        return &view;
    for (const auto& child : view.subviews())
        if (const View* over = layoutPaintedOver(*child, line))
            return over;
    return nullptr;
}

// A view drawn after `input` (in front of it) that paints over `line`. The
// keyboard is judged on its own.
const View* layoutInFrontOf(const View& input, const Rect& line)
{
    for (const View* v = &input; v->superview(); v = v->superview()) {
        const auto& siblings = v->superview()->subviews();
        auto at = std::find_if(siblings.begin(), siblings.end(), [v](const auto& s) { return s.get() == v; });
        for (auto s = at == siblings.end() ? at : at + 1; s != siblings.end(); ++s)
            if (const View* over = layoutPaintedOver(**s, line))
                return over;
    }
    return nullptr;
}

// A text box running under the keys is judged by the line being typed: the
// caret's line shows within the box, above the keys and under nothing drawn in
// front of it. False when the caret is judged; true to judge the whole box.
bool layoutCheckCaretLine(LayoutWalk& walk, const View& input, const Rect& box, double keysTop)
{
    auto* text = dynamic_cast<const TextView*>(&input);
    if (!text || box.y() >= keysTop - kLayoutSlack)
        return true;
    const Rect caret = text->caretRect();
    // The caret's whole line, across the box, where the window shows it.
    const Rect line = text->convertRectToView(
        Rect(text->bounds().x(), caret.y(), text->bounds().width(), caret.height()), nullptr);
    const auto fault = [&](const std::string& why) {
        layoutReport(
            walk, input, line, std::string("the line ") + why + ", " + LayoutCheck::kTypedUnderKeyboard);
    };
    if (line.y() < box.y() - kLayoutSlack || line.maxY() > box.maxY() + kLayoutSlack)
        fault("scrolled out of its box");
    else if (line.maxY() > keysTop + kLayoutSlack)
        fault("lies below the keys' top");
    else if (const View* over = layoutInFrontOf(input, line))
        fault("lies under " + over->className());
    return false;
}

// The input the keyboard types into, shown in this window, must lie above the
// keys: a person types into what they see. A multi-line box taller than the
// room above the keys shows the line being typed there.
void layoutCheckTypedInput(LayoutWalk& walk)
{
    const Keyboard& keyboard = Keyboard::sharedKeyboard();
    auto* input = keyboard.isVisible() ? dynamic_cast<View*>(keyboard.client()) : nullptr;
    if (!input || input->window() != &walk.window)
        return;
    for (const View* v = input; v; v = v->superview())
        if (!layoutShows(*v))
            return;
    const Rect r = input->convertRectToView(input->bounds(), nullptr);
    const double keysTop = walk.window.convertRectFromView(keyboard.frame(), nullptr).y();
    if (r.height() > 0 && r.maxY() > keysTop + kLayoutSlack && layoutCheckCaretLine(walk, *input, r, keysTop))
        layoutReport(walk, *input, r, LayoutCheck::kTypedUnderKeyboard);
}

} // namespace

std::vector<std::string> LayoutCheck::check(Window& window)
{
    window.layoutIfNeeded();
    LayoutWalk walk{window, window.bounds(), layoutFindTabBar(window), Rect(), true, {}};
    if (walk.tabBar)
        walk.tabBarRect = walk.tabBar->convertRectToView(walk.tabBar->bounds(), nullptr);
    const Rect everything(-1e9, -1e9, 2e9, 2e9);
    for (const auto& child : window.subviews())
        layoutVisit(walk, *child, everything, false, false);
    layoutCheckTypedInput(walk);
    return walk.findings;
}

bool LayoutCheck::alwaysFails(const std::string& finding)
{
    return std::string_view(finding).ends_with(kCutByEdge)
        || std::string_view(finding).ends_with(kTypedUnderKeyboard)
        || std::string_view(finding).ends_with(kMessageCovered)
        || std::string_view(finding).ends_with(kContentCut)
        || std::string_view(finding).ends_with(kDrawnInBackground);
}

} // namespace platform
