#include "platform/render/ViewRenderer.h"

#include "platform/foundation/FileSystem.h"
#include "platform/render/ControlPainter.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/OverlayPainter.h"
#include "platform/render/RoundedRect.h"
#include "platform/render/StandInDrawers.h"
#include "platform/render/TextBridge.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyframeAnimation.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace platform {

namespace {

// A text field with the rounded border keeps its background inside the border,
// as the platform draws it: no square corners behind the rounded ones.
double backgroundCornerRadius(const View& view)
{
    const double radius = view.layer().cornerRadius;
    if (radius > 0)
        return radius;
    if (const auto* field = dynamic_cast<const TextField*>(&view);
        field && field->borderStyle() == TextBorderStyle::RoundedRect)
        return ControlPainter::kRoundedFieldRadius;
    return radius;
}

// Newest first, so a subclass registered after its base finds its own drawer first.
std::vector<std::pair<std::type_index, ViewRenderer::TypedDrawer>>& contentDrawers()
{
    static std::vector<std::pair<std::type_index, ViewRenderer::TypedDrawer>> drawers = [] {
        std::vector<std::pair<std::type_index, ViewRenderer::TypedDrawer>> built;
        StandInDrawers::addTo(built);
        return built;
    }();
    return drawers;
}

// The drawer of the view's own type, else of the base type registered last.
bool drawRegistered(cairo_t* cr, const View& view)
{
    auto& drawers = contentDrawers();
    const std::type_index own = typeid(view);
    for (auto& [type, drawer] : drawers)
        if (type == own)
            return drawer(cr, view);
    for (auto& [type, drawer] : drawers)
        if (drawer(cr, view))
            return true;
    return false;
}

std::vector<std::pair<std::string, ViewRenderer::OverlayDrawer>>& overlayDrawers()
{
    static std::vector<std::pair<std::string, ViewRenderer::OverlayDrawer>> drawers;
    return drawers;
}

void setSource(cairo_t* cr, const Color& c, double alpha = 1)
{
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha() * alpha);
}

void fillColor(cairo_t* cr, const Color& color, double w, double h, double radius)
{
    if (!color.patternImage().empty()) {
        ImagePtr image = Image::named(color.patternImage());
        cairo_surface_t* s = ImagePainter::surface(image);
        if (!s)
            return;
        cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, image->scale(), image->scale());
        cairo_pattern_set_matrix(p, &m);
        cairo_set_source(cr, p);
        RoundedRect::addPath(cr, 0, 0, w, h, radius);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        return;
    }
    if (color.alpha() <= 0)
        return;
    setSource(cr, color);
    RoundedRect::addPath(cr, 0, 0, w, h, radius);
    cairo_fill(cr);
}

// A soft shadow: the shape, offset, drawn in growing rings of falling opacity.
void drawShadow(cairo_t* cr, const Layer& layer, double w, double h)
{
    const double blur = std::max(0.0, layer.shadowRadius);
    const int steps = std::max(1, int(std::ceil(blur)));
    const Color& c = layer.shadowColor;
    for (int i = steps; i >= 1; --i) {
        const double grow = blur * double(i) / steps;
        cairo_set_source_rgba(
            cr, c.red(), c.green(), c.blue(), c.alpha() * layer.shadowOpacity / (steps + 1));
        RoundedRect::addPath(cr, layer.shadowOffset.width - grow / 2, layer.shadowOffset.height - grow / 2,
            w + grow, h + grow, layer.cornerRadius + grow / 2);
        cairo_fill(cr);
    }
    setSource(cr, c, layer.shadowOpacity / (steps + 1));
    RoundedRect::addPath(cr, layer.shadowOffset.width, layer.shadowOffset.height, w, h, layer.cornerRadius);
    cairo_fill(cr);
}

