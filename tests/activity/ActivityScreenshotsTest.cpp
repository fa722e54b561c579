// Pictures of the daily lucky draw on the activities tab, written into the
// build's screenshots folder to be checked by eye: the box, a prize, no prize.
#include "activity/HuoDongHomeVC.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/BuildPaths.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/draw/BaoXiangView.h"
#include "widgets/draw/MoJinInfoView.h"

#include <filesystem>

using namespace hs;
using platform::Json;

namespace {

class ActivityScreenshotsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("KEY_NOW_TEL", "13900000011");
        defaults.setString("user_id", "3001");
        LoginerUtil::setSecret("accessToken_net", "net-token");
        userCenter.on("isMojinEnd", Json{{"ret", 1}});
        userCenter.on("getMojinMenu", Json{{"ret", 1}, {"msg", "101,1,2"}});
    }
    void TearDown() override { LoginerUtil::setSecret("accessToken_net", std::nullopt); }

    void shoot(const std::string& name)
    {
        const std::filesystem::path folder = testsupport::screenshotDirectory();
        const std::string path = (folder / name).string();
        ui().layout();
        ASSERT_TRUE(platform::ViewRenderer::writePNG(*window, path, 2)) << path;
        auto image = platform::Image::fromFile(path);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), 640);
    }

    // The activities tab with its box shown, then one draw.
    std::shared_ptr<HuoDongHomeVC> drawOnTheTab(const Json& drawReply, const Json& leftReply)
    {
        userCenter.on("mojinChoujiang", drawReply);
        userCenter.on("mojinChoujiang2", leftReply);
        auto tab = std::make_shared<HuoDongHomeVC>();
        show(tab);
        const auto& hook = tab->dailyDraw();
        EXPECT_TRUE(MainLoopWait::until([&] { return !hook->isAsking(); }));
        EXPECT_FALSE(hook->BaoXiang->isHidden());
        return tab;
    }
};

} // namespace

TEST_F(ActivityScreenshotsTest, TheBoxAndThePrizeOverlay)
{
    auto tab = drawOnTheTab(Json{{"ret", 1}, {"msg", "5元星桥礼券"}},
        Json{{"ret", 1}, {"msg", "5元星桥礼券"}, {"todayTimes", 2}});
    shoot("activity-01-box.png");
    const auto& hook = tab->dailyDraw();
    ASSERT_TRUE(ui().tap(*hook->BaoXiang));
    ASSERT_TRUE(MainLoopWait::until([&] { return !hook->isDrawing(); }));
    ASSERT_TRUE(hook->fenderView);
    shoot("activity-02-prize.png");
}

TEST_F(ActivityScreenshotsTest, TheNoPrizeOverlay)
{
    auto tab
        = drawOnTheTab(Json{{"ret", 0}, {"msg", "很遗憾，没有中奖"}}, Json{{"ret", 1}, {"todayTimes", 1}});
    const auto& hook = tab->dailyDraw();
    ASSERT_TRUE(ui().tap(*hook->BaoXiang));
    ASSERT_TRUE(MainLoopWait::until([&] { return !hook->isDrawing(); }));
    ASSERT_TRUE(hook->fenderView);
    shoot("activity-03-no-prize.png");
}
