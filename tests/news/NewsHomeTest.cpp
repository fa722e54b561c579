// The news home: the first seeding, subscribing and unsubscribing kept in
// "subscribe_zixun" for the next home, the long press, the tiles' screens, and
// going back when presented or pushed.
#include "NewsScreenFixture.h"

#include "news/ZXListViewController.h"
#include "news/ZXMainViewController.h"
#include "platform/ui/ImageView.h"

#include <functional>
#include "news/ZXTileAddViewController.h"
#include "screenkit/ScreenRegistry.h"
#include "support/UiMotion.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;

namespace {

// Drives a real home on screen and compares two views of its tiles: the list it holds in memory
// and the one it has written to the user defaults. Both are reduced to captions, so one expected
// list can check either.
class NewsHomeTest : public NewsScreenTest {
protected:
    // A tile with an "Image" entry is the add tile and has no topic title, so it is written as
    // "+".
    static std::vector<std::string> captions(const std::vector<Json>& tiles)
    {
        std::vector<std::string> out;
        for (const auto& tile : tiles)
            out.push_back(tile.contains("Image") ? "+" : platform::jsonText(tile, "topic_title"));
        return out;
    }
    // Reads the defaults directly and not through the home, so it shows what the next home will
    // find. A missing or malformed entry gives an empty list.
    static std::vector<std::string> stored()
    {
        const Json list
            = platform::UserDefaults::standard().objectForKey(ZXMainViewController::kSubscriptionKey);
        return captions(list.is_array() ? std::vector<Json>(list.begin(), list.end()) : std::vector<Json>());
    }
    // Builds a new home on every call. A second call within a test stands for the next visit,
    // which has just the stored list to go by.
    UiDriver open()
    {
        home = std::make_shared<ZXMainViewController>();
        UiDriver ui = show(home);
        ui.finishAnimations();
        return ui;
    }

    std::shared_ptr<ZXMainViewController> home;
};

TEST_F(NewsHomeTest, TheFirstHomeSeedsTheDefaultTopicsAndAsksForTheTopicList)
{
    UiDriver ui = open();
    const std::vector<std::string> seeded = {"新闻资讯", "专家栏目", "每日推荐", "教师风采", "+"};
    EXPECT_EQ(captions(home->tileInfoes()), seeded);
    EXPECT_EQ(stored(), seeded) << "written at once";
    // The request goes out on its own after the tiles are shown, so it has to be waited for before
    // its form is read.
    ASSERT_TRUE(waitForRequests("/cms/client/gettopiclist", 1));
    EXPECT_EQ(news.lastRequest().form(),
        (platform::FormFields{
            {"keystring", ""}, {"site_id", "1002901"}, {"page_size", "25"}, {"page", "1"}}));
    EXPECT_TRUE(ui.shows("新闻资讯"));
    saveScreenshot("news-home.png");

    // A topic tile opens its list under its title.
    ASSERT_TRUE(ui.tapId("tile-1002926"));
    ui.finishAnimations();
    auto list = ui.topScreenAs<ZXListViewController>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->cid(), 1002926);
    EXPECT_EQ(ui.navigationTitle(), "专家栏目");
}