// The shadow of what a view drew, where its drawing is not simply its bounds (a
// picture with clear parts, a view without a background and opaque subviews):
// the drawing's coverage `shape` in the shadow's colour, offset, and spread over
// the blur in rings of falling opacity, as drawShadow spreads a box.
void drawShapeShadow(cairo_t* cr, const Layer& layer, cairo_pattern_t* shape)
{
    const double blur = std::max(0.0, layer.shadowRadius);
    const int steps = std::max(1, int(std::ceil(blur)));
    const Color& c = layer.shadowColor;
    const double share = c.alpha() * layer.shadowOpacity / (steps + 1);
    // A ring: the shape moved a distance each way, the share split among them.
    constexpr int kDirections = 8;
    const auto paintAt = [&](double dx, double dy, double alpha) {
        cairo_save(cr);
        cairo_translate(cr, layer.shadowOffset.width + dx, layer.shadowOffset.height + dy);
        cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), alpha);
        cairo_mask(cr, shape);
        cairo_restore(cr);
    };
    for (int i = steps; i >= 1; --i) {
        const double reach = blur * double(i) / steps / 2;
        for (int k = 0; k < kDirections; ++k) {
            const double turn = 2 * M_PI * k / kDirections;
            paintAt(reach * std::cos(turn), reach * std::sin(turn), share / kDirections);
        }
    }
    paintAt(0, 0, share);
}

void drawBar(cairo_t* cr, double w, double h, bool dark, bool lineAtBottom)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    if (dark) {
        cairo_pattern_add_color_stop_rgb(p, 0, 0.2, 0.2, 0.22);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.1, 0.1, 0.11);
    } else {
        cairo_pattern_add_color_stop_rgb(p, 0, 0.98, 0.98, 0.98);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.95, 0.95, 0.96);
    }
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_rectangle(cr, 0, lineAtBottom ? h - 0.5 : 0, w, 0.5);
    cairo_fill(cr);
}

// A table row's standard accessory, in the slot its layout keeps free at the
// right (20 points, 10 from the edge): a blue tick or a grey chevron.
void drawCellAccessory(cairo_t* cr, const TableViewCell& cell, double w, double h)
{
    if (cell.accessoryView() || cell.isEditing() || cell.showingDeleteConfirmation())
        return;
    const double cx = w - 20, cy = h / 2;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (cell.accessoryType()) {
    case TableViewCellAccessoryType::Checkmark:
        cairo_set_source_rgb(cr, 0.0, 0.48, 1.0);
        cairo_set_line_width(cr, 2.2);
        cairo_move_to(cr, cx - 7, cy);
        cairo_line_to(cr, cx - 2.5, cy + 5);
        cairo_line_to(cr, cx + 7, cy - 6);
        cairo_stroke(cr);
        break;
    case TableViewCellAccessoryType::DisclosureIndicator:
        cairo_set_source_rgb(cr, 0.78, 0.78, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, cx - 3, cy - 6);
        cairo_line_to(cr, cx + 3, cy);
        cairo_line_to(cr, cx - 3, cy + 6);
        cairo_stroke(cr);
        break;
    default: // none; the detail button is a view of its own
        break;
    }
}

// What the view draws of itself, above its background and below its subviews.
void drawContent(cairo_t* cr, const View& view)
{
    const Rect b = view.bounds();
    const double w = b.width(), h = b.height();
    if (drawRegistered(cr, view))
        return;
    if (ControlPainter::draw(cr, view))
        return;
    if (auto* label = dynamic_cast<const Label*>(&view)) {
        TextPainter::drawLabel(cr, *label);
    } else if (auto* imageView = dynamic_cast<const ImageView*>(&view)) {
        ImagePainter::drawInView(cr, imageView->currentImage(), Rect(0, 0, w, h), imageView->contentMode());
    } else if (auto* button = dynamic_cast<const Button*>(&view)) {
        ImagePainter::draw(cr, button->currentBackgroundImage(), Rect(0, 0, w, h));
    } else if (auto* navigationBar = dynamic_cast<const NavigationBar*>(&view)) {
        if (navigationBar->barTintColor()) {
            fillColor(cr, *navigationBar->barTintColor(), w, h, 0);
        } else if (!navigationBar->backgroundImage()) {
            drawBar(cr, w, h, navigationBar->barStyle() == BarStyle::Black, true);
        }
    } else if (auto* tabBar = dynamic_cast<const TabBar*>(&view)) {
        if (tabBar->backgroundImage())
            ImagePainter::draw(cr, tabBar->backgroundImage(), Rect(0, 0, w, h));
        else
            drawBar(cr, w, h, false, false);
    } else if (auto* cell = dynamic_cast<const TableViewCell*>(&view)) {
        drawCellAccessory(cr, *cell, w, h);
    }
}

