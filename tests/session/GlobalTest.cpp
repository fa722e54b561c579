#include "SessionFixture.h"

#include "core/Global.h"

using namespace hs;

namespace {

class GlobalTest : public SessionTest { };

TEST_F(GlobalTest, OnlyTheSelectedSkinRowSurvivesARelaunch)
{
    Global& global = Global::shareInstance();
    global.notice_count = "3";
    global.czbs_count = 2;
    global.userHeadImageStr = "http://host/head.jpg";
    global.setMySelectedIndexPathrow(4);
    EXPECT_EQ(global.mySelectedIndexPathrow(), 4);

    relaunchStores();
    Global relaunched;
    relaunched.loadData();
    EXPECT_EQ(relaunched.mySelectedIndexPathrow(), 4);
    EXPECT_EQ(platform::UserDefaults::standard().objectForKey("selectIndexPathRow"), 4);
    EXPECT_EQ(relaunched.notice_count, "");
    EXPECT_EQ(relaunched.czbs_count, 0);
    EXPECT_EQ(relaunched.userHeadImageStr, "");
    EXPECT_FALSE(relaunched.userHeadImage.has_value());
}

TEST_F(GlobalTest, AFreshInstallSelectsTheFirstSkinRow)
{
    Global fresh;
    fresh.loadData();
    EXPECT_EQ(fresh.mySelectedIndexPathrow(), 0);
}

} // namespace
