// The navigation-bar button builders, tried on a bar on screen.
#include "ShellFixture.h"

#include "core/NavButtonContainer.h"
#include "core/ViewUtil.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

using namespace hs;

using namespace platform;

namespace {

class NavBarButtonsTest : public ShellTest {
protected:
    void TearDown() override
    {
        ViewUtil::setSystemVersion("7.1");
        ShellTest::TearDown();
    }

    // A screen in a navigation stack whose right-hand button is `item`.
    std::shared_ptr<Window> showWithRightItem(const std::shared_ptr<BarButtonItem>& item)
    {
        auto screen = std::make_shared<ViewController>();
        screen->setTitle("发送");
        screen->navigationItem().setRightBarButtonItem(item);
        show(screen);
        return window;
    }
};

TEST_F(NavBarButtonsTest, WrappedButtonIsShiftedTowardsTheEdgeAndTouchableThere)
{
    int taps = 0;
    auto item = ViewUtil::rightBarButtonItemWithTitle(
        "发送", [&](Control&) { ++taps; }, Rect(0, 0, 50, 30));
    auto container = std::dynamic_pointer_cast<NavButtonContainer>(item->customView());
    ASSERT_TRUE(container);
    EXPECT_EQ(container->rightMargin, 15);
    EXPECT_EQ(container->leftMargin, 0);
    auto button = std::dynamic_pointer_cast<Button>(container->subviews().at(0));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "发送");
    EXPECT_EQ(button->currentBackgroundImage()->name(), "top_button_right_selector");
    EXPECT_EQ(button->titleLabel()->font().pointSize(), 16);

    auto window = showWithRightItem(item);
    UiDriver ui(window);
    Rect frame = container->convertRectToView(container->bounds(), nullptr);
    Rect shown = button->convertRectToView(button->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(shown.x(), frame.x() + 15);

    // Up to 15 points right of the container's bounds still reaches the button.
    ui.tapAt(Point{frame.maxX() + 14, frame.midY()});
    EXPECT_EQ(taps, 1);
    ui.tapAt(Point{frame.x() + 2, frame.midY()}); // the touch area, but no button there
    EXPECT_EQ(taps, 1);
    ui.tapAt(Point{frame.maxX() + 16, frame.midY()});
    EXPECT_EQ(taps, 1);
}

TEST_F(NavBarButtonsTest, AButtonPlacedRightOfItsContainerStaysOnA320PointScreen)
{
    // The "···" of the message boxes: frame (5, 2, 52, 30), shown nearer the edge.
    auto item = ViewUtil::rightBarButtonItemWithTitle2(
        "", [](Control&) {}, Rect(5, 2, 52, 30), 2);
    auto window = showWithRightItem(item);
    auto button = item->customView()->subviews().at(0);
    const Rect shown = button->convertRectToView(button->bounds(), nullptr);
    EXPECT_LE(shown.maxX(), window->bounds().width());
    EXPECT_EQ(shown.width(), 52);
}

TEST_F(NavBarButtonsTest, BelowVersionSevenTheButtonItselfIsTheItem)
{
    ViewUtil::setSystemVersion("6.1.3");
    auto item = ViewUtil::rightBarButtonItemWithTitle(
        "发送", [](Control&) {}, Rect(0, 0, 50, 30));
    EXPECT_TRUE(std::dynamic_pointer_cast<Button>(item->customView()));
}

TEST_F(NavBarButtonsTest, TitleTypesPickTheirPictures)
{
    struct Case {
        int type;
        const char* image;
        const char* background;
    } cases[] = {
        {2, "newsms_more", "top_button_right_selector"},
        {1, "newsms_writemessage", "top_button_right_selector"},
        {0, "", "newsms_send"},
        {7, "", "top_button_right_selector"},
    };
    for (const auto& c : cases) {
        auto item = ViewUtil::rightBarButtonItemWithTitle2(
            "写信", [](Control&) {}, Rect(0, 0, 44, 30), c.type);
        auto button = std::dynamic_pointer_cast<Button>(item->customView()->subviews().at(0));
        ASSERT_TRUE(button) << c.type;
        EXPECT_EQ(button->tag(), 10011) << c.type;
        EXPECT_EQ(button->currentImage() ? button->currentImage()->name() : "", c.image) << c.type;
        EXPECT_EQ(button->currentBackgroundImage()->name(), c.background) << c.type;
    }
}

class Target : public ViewController {
public:
    int backs = 0;
    void goBack() { ++backs; }
};

TEST_F(NavBarButtonsTest, BackButtonCallsItsTargetWhileTheTargetLives)
{
    auto target = std::make_shared<Target>();
    auto item = ViewUtil::backButtonItemWithTarget(target.get(), &Target::goBack);
    auto button = std::dynamic_pointer_cast<Button>(item->customView());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), Rect(0, 0, 25, 25));
    EXPECT_EQ(button->currentImage()->name(), "title_btn_back");
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(target->backs, 1);
    target.reset();
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside); // no target, no crash
}

TEST_F(NavBarButtonsTest, SystemMajorVersionIsTheNumberBeforeTheFirstDot)
{
    EXPECT_EQ(SystemMajorVersion(), 7);
    ViewUtil::setSystemVersion("9.3.2");
    EXPECT_EQ(SystemMajorVersion(), 7); // computed once for the process
}

} // namespace