// Places the context in the view's bounds coordinates, from its superview's.
void enterView(cairo_t* cr, const View& view)
{
    const Rect b = view.bounds();
    const AffineTransform& t = view.transform();
    // A view moving along a key-frame path is drawn where the path has it now.
    const Point c = KeyframeAnimation::presentationCenter(view);
    cairo_translate(cr, c.x, c.y);
    if (!t.isIdentity()) {
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr, &m);
    }
    cairo_translate(cr, -b.width() / 2, -b.height() / 2);
}

// A rectangle of device pixels.
struct PixelBox {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    bool contains(const PixelBox& o) const { return x1 <= o.x1 && y1 <= o.y1 && o.x2 <= x2 && o.y2 <= y2; }
    bool isEmpty() const { return x2 <= x1 || y2 <= y1; }
    PixelBox intersected(const PixelBox& o) const
    {
        return {std::max(x1, o.x1), std::max(y1, o.y1), std::min(x2, o.x2), std::min(y2, o.y2)};
    }
    // Whole pixels only: those inside are fully painted by an opaque fill of the box.
    PixelBox inner() const
    {
        constexpr double slack = 1e-6;
        return {std::ceil(x1 - slack), std::ceil(y1 - slack), std::floor(x2 + slack), std::floor(y2 + slack)};
    }
    // Every pixel an antialiased drawing of the box can touch.
    PixelBox outer() const
    {
        constexpr double slack = 1e-6;
        return {std::floor(x1 + slack), std::floor(y1 + slack), std::ceil(x2 - slack), std::ceil(y2 - slack)};
    }
};

