#pragma once
// A rectangle on screen with subviews. Views are always held by
// std::shared_ptr; a view owns its subviews, and its superview pointer is a
// plain back-pointer that the superview clears when it lets the view go.
// Geometry follows the platform: centre, bounds and transform define the frame;
// the bounds origin shifts the subviews (scrolling).
#include "platform/foundation/TypeName.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TouchInterceptor;
class ViewController;
class Window;

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

namespace Autoresizing {
enum : unsigned {
    None = 0,
    FlexibleLeftMargin = 1,
    FlexibleWidth = 2,
    FlexibleRightMargin = 4,
    FlexibleTopMargin = 8,
    FlexibleHeight = 16,
    FlexibleBottomMargin = 32,
};
}

class View : public Responder {
public:
    using Ptr = std::shared_ptr<View>;

    View();
    explicit View(const Rect& frame);
    ~View() override;

    // The owning pointer of this view.
    Ptr sharedView();

    // --- geometry
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& transform);

    // --- tree
    View* superview() const { return superview_; }
    const std::vector<Ptr>& subviews() const { return subviews_; }
    void addSubview(const Ptr& view);
    void insertSubview(const Ptr& view, size_t index);
    void insertSubviewBelow(const Ptr& view, const View* sibling);
    void insertSubviewAbove(const Ptr& view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void removeFromSuperview();
    void removeAllSubviews();
    bool isDescendantOf(const View* view) const; // true for the view itself
    // This view or the first descendant (depth first, in subview order) with the tag.
    View* viewWithTag(int tag);
    Window* window() const;
    // The screen whose root view this is, if any.
    ViewController* viewController() const { return viewController_; }

    // --- properties
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden) { hidden_ = hidden; }
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    const Color& backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(const Color& color) { backgroundColor_ = color; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    bool clipsToBounds() const { return layer_.masksToBounds; }
    void setClipsToBounds(bool clips) { layer_.masksToBounds = clips; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    // The tint colour, inherited from the superview when not set.
    Color tintColor() const;
    void setTintColor(const Color& color);
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(const std::string& id) { accessibilityIdentifier_ = id; }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(const std::string& label) { accessibilityLabel_ = label; }
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }

    // --- layout
    virtual void layoutSubviews() { }
    // The bounds' size changed (by setFrame or setBounds), before any layout.
    virtual void boundsSizeDidChange(Size /*old*/) { }
    // How far this view and its parts lie past the window's edges on purpose,
    // per edge (a page risen above the keyboard, a bar's buttons a point below
    // its foot): the layout check reports no cut within it. Zero by default.
    const EdgeInsets& pastWindowAllowance() const { return pastWindowAllowance_; }
    void setPastWindowAllowance(const EdgeInsets& allowance) { pastWindowAllowance_ = allowance; }
    void setNeedsLayout();
    void layoutIfNeeded(); // this view and its subtree
    bool needsLayout() const { return needsLayout_; }
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    virtual void setNeedsDisplay() { ++displayRequests_; }
    int displayRequests() const { return displayRequests_; }

    // --- tree notifications
    virtual void willMoveToSuperview(View*) { }
    virtual void didMoveToSuperview() { }
    virtual void willMoveToWindow(Window*) { }
    virtual void didMoveToWindow() { }
    virtual void didAddSubview(View*) { }
    virtual void willRemoveSubview(View*) { }

    // --- hit testing and coordinates (points in this view's bounds coordinates)
    // The deepest visible, interactive view under the point: hidden views, views
    // with alpha below 0.01 and views without user interaction are skipped with
    // their subviews; a point outside pointInside() reaches no subview.
    virtual View* hitTest(Point point);
    virtual bool pointInside(Point point) const;
    Point convertPointToView(Point point, const View* to) const; // nullptr: window
    Point convertPointFromView(Point point, const View* from) const;
    Rect convertRectToView(const Rect& rect, const View* to) const;
    Rect convertRectFromView(const Rect& rect, const View* from) const;
    // Shown at all: in a window, and neither it nor an ancestor hidden or transparent.
    bool isVisibleOnScreen() const;

    // Resigns the first responder found in this subtree.
    bool endEditing(bool force);

    void addTouchInterceptor(const std::shared_ptr<TouchInterceptor>& interceptor);
    void removeTouchInterceptor(const TouchInterceptor* interceptor);
    const std::vector<std::shared_ptr<TouchInterceptor>>& touchInterceptors() const { return interceptors_; }

    // --- animation: `animations` set the final values at once; `completion`
    // runs once `delay + duration` have passed on the run loop's clock.
    static void animate(double duration, std::function<void()> animations,
        std::function<void(bool finished)> completion = {}, double delay = 0);

    // --- description (the test driver prints trees when a check fails)
    // The name of this object's own class, as declared (no override needed).
    std::string className() const { return typeName(typeid(*this)); }
    // The text this view shows itself (labels, button titles, fields).
    virtual std::string displayText() const { return {}; }
    // Extra fields for the tree description.
    virtual std::string describeProperties() const { return {}; }
    std::string treeDescription(int indent = 0) const;

    Responder* nextResponder() const override;

    // Points to and from the superview's bounds coordinates.
    Point pointToSuperview(Point p) const;
    Point pointFromSuperview(Point p) const;

private:
    friend class ViewController;
    void attach(const Ptr& view, size_t index);
    void detachChild(size_t index);
    void resizeSubviews(Size oldSize);
    void notifyWindowChange(Window* newWindow, bool did);
    void scheduleLayout();

    Point center_;
    Rect bounds_;
    AffineTransform transform_;
    View* superview_ = nullptr;
    std::vector<Ptr> subviews_;
    ViewController* viewController_ = nullptr;
    int tag_ = 0;
    bool hidden_ = false;
    double alpha_ = 1;
    Color backgroundColor_;
    bool opaque_ = true;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool exclusiveTouch_ = false;
    bool tintSet_ = false;
    Color tintColor_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    unsigned autoresizingMask_ = Autoresizing::None;
    bool autoresizesSubviews_ = true;
    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
    Layer layer_;
    bool needsLayout_ = true;
    EdgeInsets pastWindowAllowance_;
    int displayRequests_ = 0;
    std::vector<std::shared_ptr<TouchInterceptor>> interceptors_;
};

} // namespace platform
