// The learning garden: its sections by user type, the resource kinds it hands
// to the type page, the downloads folder without its root rows, the child's
// track for parents, and the growth helper's sign-on address.
#include "DownloadTestSupport.h"

#include "clients/resources/DownloadFolder.h"
#include "core/ServerConfig.h"
#include "resources/FolderViewController.h"
#include "resources/GrowthHelperViewController.h"
#include "resources/LearnOnlineViewController.h"
#include "resources/ResoureMainViewController.h"
#include "resources/gameWebViewController.h"
#include "screenkit/PlaceholderScreen.h"
#include "screenkit/ScreenRegistry.h"
#include "support/ScreenTest.h"
#include "widgets/DailyDrawHook.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebView.h"

#include <algorithm>

using namespace hs;

namespace {

// Signs a user in first, because the downloads row opens that user's folder and the test
// dereferences its path.
class LearningGardenTest : public ScreenTest {
protected:
    LearningGardenTest() { setLoginName("parent01"); }

    UiDriver open(const char* userType)
    {
        // The type is stored before the screen is made, so a new screen is built for each user
        // type and never sees the previous one.
        platform::UserDefaults::standard().setObject("type", userType);
        screen = std::make_shared<LearnOnlineViewController>();
        UiDriver ui = show(screen);
        ui.finishAnimations();
        return ui;
    }
    void tapRow(UiDriver& ui, int section, int row)
    {
        // Calls the table's delegate method directly, so the row need not be scrolled into view.
        // Animations are finished to let the caller read the top screen at once.
        screen->didSelectRowAtIndexPath(*screen->tableView(), platform::IndexPath{section, row});
        ui.finishAnimations();
    }

    std::shared_ptr<LearnOnlineViewController> screen;
};

} // namespace

TEST_F(LearningGardenTest, TeachersSeeFiveEntriesAndParentsAlsoTheTrack)
{
    struct Case {
        const char* type;
        int sections;
        bool track;
    };
    // Type "3" is the parent, with a third section for the track. An empty type gets the same two
    // sections as a teacher's "1", so an unknown user is not shown the track.
    for (const Case& c : {Case{"1", 2, false}, Case{"3", 3, true}, Case{"", 2, false}}) {
        SCOPED_TRACE(c.type);
        UiDriver ui = open(c.type);
        auto& table = *screen->tableView();
        EXPECT_EQ(screen->numberOfSectionsInTableView(table), c.sections);
        EXPECT_EQ(screen->numberOfRowsInSection(table, 0), 4);
        EXPECT_EQ(screen->numberOfRowsInSection(table, 1), 1);
        EXPECT_EQ(ui.navigationTitle(), "学习园地");
        for (const char* name : {"名校题库", "每周一练", "一天一练", "自主学习", "已下载"})
            EXPECT_TRUE(ui.showing(name)) << name;
        EXPECT_EQ(ui.showing("轨迹"), c.track);
        EXPECT_EQ(screen->dailyDraw()->pageCode(), LearnOnlineViewController::kDrawPageCode);
        if (c.track)
            saveScreenshot("learning-garden-parent.png");
    }
    // The page's background pattern starts again below its first 480 points
    // with no lighter strip: its first row and its last are one colour.
    auto background = platform::Image::named("app_page_bg");
    ASSERT_TRUE(background && background->hasPixels());
    const auto& rgba = background->rgba();
    // Each pixel takes 4 bytes, so the last row starts at (height - 1) * width * 4: an image 10
    // wide and 480 high would give 479 * 10 * 4 = 19160. The leftmost pixel there is compared with
    // the leftmost of the first row. The check for pixels above comes first because a height of 0
    // would wrap round in this unsigned sum.
    const std::size_t lastRow
        = std::size_t(background->pixelHeight() - 1) * std::size_t(background->pixelWidth()) * 4;
    EXPECT_TRUE(std::equal(rgba.begin(), rgba.begin() + 4, rgba.begin() + std::ptrdiff_t(lastRow)));
}