// The device box of the current bounds (0, 0, w, h); none when the context
// turns or skews them, so that they are no box.
std::optional<PixelBox> deviceBox(cairo_t* cr, double w, double h)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0)
        return std::nullopt;
    double x1 = 0, y1 = 0, x2 = w, y2 = h;
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    return PixelBox{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

bool movesOnly(const AffineTransform& t)
{
    return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1;
}

bool imageViewDrawsItself()
{
    for (const auto& [type, drawer] : contentDrawers())
        if (type == typeid(ImageView) || type == typeid(View))
            return false;
    return true;
}

// Whether the view's own drawing certainly paints every pixel of its bounds
// opaquely: an opaque background colour, or a plain image view whose picture is
// known to be opaque before decoding, drawn to fill the bounds. Square corners.
bool paintsBoundsOpaquely(const View& view)
{
    if (view.layer().cornerRadius > 0 || view.bounds().width() <= 0 || view.bounds().height() <= 0)
        return false;
    const Color& background = view.backgroundColor();
    if (background.patternImage().empty() && background.alpha() >= 1)
        return true;
    if (typeid(view) != typeid(ImageView) || !imageViewDrawsItself())
        return false;
    const auto& imageView = static_cast<const ImageView&>(view);
    const ContentMode mode = imageView.contentMode();
    if (mode != ContentMode::ScaleToFill && mode != ContentMode::Redraw && mode != ContentMode::ScaleAspectFill)
        return false;
    const ImagePtr image = imageView.currentImage();
    // Nine-piece pictures are drawn piece by piece: their seams may not be opaque.
    return image && image->isKnownOpaque() && !image->isResizable() && image->size().width > 0
        && image->size().height > 0;
}

// Adds the device boxes that `view`'s subtree certainly paints opaquely, within
// `clip`, the context being in its superview's coordinates. Only views drawn at
// full strength and only moved (no turn, scale or rounded clip) count; the walk
// is bounded in depth and boxes, since it runs for every frame.
constexpr int kCoverDepth = 4;
constexpr std::size_t kCoverBoxes = 16;

void addOpaqueBoxes(cairo_t* cr, const View& view, const PixelBox& clip, int depth, std::vector<PixelBox>& boxes)
{
    if (view.isHidden() || view.alpha() < 1 || !movesOnly(view.transform()) || boxes.size() >= kCoverBoxes)
        return;
    cairo_save(cr);
    enterView(cr, view);
    const Rect b = view.bounds();
    if (const auto box = deviceBox(cr, b.width(), b.height())) {
        if (paintsBoundsOpaquely(view)) {
            const PixelBox painted = box->intersected(clip).inner();
            if (!painted.isEmpty())
                boxes.push_back(painted);
        }
        const bool roundClip = view.layer().masksToBounds && view.layer().cornerRadius > 0;
        if (depth > 0 && !roundClip) {
            const PixelBox inner = view.layer().masksToBounds ? box->intersected(clip) : clip;
            cairo_translate(cr, -b.x(), -b.y());
            for (const auto& subview : view.subviews())
                addOpaqueBoxes(cr, *subview, inner, depth - 1, boxes);
        }
    }
    cairo_restore(cr);
}

// The pixels the view's drawing can reach; none when that is not simply known
// (a shadow, subviews free to leave its bounds, a turned context).
std::optional<PixelBox> reachOf(cairo_t* cr, const View& view)
{
    if (view.isHidden() || view.layer().shadowOpacity > 0
        || (!view.subviews().empty() && !view.layer().masksToBounds))
        return std::nullopt;
    cairo_save(cr);
    enterView(cr, view);
    const auto box = deviceBox(cr, view.bounds().width(), view.bounds().height());
    cairo_restore(cr);
    if (!box)
        return std::nullopt;
    return box->outer();
}

// Which subviews are hidden entirely under opaque drawing of later siblings
// (or their subviews): those are skipped, and their pictures never decoded,
// as the guide's background under its first page. The context is in the
// subviews' superview's coordinates.
std::vector<bool> coveredSubviews(cairo_t* cr, const std::vector<View::Ptr>& subviews)
{
    const std::size_t n = subviews.size();
    std::vector<bool> covered(n, false);
    if (n < 2)
        return covered;
    std::vector<std::optional<PixelBox>> reach(n);
    bool anyReach = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        reach[i] = reachOf(cr, *subviews[i]);
        anyReach = anyReach || reach[i];
    }
    if (!anyReach)
        return covered;
    constexpr double kAll = std::numeric_limits<double>::infinity();
    const PixelBox everywhere{-kAll, -kAll, kAll, kAll};
    std::vector<PixelBox> boxes;
    for (std::size_t i = n; i-- > 0;) {
        if (reach[i]) {
            covered[i] = std::any_of(
                boxes.begin(), boxes.end(), [&](const PixelBox& box) { return box.contains(*reach[i]); });
            if (covered[i])
                continue;
        }
        if (i > 0)
            addOpaqueBoxes(cr, *subviews[i], everywhere, kCoverDepth, boxes);
    }
    return covered;
}

// Whether a view's drawing covers its (rounded) bounds whole, so that its
// shadow is the bounds' shadow: an opaque background, or an opaque picture
// filling them.
bool drawsItsWholeBounds(const View& view)
{
    const Color& background = view.backgroundColor();
    return (background.patternImage().empty() && background.alpha() >= 1) || paintsBoundsOpaquely(view);
}

