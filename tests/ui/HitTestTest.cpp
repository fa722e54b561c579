// Hit testing and coordinates: what a finger at a point reaches.
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Replaces only pointInside, so the test that uses it shows that hitTest asks this virtual method
// instead of comparing the point with the bounds itself.
class RoundView : public View {
public:
    using View::View;
    // Only the inscribed circle counts as inside.
    bool pointInside(Point p) const override
    {
        // The point is in the view's own coordinates, so the centre is (r, r). In a 100x100 view r
        // is 50, and (5, 5) lies about 63.6 from the centre, which is outside. Only the width is
        // read, so the view has to be square with its bounds origin at zero.
        double r = bounds().width() / 2;
        return std::hypot(p.x - r, p.y - r) <= r;
    }
};

// The order of the two addSubview calls matters: front comes later and so lies over back where
// they overlap, from 50 to 150 on both axes. A point there that front does not take falls to back.
struct Scene {
    View::Ptr root = std::make_shared<View>(Rect(0, 0, 320, 480));
    View::Ptr back = std::make_shared<View>(Rect(0, 0, 200, 200));
    View::Ptr front = std::make_shared<View>(Rect(50, 50, 100, 100));
    Scene()
    {
        root->addSubview(back);
        root->addSubview(front);
    }
};

} // namespace

TEST(HitTest, FrontMostVisibleInteractiveViewWins)
{
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        bool frontGetsIt;
    };
    // Every row is tried with a touch at (100, 100), which lies in both views. The two alpha rows
    // sit on either side of the cut-off: 0.005 is passed over, 0.02 is still hit. The last row
    // moves front to start at 150, so only back is left under the point.
    const Case cases[] = {
        {"plain", [](Scene&) {}, true},
        {"hidden", [](Scene& s) { s.front->setHidden(true); }, false},
        {"nearly transparent", [](Scene& s) { s.front->setAlpha(0.005); }, false},
        {"faint but visible", [](Scene& s) { s.front->setAlpha(0.02); }, true},
        {"no interaction", [](Scene& s) { s.front->setUserInteractionEnabled(false); }, false},
        {"clear background still takes touches",
            [](Scene& s) { s.front->setBackgroundColor(Color::clear()); }, true},
        {"moved away", [](Scene& s) { s.front->setFrame(Rect(150, 150, 100, 100)); }, false},
    };
    for (auto& c : cases) {
        Scene s;
        c.change(s);
        View* hit = s.root->hitTest({100, 100});
        EXPECT_EQ(hit, c.frontGetsIt ? s.front.get() : s.back.get()) << c.name;
    }
}

TEST(HitTest, HiddenOrUntouchableParentHidesItsSubviews)
{
    Scene s;
    auto child = std::make_shared<View>(Rect(10, 10, 20, 20));
    s.front->addSubview(child);
    // The child's origin (10, 10) is (60, 60) in root, so this touch lands at (5, 5) inside it.
    EXPECT_EQ(s.root->hitTest({65, 65}), child.get());
    s.front->setUserInteractionEnabled(false);
    // The child is still visible and interactive itself. The parent's refusal ends the search in
    // that branch, and back also covers the point.
    EXPECT_EQ(s.root->hitTest({65, 65}), s.back.get());
    // Interaction goes back on so that the next check depends on the hidden flag alone.
    s.front->setUserInteractionEnabled(true);
    s.front->setHidden(true);
    EXPECT_EQ(s.root->hitTest({65, 65}), s.back.get());
}

TEST(HitTest, SubviewOutsideItsParentIsNotReached)
{
    Scene s;
    auto outside = std::make_shared<View>(Rect(120, 0, 40, 40)); // sticks out of front's 100x100
    s.front->addSubview(outside);
    // In root the view spans x 170 to 210 and y 50 to 90, so the point is within it but past
    // front's right edge at 150. Back reaches to 200 and takes the touch.
    EXPECT_EQ(s.root->hitTest({180, 60}), s.back.get());
    EXPECT_EQ(s.root->hitTest({260, 60}), s.root.get());
}

TEST(HitTest, OverriddenPointInsideDecides)
{
    auto root = std::make_shared<View>(Rect(0, 0, 200, 200));
    auto round = std::make_shared<RoundView>(Rect(0, 0, 100, 100));
    root->addSubview(round);
    EXPECT_EQ(root->hitTest({50, 50}), round.get());
    EXPECT_EQ(root->hitTest({5, 5}), root.get()); // a corner outside the circle
}

