// Progress overlays, the one-second text toast, the bottom toast and the mask
// helpers, on the driven clock.
#include "support/UiDriver.h"

#include "core/PubllicMaskViewHelper.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "widgets/OverlayHudHelper.h"

#include <gtest/gtest.h>

using namespace hs;

using namespace platform;

namespace {

class OverlayTest : public ::testing::Test {
protected:
    // These three members depend on each other in this order: the window shows the screen, and the
    // driver takes the window. C++ initialises members as declared, so reordering them would break
    // the setup.
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<Window> window = UiDriver::showInWindow(screen);
    UiDriver driver{window};
    View& view() { return *screen->view(); }
};

} // namespace

TEST_F(OverlayTest, TextToastLastsOneSecondThenLeavesTheView)
{
    OverlayHudHelper::showMsg("发送成功", view());
    auto overlays = driver.overlays();
    ASSERT_EQ(overlays.size(), 1u);
    // This shared pointer keeps the overlay alive after it leaves the view, so its superview can
    // still be checked at the end.
    auto hud = overlays[0];
    EXPECT_EQ(hud->mode(), HudMode::Text);
    EXPECT_EQ(hud->labelText(), "发送成功");
    EXPECT_EQ(hud->margin(), 10);
    driver.layout();
    // The box sits 150 below the middle of the view. Its frame is read after a layout pass, which
    // places it.
    EXPECT_DOUBLE_EQ(hud->boxFrame().midY(), view().bounds().height() / 2 + 150);
    EXPECT_DOUBLE_EQ(hud->boxFrame().midX(), view().bounds().width() / 2);
    EXPECT_FALSE(hud->label()->isHidden());
    EXPECT_TRUE(hud->detailsLabel()->isHidden());

    // 0.99 is just inside the toast's second, and 0.99 + 0.02 = 1.01 just past it.
    driver.advance(0.99);
    EXPECT_TRUE(driver.showsOverlayText("发送成功"));
    driver.advance(0.02);
    EXPECT_FALSE(driver.showsOverlayText("发送成功")); // fading out
    driver.advance(ProgressHud::kFadeDuration);
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_TRUE(ProgressHud::allHUDsForView(view()).empty());
}

TEST_F(OverlayTest, TwoToastsInARowEachKeepTheirOwnSecond)
{
    OverlayHudHelper::showMsg("一", view());
    driver.advance(0.5);
    OverlayHudHelper::showMsg("", view()); // an empty message still shows an empty box
    auto overlays = driver.overlays();
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_EQ(overlays[1]->labelText(), ""); // the newer one lies over the older
    EXPECT_EQ(overlays[0]->boxFrame().midY(), overlays[1]->boxFrame().midY());
    // The clock is now at 1.1. The first toast ended at 1.0, while the second began at 0.5 and
    // runs to 1.5. At 1.6 both are gone, so the later toast neither shortened nor extended the
    // earlier one.
    driver.advance(0.6);
    ASSERT_EQ(driver.overlays().size(), 1u);
    EXPECT_EQ(driver.overlays()[0]->labelText(), "");
    driver.advance(0.5);
    EXPECT_TRUE(driver.overlays().empty());
}

TEST_F(OverlayTest, ToastGoesWithAViewThatLeavesTheWindow)
{
    auto panel = std::make_shared<View>(Rect(0, 0, 320, 400));
    view().addSubview(panel);
    OverlayHudHelper::showMsg("已删除", *panel);
    // A weak pointer, so the test does not itself keep the overlay alive. It has to expire once
    // the panel is released and the delayed hide has passed.
    std::weak_ptr<ProgressHud> hud = ProgressHud::HUDForView(*panel);
    panel->removeFromSuperview();
    EXPECT_TRUE(driver.overlays().empty());
    panel.reset();
    driver.advance(2); // the delayed hide finds nothing to do
    EXPECT_TRUE(hud.expired());
}

TEST_F(OverlayTest, OverlayWithSpinnerStaysUntilHidden)
{
    auto hud = ProgressHud::showHUDAddedTo(view(), true);
    hud->setLabelText("正在登录...");
    // No hide was scheduled, so even half a minute changes nothing.
    driver.advance(30);
    EXPECT_EQ(driver.overlayTexts(), std::vector<std::string>{"正在登录..."});
    EXPECT_EQ(hud->mode(), HudMode::Indeterminate);
    // The overlay covers the screen: nothing below it takes a tap.
    EXPECT_EQ(window->hitTest({160, 300}), hud.get());
    // The result tells whether there was an overlay to hide, so the same call returns false the
    // second time.
    EXPECT_TRUE(ProgressHud::hideHUDForView(view(), false));
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_FALSE(ProgressHud::hideHUDForView(view(), false));
}