// The view's drawing but its shadow and its alpha: background, contents, own
// content, subviews, border.
void drawBody(cairo_t* cr, const View& view);

void drawSubtree(cairo_t* cr, const View& view)
{
    const Layer& layer = view.layer();
    const bool grouped = view.alpha() < 1;
    if (grouped)
        cairo_push_group(cr);

    if (layer.shadowOpacity <= 0) {
        drawBody(cr, view);
    } else if (drawsItsWholeBounds(view)) {
        drawShadow(cr, layer, view.bounds().width(), view.bounds().height());
        drawBody(cr, view);
    } else {
        // The shadow follows what was drawn (a picture's shape), not the bounds.
        cairo_push_group(cr);
        drawBody(cr, view);
        cairo_pattern_t* body = cairo_pop_group(cr);
        drawShapeShadow(cr, layer, body);
        cairo_set_source(cr, body);
        cairo_paint(cr);
        cairo_pattern_destroy(body);
    }

    if (grouped) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, std::max(0.0, view.alpha()));
    }
}

void drawBody(cairo_t* cr, const View& view)
{
    const Rect b = view.bounds();
    const double w = b.width(), h = b.height();
    const Layer& layer = view.layer();
    cairo_save(cr);
    if (layer.masksToBounds) {
        RoundedRect::addPath(cr, 0, 0, w, h, layer.cornerRadius);
        cairo_clip(cr);
    }
    fillColor(cr, view.backgroundColor(), w, h, backgroundCornerRadius(view));
    if (layer.contents)
        ImagePainter::draw(cr, layer.contents, Rect(0, 0, w, h));
    cairo_save(cr);
    drawContent(cr, view);
    cairo_restore(cr);
    cairo_translate(cr, -b.x(), -b.y());
    const auto& subviews = view.subviews();
    const std::vector<bool> covered = coveredSubviews(cr, subviews);
    for (std::size_t i = 0; i < subviews.size(); ++i)
        if (!covered[i])
            ViewRenderer::drawView(cr, *subviews[i]);
    cairo_restore(cr);

    if (layer.borderWidth > 0 && layer.borderColor.alpha() > 0) {
        const double inset = layer.borderWidth / 2;
        RoundedRect::addPath(
            cr, inset, inset, w - 2 * inset, h - 2 * inset, std::max(0.0, layer.cornerRadius - inset));
        setSource(cr, layer.borderColor);
        cairo_set_line_width(cr, layer.borderWidth);
        cairo_stroke(cr);
    }
}

// A view that draws nothing inside the clip: its bounds lie outside it or only
// touch its edge, and nothing of it can reach further (no shadow, and its
// subviews are clipped to it or there are none). Pages of a scroll view off
// screen are skipped so, and their pictures are never decoded.
bool outOfSight(cairo_t* cr, const View& view)
{
    if (view.layer().shadowOpacity > 0 || (!view.subviews().empty() && !view.layer().masksToBounds))
        return false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const double border = view.layer().borderWidth;
    return view.bounds().width() + border <= x1 || -border >= x2 || view.bounds().height() + border <= y1
        || -border >= y2;
}

// Walking in drawing order, what last covers the status bar's strip: a
// navigation bar that meets it from below (its background reaches up behind
// it), or a view drawn after that bar which covers the whole strip with an
// opaque background of its own (a picture laid full screen over the window),
// whose colour is then already there and is what the strip shows. `clip` is
// what the view's ancestors let it draw, in window coordinates.
void findStatusBarCover(const View& view, const Rect& clip, const Rect& strip, const NavigationBar*& bar)
{
    if (view.isHidden() || view.alpha() < 0.01)
        return;
    const Rect r = view.convertRectToView(view.bounds(), nullptr);
    if (auto* navigationBar = dynamic_cast<const NavigationBar*>(&view)) {
        if (std::abs(r.y() - Screen::kStatusBarHeight) < 0.5 && r.x() <= 0.5)
            bar = navigationBar;
    } else if (bar && view.alpha() > 0.99 && view.backgroundColor().alpha() > 0.99) {
        const Rect drawn = r.intersection(clip);
        if (drawn.x() <= strip.x() + 0.5 && drawn.y() <= strip.y() + 0.5 && drawn.maxX() >= strip.maxX() - 0.5
            && drawn.maxY() >= strip.maxY() - 0.5)
            bar = nullptr;
    }
    const Rect inner = view.clipsToBounds() ? clip.intersection(r) : clip;
    for (const auto& subview : view.subviews())
        findStatusBarCover(*subview, inner, strip, bar);
}