TEST_F(NewsHomeTest, ASubscriptionShowsBeforeTheAddTileAndOutlivesTheHome)
{
    UiDriver ui = open();
    // Each tile carries the delete button's picture, hidden: the home does not edit.
    size_t marks = 0;
    // Held in a std::function so that the lambda can call itself for the subviews, however deep
    // the picture lies.
    std::function<void(const platform::View&)> look = [&](const platform::View& view) {
        for (const auto& child : view.subviews()) {
            if (child->accessibilityIdentifier() == "tile-delete") {
                ++marks;
                EXPECT_TRUE(child->isHidden());
                EXPECT_EQ(child->frame().origin, platform::Point(5, 2));
                auto picture = std::dynamic_pointer_cast<platform::ImageView>(child);
                ASSERT_TRUE(picture);
                EXPECT_EQ(picture->image(), platform::Image::named("close_box"));
            }
            look(*child);
        }
    };
    look(*home->view());
    // One mark for each tile, the add tile included. Without this count the checks above would
    // also pass if no mark were found.
    EXPECT_EQ(marks, home->tileInfoes().size());
    ASSERT_TRUE(ui.tapId("tile-add"));
    ui.finishAnimations();
    auto add = ui.topScreenAs<ZXTileAddViewController>();
    ASSERT_TRUE(add);
    EXPECT_EQ(add->arrayList().size(), 12u);
    EXPECT_FALSE(ui.findById("subscribe-1002925")) << "a topic on the home has its check mark, no button";
    // Rows follow the order of the topics: row 0 is topic 1002921, subscribed below, and row 3 is
    // already on the home.
    auto row = [&](int index) {
        return add->tableView()->cellForRowAtIndexPath(platform::IndexPath{0, index});
    };
    EXPECT_EQ(row(3)->accessoryType(), platform::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(row(0)->accessoryType(), platform::TableViewCellAccessoryType::None);
    saveScreenshot("news-subscribe.png");

    ASSERT_TRUE(ui.tapId("subscribe-1002921"));
    EXPECT_FALSE(ui.findById("subscribe-1002921"));
    EXPECT_EQ(row(0)->accessoryType(), platform::TableViewCellAccessoryType::Checkmark);
    // The new topic goes in before the add tile, which stays last, and is stored without leaving
    // this screen.
    EXPECT_EQ(
        stored(), (std::vector<std::string>{"新闻资讯", "专家栏目", "每日推荐", "教师风采", "数学", "+"}));

    ASSERT_TRUE(tapBack(ui));
    ui.finishAnimations();
    EXPECT_TRUE(ui.shows("数学")) << "the home shows it when it comes back";
    // A new home reads the stored list.
    open();
    // The four default topics take places 0 to 3, so the new one is at 4.
    EXPECT_EQ(captions(home->tileInfoes())[4], "数学");
}

TEST_F(NewsHomeTest, ALongPressOffersToUnsubscribeExceptOnTheAddTile)
{
    UiDriver ui = open();
    UiMotion motion(ui);
    motion.longPress(*ui.findById("tile-1002926"), 1);
    ASSERT_EQ(ui.alerts().size(), 1u);
    EXPECT_EQ(ui.topAlert()->message(), "是否取消订阅专家栏目");
    ASSERT_TRUE(ui.answerAlert("取消"));
    ui.runPending();
    // Declining keeps all five tiles: four topics and the add tile.
    EXPECT_EQ(home->tileInfoes().size(), 5u);

    motion.longPress(*ui.findById("tile-1002926"), 1);
    ASSERT_TRUE(ui.answerAlert("确认"));
    ui.runPending();
    ui.finishAnimations();
    const std::vector<std::string> left = {"新闻资讯", "每日推荐", "教师风采", "+"};
    EXPECT_EQ(captions(home->tileInfoes()), left);
    EXPECT_EQ(stored(), left);
    EXPECT_FALSE(ui.shows("专家栏目"));

    // Every topic removed leaves the add tile alone, also for the next home.
    for (const char* id : {"tile-1002945", "tile-1002946", "tile-1002925"}) {
        // Lets the movement after the previous removal finish, so the press lands on the tile
        // where it comes to rest.
        ui.finishAnimations();
        motion.longPress(*ui.findById(id), 1);
        ASSERT_TRUE(ui.answerAlert("确认"));
        ui.runPending();
    }
    // The stored list still holds the add tile, so it is not empty, and the next home does not
    // take it for a first visit and seed the defaults again.
    EXPECT_EQ(stored(), (std::vector<std::string>{"+"}));
    ui.finishAnimations();
    motion.longPress(*ui.findById("tile-add"), 1);
    EXPECT_TRUE(ui.alerts().empty()) << "the add tile is never unsubscribed";
    open();
    EXPECT_EQ(captions(home->tileInfoes()), (std::vector<std::string>{"+"}));
}

TEST_F(NewsHomeTest, BackDismissesAPresentedHomeAndPopsAPushedOne)
{
    auto root = std::make_shared<platform::ViewController>();
    UiDriver ui = show(root);
    // The argument tells the home that it is presented. The pushed home below is made without
    // arguments.
    auto presented
        = ScreenRegistry::shared().make("ZXMainViewController", ScreenParams::of(NewsHomeArgs{true}));
    // The home is the first screen of its own navigation controller, so there is nothing to pop
    // and back has to dismiss the whole controller.
    root->presentViewController(std::make_shared<platform::NavigationController>(presented), false);
    ui.finishAnimations();
    ASSERT_TRUE(tapBack(ui));
    ui.finishAnimations();
    EXPECT_FALSE(navigation->presentedViewController());

    navigation->pushViewController(ScreenRegistry::shared().make("ZXMainViewController"), false);
    ui.finishAnimations();
    // The root and the home. Checked first so that the single screen left afterwards proves a pop.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    ASSERT_TRUE(tapBack(ui));
    ui.finishAnimations();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(NewsHomeTest, WoDeClosesAPresentedHomeAndTakesAPushedOneBackToItsTabsFirstScreen)
{
    auto root = std::make_shared<platform::ViewController>();
    UiDriver ui = show(root);
    auto presented
        = ScreenRegistry::shared().make("ZXMainViewController", ScreenParams::of(NewsHomeArgs{true}));
    root->presentViewController(std::make_shared<platform::NavigationController>(presented), false);
    ui.finishAnimations();
    ASSERT_TRUE(ui.tap("我的"));
    ui.finishAnimations();
    EXPECT_FALSE(navigation->presentedViewController());

    // Pushed deeper in a tab: back to the tab's first screen, which stays in view.
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    navigation->pushViewController(ScreenRegistry::shared().make("ZXMainViewController"), false);
    ui.finishAnimations();
    // Root, a plain screen and the home. With a screen in between, going back one step would end
    // on the plain one, so reaching the root proves a return all the way.
    ASSERT_EQ(navigation->viewControllers().size(), 3u);
    // Taken before the tap, to show that going back leaves the navigation view where it was and
    // does not slide it away.
    const platform::Rect shown = navigation->view()->frame();
    ASSERT_TRUE(ui.tapId("wode"));
    ui.finishAnimations();
    EXPECT_EQ(ui.topScreen(), root);
    EXPECT_EQ(navigation->view()->frame(), shown);
}

TEST_F(NewsHomeTest, TheSubscriptionsAddButtonSubscribesADefaultTileByItsTag)
{
    UiDriver ui = open();
    // Default tile 2, "专家栏目", subscribed once more by a button's tag.
    auto add = std::make_shared<ZXTileAddViewController>();
    add->setZxMainViewController(home);
    add->setArrayList(ZXMainViewController::allTableList());
    navigation->pushViewController(add, false);
    ui.finishAnimations();
    platform::Button sender;
    // Values below and beyond the valid tags, with 4 as the nearest one past the end; each must be
    // ignored without touching the list.
    for (int tag : {-1, 4, 99}) {
        sender.setTag(tag);
        add->tapAddButton(sender);
    }
    EXPECT_EQ(home->tileInfoes().size(), 5u) << "a tag past the default tiles adds nothing";
    // The tag counts in the default tiles' own order, not in the home's: "专家栏目" is at place 1 on
    // the home but has tag 2 here.
    sender.setTag(2);
    add->tapAddButton(sender);
    // The topic was on the home already, so this way of subscribing does not filter duplicates: it
    // now appears at places 1 and 4, and the add tile moves to 5.
    ASSERT_EQ(home->tileInfoes().size(), 6u);
    EXPECT_EQ(captions(home->tileInfoes())[4], "专家栏目");
    EXPECT_EQ(stored()[4], "专家栏目");
    add->tapReloadButton();
    EXPECT_EQ(home->tileInfoes().size(), 6u);
    // Returns true although the list stays as it was, so the result says nothing about a removal.
    EXPECT_TRUE(home->delTile(home->tileInfoes()[0]));
    EXPECT_EQ(home->tileInfoes().size(), 6u) << "delTile changes nothing";
}

} // namespace