TEST(HitTest, TransformedViewsAreHitWhereTheyAreDrawn)
{
    auto root = std::make_shared<View>(Rect(0, 0, 400, 400));
    auto v = std::make_shared<View>(Rect(100, 100, 100, 20)); // centre (150, 110)
    root->addSubview(v);
    // The turn is about the centre, so the frame becomes x 140 to 160 and y 60 to 160. The next
    // two checks swap with it: (150, 150) was outside the unturned rectangle and (190, 110) was
    // inside.
    v->setTransform(AffineTransform::rotation(M_PI / 2)); // now 20 wide, 100 high
    EXPECT_NEAR(v->frame().width(), 20, 1e-9);
    EXPECT_NEAR(v->frame().height(), 100, 1e-9);
    EXPECT_EQ(root->hitTest({150, 150}), v.get());
    EXPECT_EQ(root->hitTest({190, 110}), root.get());

    auto scaled = std::make_shared<View>(Rect(0, 0, 40, 40)); // centre (20, 20)
    root->addSubview(scaled);
    scaled->setTransform(AffineTransform::scale(2, 2)); // covers -20..60
    EXPECT_EQ(root->hitTest({55, 55}), scaled.get());
    // Undoes the scale about the centre: 55 is 35 away from 20, half of that is 17.5, and 20 +
    // 17.5 gives 37.5.
    Point local = scaled->convertPointFromView({55, 55}, root.get());
    EXPECT_NEAR(local.x, 37.5, 1e-9);
    EXPECT_NEAR(local.y, 37.5, 1e-9);
}

TEST(HitTest, BoundsOriginShiftsSubviews)
{
    auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
    auto scroller = std::make_shared<View>(Rect(0, 0, 320, 200));
    scroller->setClipsToBounds(true);
    root->addSubview(scroller);
    auto row = std::make_shared<View>(Rect(0, 300, 320, 44));
    scroller->addSubview(row);
    EXPECT_EQ(root->hitTest({10, 10}), scroller.get());
    scroller->setBounds(Rect(0, 290, 320, 200)); // scrolled down by 290
    // Root y 20 becomes 20 + 290 = 310 inside the scroller, within the row's 300 to 344. Before
    // the shift the row began below the scroller's 200 points.
    EXPECT_EQ(root->hitTest({10, 20}), row.get());
    EXPECT_EQ(row->convertPointToView({0, 0}, nullptr).y, 10);
}

TEST(HitTest, LabelsLetTouchesThroughToTheControlBelow)
{
    auto root = std::make_shared<View>(Rect(0, 0, 320, 480));
    auto control = std::make_shared<Control>(Rect(0, 0, 100, 44));
    auto label = std::make_shared<Label>(Rect(0, 0, 100, 44));
    root->addSubview(control);
    control->addSubview(label);
    // The label fills the control and lies on top of it, yet the test sets no flag on it: a label
    // passes touches on by default.
    EXPECT_EQ(root->hitTest({50, 20}), control.get());
}

TEST(ViewTree, ReparentingAndOrderKeepOneOwner)
{
    auto a = std::make_shared<View>(), b = std::make_shared<View>();
    auto c1 = std::make_shared<View>(), c2 = std::make_shared<View>(), c3 = std::make_shared<View>();
    a->addSubview(c1);
    a->addSubview(c2);
    a->insertSubviewBelow(c3, c1.get());
    ASSERT_EQ(a->subviews().size(), 3u);
    EXPECT_EQ(a->subviews()[0], c3);
    a->bringSubviewToFront(c3.get());
    EXPECT_EQ(a->subviews().back(), c3);
    // No removal from a comes first; adding to b has to take c1 out of a, which keeps c3 and c2.
    b->addSubview(c1);
    EXPECT_EQ(c1->superview(), b.get());
    EXPECT_EQ(a->subviews().size(), 2u);
    c2->setTag(7);
    EXPECT_EQ(a->viewWithTag(7), c2.get());
    std::weak_ptr<View> weak = c3;
    // Drops the test's own reference, so a's list holds the last one and c3 can expire with a. c2
    // is still held here and outlives its parent.
    c3.reset();
    a.reset(); // the parent releases its subviews and clears their back-pointers
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(c2->superview(), nullptr);
}

TEST(ViewTree, AutoresizingFollowsTheParentsSize)
{
    auto parent = std::make_shared<View>(Rect(0, 0, 320, 480));
    auto bottomBar = std::make_shared<View>(Rect(0, 436, 320, 44));
    bottomBar->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    auto fill = std::make_shared<View>(Rect(0, 0, 320, 436));
    fill->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    parent->addSubview(bottomBar);
    parent->addSubview(fill);
    // The parent grows by 88. The bar's flexible top margin takes all of it, 436 + 88 = 524, while
    // the other view's flexible height grows by the same amount.
    parent->setFrame(Rect(0, 0, 320, 568));
    EXPECT_EQ(bottomBar->frame(), Rect(0, 524, 320, 44));
    EXPECT_EQ(fill->frame(), Rect(0, 0, 320, 524));
}