// The navigation bar whose background shows behind the status bar, if any.
const NavigationBar* barUnderStatusBar(const Window& window)
{
    const NavigationBar* bar = nullptr;
    const Rect whole = window.bounds();
    findStatusBarCover(window, whole, Rect(0, 0, whole.width(), Screen::kStatusBarHeight), bar);
    return bar;
}

// As on the phone, a bar at the top reaches up behind the status bar (its
// background images are drawn 64 points high for that).
void drawStatusBarBackground(cairo_t* cr, const Window& window)
{
    const NavigationBar* bar = barUnderStatusBar(window);
    if (!bar || !bar->isVisibleOnScreen())
        return;
    const double w = window.bounds().width(), h = Screen::kStatusBarHeight;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    if (bar->barTintColor()) {
        fillColor(cr, *bar->barTintColor(), w, h, 0);
    } else if (bar->backgroundImage()) {
        ImagePainter::draw(cr, bar->backgroundImage(), Rect(0, 0, w, h + NavigationBar::kHeight));
    } else {
        drawBar(cr, w, h + NavigationBar::kHeight, bar->barStyle() == BarStyle::Black, true);
    }
    cairo_restore(cr);
}

void drawStatusBar(cairo_t* cr, double width)
{
    Application& app = Application::sharedApplication();
    if (app.isStatusBarHidden())
        return;
    const bool light = app.statusBarStyle() == StatusBarStyle::LightContent;
    const Color ink = light ? Color::white() : Color::black();
    TextStyle style;
    style.font = TextFont::boldSystemFont(12);
    style.color = TextBridge::color(ink);
    style.paragraph = ParagraphStyle{ParagraphStyle::Alignment::Center, ParagraphStyle::LineBreak::Clip, 0};
    TextPainter::drawText(cr, AttributedText("9:41", style), {0, 0, width, Screen::kStatusBarHeight}, 1);
    style.font = TextFont::systemFont(12);
    style.paragraph->alignment = ParagraphStyle::Alignment::Left;
    TextPainter::drawText(cr, AttributedText("中国移动", style), {6, 0, 100, Screen::kStatusBarHeight}, 1);
    // The battery.
    setSource(cr, ink);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, width - 30.5, 6.5, 22, 9);
    cairo_stroke(cr);
    cairo_rectangle(cr, width - 29, 8, 17, 6);
    cairo_rectangle(cr, width - 8, 9, 1.5, 4);
    cairo_fill(cr);
}

} // namespace

void ViewRenderer::registerContentDrawer(std::type_index type, TypedDrawer drawer)
{
    auto& drawers = contentDrawers();
    std::erase_if(drawers, [&](const auto& entry) { return entry.first == type; });
    drawers.insert(drawers.begin(), {type, std::move(drawer)});
}

void ViewRenderer::registerOverlayDrawer(const std::string& name, OverlayDrawer drawer)
{
    auto& drawers = overlayDrawers();
    for (auto& entry : drawers)
        if (entry.first == name) {
            entry.second = std::move(drawer);
            return;
        }
    drawers.emplace_back(name, std::move(drawer));
}