TEST_F(LearningGardenTest, EachRowOpensItsScreen)
{
    std::string opened;
    // Registers a stub under the track screen's name, so the last tap shows which name the garden
    // asks for without needing the real screen.
    ScreenRegistry::shared().add("LocationViewController", [&](const ScreenParams&) {
        opened = "LocationViewController";
        return std::make_shared<PlaceholderScreen>("轨迹");
    });
    UiDriver ui = open("3");
    for (int row = 0; row < 4; ++row) {
        tapRow(ui, 0, row);
        // The kinds count from 1 while rows count from 0, so rows 0 to 3 store "1" to "4". The
        // value is stored as text for the type page.
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("studyres_type"), std::to_string(row + 1));
        EXPECT_TRUE(ui.topScreenAs<ResoureMainViewController>());
        // Back to the garden before the next tap, so that each screen is checked from the same
        // starting point.
        navigation->popToRootViewController(false);
    }
    EXPECT_EQ(ui.navigationTitle(), "学习园地");

    tapRow(ui, 1, 0);
    auto folder = ui.topScreenAs<FolderViewController>();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->basePath(), *DownloadFolder::userFolder());
    EXPECT_FALSE(ui.showing("/..")) << "the downloads open without the root rows";
    navigation->popToRootViewController(false);

    // Section 2 is there only because the garden was opened as type "3".
    tapRow(ui, 2, 0);
    EXPECT_EQ(opened, "LocationViewController");
}

TEST_F(LearningGardenTest, TheGrowthHelperSignsOnWithEscapedValues)
{
    const std::string base = ServerConfig::url(ServerConfig::kPartnerBaseURL, "/wap/yunling/sso.do");
    struct Case {
        const char* openId;
        const char* token;
        std::string query;
    };
    // Values are percent-encoded one by one before they are joined. Left raw, the "&" of "t&k#1"
    // would start a new parameter and its "#" would cut off the rest as a fragment. A space
    // becomes %20, and each Chinese character gives three escaped UTF-8 bytes. The function takes
    // the open id first, although the token leads in the address.
    const Case cases[] = {
        {"o1", "t1", "?grant_type=receive_login&&access_token=t1&open_id=o1"},
        {"o+/=", "a+b/c=", "?grant_type=receive_login&&access_token=a%2Bb%2Fc%3D&open_id=o%2B%2F%3D"},
        {"开放 id", "t&k#1",
            "?grant_type=receive_login&&access_token=t%26k%231&open_id=%E5%BC%80%E6%94%BE%20id"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrowthHelperViewController::signOnAddress(c.openId, c.token), base + c.query) << c.token;

    // The same address must reach the web view when the screen itself builds it from its two
    // values.
    auto growth = std::make_shared<GrowthHelperViewController>("o+1", "t/1");
    show(growth);
    EXPECT_EQ(growth->webView()->request().url,
        base + "?grant_type=receive_login&&access_token=t%2F1&open_id=o%2B1");
    EXPECT_EQ(growth->dailyDraw()->pageCode(), GrowthHelperViewController::kDrawPageCode);
}

TEST_F(LearningGardenTest, TheMemberCentreLoadsWithoutSignOnAndItsBackButtonDismissesIt)
{
    auto root = std::make_shared<platform::ViewController>();
    UiDriver ui = show(root);
    auto page = std::dynamic_pointer_cast<gameWebViewController>(
        ScreenRegistry::shared().make("gameWebViewController"));
    ASSERT_TRUE(page);
    // Presented in a navigation controller of its own, which gives the page a bar for its title
    // and back button and gives that button something to dismiss.
    root->presentViewController(std::make_shared<platform::NavigationController>(page), false);
    ui.finishAnimations();
    EXPECT_EQ(ui.navigationTitle(), "成长帮手");
    EXPECT_EQ(page->view()->backgroundColor(), platform::Color::rgb255(231, 231, 231));
    ASSERT_TRUE(page->webView());
    // The whole address is compared, so a token or open id slipping into it would fail here.
    EXPECT_EQ(page->webView()->request().url,
        ServerConfig::url(ServerConfig::kPartnerBaseURL, "/wap/h6/member/index.do") + "?action=index");
    EXPECT_EQ(page->webView()->frame(), page->view()->bounds());

    ASSERT_TRUE(ui.tapId("back"));
    ui.finishAnimations();
    // The page is the first on its stack, so there is nothing to pop to; the screen that presented
    // it has to be on top again.
    EXPECT_EQ(ui.topScreen(), root);
}
