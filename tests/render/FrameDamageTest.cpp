// A window draws again only where it changed: the part FrameDamage names,
// drawn over the last frame, gives the same picture as the whole window drawn
// anew, and it is no larger than the views that changed.
#include "platform/render/FrameDamage.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace platform;

namespace {

constexpr double kDamageScale = 2;

class FrameDamageTest : public testing::Test {
public:
    void SetUp() override
    {
        window = std::make_shared<Window>(Rect(0, 0, 320, 568));
        window->setBackgroundColor(Color::white());
        panel = std::make_shared<View>(Rect(20, 100, 280, 200));
        panel->setBackgroundColor(Color(0.9, 0.95, 1));
        label = std::make_shared<Label>(Rect(10, 10, 120, 24));
        label->setText("01:05:03");
        badge = std::make_shared<View>(Rect(200, 40, 40, 40));
        badge->setBackgroundColor(Color(0.9, 0.2, 0.2));
        badge->layer().shadowOpacity = 0.5;
        panel->addSubview(label);
        panel->addSubview(badge);
        window->addSubview(panel);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }

    // The last frame with the changed part drawn over it.
    static ViewRenderer::Pixels drawnOver(ViewRenderer::Pixels last, const ViewRenderer::Pixels& part)
    {
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x)
                last.argb[std::size_t(part.y + y) * std::size_t(last.width) + std::size_t(part.x + x)]
                    = part.argb[std::size_t(y) * std::size_t(part.width) + std::size_t(x)];
        return last;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> panel, badge;
    std::shared_ptr<Label> label;
};

TEST_F(FrameDamageTest, ThePartDrawnAgainMakesTheWholeNewPicture)
{
    const struct {
        const char* what;
        std::function<void(FrameDamageTest&)> change;
        // The views the change may reach; the part is within their reach.
        std::function<Rect(FrameDamageTest&)> within;
    } cases[] = {
        {"a countdown's next second", [](FrameDamageTest& t) { t.label->setText("01:05:02"); },
            [](FrameDamageTest& t) { return t.label->convertRectToView(t.label->bounds(), nullptr); }},
        {"a view moved", [](FrameDamageTest& t) { t.badge->setFrame(Rect(150, 120, 40, 40)); },
            [](FrameDamageTest& t) { return t.panel->convertRectToView(t.panel->bounds(), nullptr); }},
        {"a shadowed view recoloured",
            [](FrameDamageTest& t) { t.badge->setBackgroundColor(Color(0.2, 0.6, 0.2)); },
            [](FrameDamageTest& t) { return t.badge->convertRectToView(t.badge->bounds(), nullptr); }},
        {"a view asking to be drawn again", [](FrameDamageTest& t) { t.label->setNeedsDisplay(); },
            [](FrameDamageTest& t) { return t.label->convertRectToView(t.label->bounds(), nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const FrameDamage::Frame before = FrameDamage::capture(*window);
        const ViewRenderer::Pixels last = ViewRenderer::renderPixels(*window, kDamageScale);
        const Rect reach = c.within(*this);
        c.change(*this);
        window->layoutIfNeeded();
        const std::optional<Rect> part = FrameDamage::changed(before, FrameDamage::capture(*window), *window);
        ASSERT_TRUE(part.has_value());
        ASSERT_FALSE(part->isEmpty());
        // Within what the changed views reach, with their shadows' and edges' spill.
        const Rect around = reach.united(c.within(*this)).insetBy(-16, -16);
        EXPECT_EQ(part->intersection(around), *part) << part->toString() << " past " << around.toString();
        EXPECT_LT(part->width() * part->height(), 320.0 * 568 / 4) << part->toString();
        const ViewRenderer::Pixels whole = ViewRenderer::renderPixels(*window, kDamageScale);
        const ViewRenderer::Pixels redrawn
            = drawnOver(last, ViewRenderer::renderWindowRegion(*window, *part, kDamageScale));
        EXPECT_TRUE(redrawn.argb == whole.argb) << "the part drawn again leaves an old pixel";
    }
}

TEST_F(FrameDamageTest, NothingChangedDrawsNothingAndOtherViewsDrawTheWholeWindow)
{
    const FrameDamage::Frame before = FrameDamage::capture(*window);
    const std::optional<Rect> none = FrameDamage::changed(before, FrameDamage::capture(*window), *window);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());
    // A view added or hidden changes which views show: the whole window.
    panel->addSubview(std::make_shared<View>(Rect(0, 0, 10, 10)));
    EXPECT_FALSE(FrameDamage::changed(before, FrameDamage::capture(*window), *window).has_value());
    SetUp();
    const FrameDamage::Frame shown = FrameDamage::capture(*window);
    panel->setHidden(true);
    EXPECT_FALSE(FrameDamage::changed(shown, FrameDamage::capture(*window), *window).has_value());

    // An alert drawn over the window, and gone again with no view changed: what
    // it covered is drawn again, the whole window.
    SetUp();
    auto alert = AlertView::show("", "网络不给力", "确认", {}, [](AlertView&, int) {});
    const FrameDamage::Frame underAlert = FrameDamage::capture(*window);
    alert->tapButton(0);
    ASSERT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_FALSE(FrameDamage::changed(underAlert, FrameDamage::capture(*window), *window).has_value());
}

} // namespace