void ViewRenderer::drawView(cairo_t* cr, const View& view)
{
    if (view.isHidden() || view.alpha() < 0.01)
        return;
    cairo_save(cr);
    enterView(cr, view);
    if (!outOfSight(cr, view))
        drawSubtree(cr, view);
    cairo_restore(cr);
}

void ViewRenderer::drawWindow(cairo_t* cr, const Window& window)
{
    const Rect b = window.bounds();
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 0, 0, b.width(), b.height());
    cairo_fill(cr);
    if (!window.isHidden()) {
        cairo_save(cr);
        drawSubtree(cr, window);
        cairo_restore(cr);
    }
    drawStatusBarBackground(cr, window);
    drawStatusBar(cr, b.width());
    cairo_save(cr);
    OverlayPainter::draw(cr, window);
    cairo_restore(cr);
    for (const auto& [name, drawer] : overlayDrawers()) {
        cairo_save(cr);
        drawer(cr, window);
        cairo_restore(cr);
    }
}

namespace {

// Pixels of the size asked for, drawn straight into (rows of 4-byte pixels
// need no padding) by `draw`.
ViewRenderer::Pixels drawPixels(int width, int height, const std::function<void(cairo_t*)>& draw)
{
    ViewRenderer::Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.argb.assign(std::size_t(pixels.width) * std::size_t(pixels.height), 0);
    cairo_surface_t* surface
        = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.argb.data()),
            CAIRO_FORMAT_ARGB32, pixels.width, pixels.height, pixels.width * 4);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return pixels;
}

} // namespace

ViewRenderer::Pixels ViewRenderer::renderPixels(const View& view, double scale)
{
    const Rect b = view.bounds();
    return drawPixels(std::max(1, int(std::lround(b.width() * scale))),
        std::max(1, int(std::lround(b.height() * scale))), [&](cairo_t* cr) {
            cairo_scale(cr, scale, scale);
            if (auto* window = dynamic_cast<const Window*>(&view)) {
                drawWindow(cr, *window);
            } else if (!view.isHidden()) {
                drawSubtree(cr, view);
            }
        });
}

ViewRenderer::Pixels ViewRenderer::renderWindowRegion(const Window& window, const Rect& region, double scale)
{
    const Rect b = window.bounds();
    const int width = std::max(1, int(std::lround(b.width() * scale)));
    const int height = std::max(1, int(std::lround(b.height() * scale)));
    const int x0 = std::clamp(int(std::floor(region.minX() * scale)), 0, width);
    const int y0 = std::clamp(int(std::floor(region.minY() * scale)), 0, height);
    const int x1 = std::clamp(int(std::ceil(region.maxX() * scale)), 0, width);
    const int y1 = std::clamp(int(std::ceil(region.maxY() * scale)), 0, height);
    if (x1 <= x0 || y1 <= y0)
        return {};
    Pixels pixels = drawPixels(x1 - x0, y1 - y0, [&](cairo_t* cr) {
        cairo_translate(cr, -x0, -y0);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr);
        cairo_scale(cr, scale, scale);
        drawWindow(cr, window);
    });
    pixels.x = x0;
    pixels.y = y0;
    return pixels;
}

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::vector<std::uint8_t> ViewRenderer::renderPNG(const View& view, double scale)
{
    Pixels pixels = renderPixels(view, scale);
    cairo_surface_t* surface
        = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.argb.data()),
            CAIRO_FORMAT_ARGB32, pixels.width, pixels.height, pixels.width * 4);
    std::vector<std::uint8_t> png;
    cairo_surface_write_to_png_stream(surface, appendBytes, &png);
    cairo_surface_destroy(surface);
    return png;
}

bool ViewRenderer::writePNG(const View& view, const std::string& path, double scale)
{
    std::vector<std::uint8_t> png = renderPNG(view, scale);
    // Atomic, so a reader never meets half a picture.
    return !png.empty()
        && FileSystem::writeAtomically(
            path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), 0644);
}

} // namespace platform