TEST_F(OverlayTest, TipViewHidesAfterItsSecondsAndAtOnceForZero)
{
    PubllicMaskViewHelper::showTipViewWith("反馈已提交", view(), 2);
    auto hud = ProgressHud::HUDForView(view());
    ASSERT_TRUE(hud);
    // The tip uses the details label and leaves the main one empty, the reverse of showMsg, and it
    // sits at the middle with no offset.
    EXPECT_EQ(hud->detailsLabelText(), "反馈已提交");
    EXPECT_EQ(hud->labelText(), "");
    EXPECT_EQ(hud->margin(), 10);
    EXPECT_EQ(hud->yOffset(), 0);
    driver.advance(1.9);
    EXPECT_TRUE(driver.showsOverlayText("反馈已提交"));
    driver.advance(0.2);
    EXPECT_FALSE(driver.showsOverlayText("反馈已提交"));

    PubllicMaskViewHelper::showTipViewWith("立刻", view(), 0);
    // With zero seconds the text counts as hidden before the clock moves, but the overlay stays in
    // the view until its fade has run.
    EXPECT_FALSE(driver.showsOverlayText("立刻"));
    driver.advance(ProgressHud::kFadeDuration);
    EXPECT_TRUE(ProgressHud::allHUDsForView(view()).empty());
}

TEST_F(OverlayTest, MasksStackAndGoOnePerHideOrTouch)
{
    PubllicMaskViewHelper::showMaskViewIn("请稍候");
    PubllicMaskViewHelper::showMaskViewIn("请稍候");
    // Counts the window's direct subviews by tag; each comparison adds 0 or 1.
    auto masks = [&] {
        int n = 0;
        for (auto& s : window->subviews())
            n += s->tag() == PubllicMaskViewHelper::kMaskTag;
        return n;
    };
    EXPECT_EQ(masks(), 2);
    EXPECT_EQ(driver.findAll("请稍候").size(), 2u);
    auto caption = driver.find("请稍候");
    Rect f = caption->frame();
    // The caption starts 40 below the top of a centred block 40 high. In a window 480 high that is
    // 220 + 40 = 260.
    EXPECT_EQ(f, Rect(0, (window->bounds().height() - 40) / 2 + 40, 320, 30));
    PubllicMaskViewHelper::hideMaskView();
    EXPECT_EQ(masks(), 1);
    driver.tapAt({10, 10}); // a touch on the mask takes it away
    EXPECT_EQ(masks(), 0);
    PubllicMaskViewHelper::hideMaskView(); // none left: nothing happens
}

TEST_F(OverlayTest, ChatTipFadesFromHalfASecondAndIsGoneTwoSecondsLater)
{
    // This overload takes numbers instead of a view; the 200 comes back as the tip's vertical
    // middle.
    PubllicMaskViewHelper::showTipViewWith("对方正在输入", 200, 10);
    auto label = driver.find("对方正在输入");
    ASSERT_TRUE(label);
    View* tip = label->superview();
    EXPECT_DOUBLE_EQ(tip->frame().midY(), 200);
    EXPECT_DOUBLE_EQ(tip->frame().midX(), 160);
    EXPECT_EQ(tip->frame().height(), 20);
    driver.advance(0.4);
    EXPECT_TRUE(driver.shows("对方正在输入"));
    driver.advance(0.2); // fading: transparent at once, removed when the fade ends
    EXPECT_FALSE(driver.shows("对方正在输入"));
    // The text no longer counts as shown, but the tip is still in the window until its fade ends.
    EXPECT_EQ(tip->window(), window.get());
    driver.advance(2.0);
    EXPECT_EQ(label->window(), nullptr);
}

TEST_F(OverlayTest, BottomToastShowsForItsDuration)
{
    auto toast = Toast::show("没有更多数据了", view(), 2);
    driver.layout();
    EXPECT_EQ(toast->frame().maxY(), view().bounds().height() - Toast::kEdgeDistance);
    EXPECT_TRUE(driver.showsOverlayText("没有更多数据了"));
    EXPECT_TRUE(driver.shows("没有更多数据了")); // toasts take no touches but show their text
    // Just past the two seconds the text is gone, while the toast itself stays in the view for the
    // length of the fade.
    driver.advance(2.01);
    EXPECT_FALSE(driver.showsOverlayText("没有更多数据了"));
    driver.advance(Toast::kFadeDuration);
    EXPECT_EQ(toast->superview(), nullptr);
}
