// Pictures of the activities tab and the pages it opens, written into the
// build's screenshots folder to be checked by eye.
#include "ActivityTabFixture.h"

#include "activity/GonggaoDetailVC.h"
#include "activity/HuoDongDetailVC.h"
#include "activity/HuoDongHomeVC.h"
#include "activity/MineVC.h"
#include "activity/MoreHuodongVC.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/web/WebView.h"
#include "support/MainLoopWait.h"

using namespace hs;
using platform::Json;

namespace {

class ActivityTabScreenshotsTest : public ActivityTabFixture {
protected:
};

} // namespace

TEST_F(ActivityTabScreenshotsTest, TheTabTopAndItsNotices)
{
    terminal.on("getnotices",
        Json{{"result", "1"}, {"desc", ""},
            {"msglist",
                {{{"notice_id", "1"}, {"notice_title", "亲子阅读节开幕"},
                     {"notice_content", "<p>亲子阅读节本周六开幕,&nbsp;欢迎参加。</p>"}, {"notice_img", ""},
                     {"notice_time", "2026-07-01 09:00:00"}},
                    {{"notice_id", "2"}, {"notice_title", "作品征集开始"},
                        {"notice_content", "<p>读后感、绘画、书法<br />作品征集中。</p>"}, {"notice_img", ""},
                        {"notice_time", "2026-07-02 09:00:00"}},
                    {{"notice_id", "3"}, {"notice_title", "绘本剧场开抢"},
                        {"notice_content", "<p>绘本剧场门票今天上午十点开抢。</p>"}, {"notice_img", ""},
                        {"notice_time", "2026-07-03 09:00:00"}}}}});
    offers = 3;
    auto tab = std::make_shared<HuoDongHomeVC>();
    show(tab);
    ASSERT_TRUE(MainLoopWait::until([&] {
        return tab->noticeArray.size() == 3 && tab->actposterArray.size() == 2 && tab->offersLabel
            && tab->offersLabel->text() == "3";
    }));
    ui().runPending();
    saveScreenshot("activitytab-01-top.png");
    tab->scrollView->setContentOffset(
        {0, tab->scrollView->contentSize().height - tab->scrollView->bounds().height()});
    saveScreenshot("activitytab-02-notices.png");
}

TEST_F(ActivityTabScreenshotsTest, TheNoticesListAndANotice)
{
    terminal.on("getnotices", noticesReply(6));
    auto list = std::make_shared<MoreHuodongVC>();
    show(list);
    ASSERT_TRUE(MainLoopWait::until([&] { return list->noticeArray.size() == 6; }));
    saveScreenshot("activitytab-03-more.png");

    terminal.on("getnoticedetail",
        Json{{"result", "1"}, {"desc", ""},
            {"msgobject",
                {{"notice_title", "亲子阅读节开幕"},
                    {"notice_content", "<p>亲子阅读节本周六开幕,<b>欢迎</b>参加。</p>"}, {"notice_img", ""},
                    {"notice_time", "2026-07-01 09:00:00"}}}});
    auto detail = std::make_shared<GonggaoDetailVC>("1");
    show(detail);
    ASSERT_TRUE(MainLoopWait::until([&] { return detail->webView->page() != nullptr; }));
    saveScreenshot("activitytab-04-notice.png");
}

TEST_F(ActivityTabScreenshotsTest, APosterAndThePersonalMenu)
{
    auto poster = std::make_shared<HuoDongDetailVC>(
        "亲子阅读节", "2026-07-01至2026-07-08", "<p>和孩子一起看<b>绘本剧</b>,地点:杭州少年儿童图书馆。</p>");
    show(poster);
    ASSERT_TRUE(MainLoopWait::until([&] { return poster->webView->page() != nullptr; }));
    saveScreenshot("activitytab-05-poster.png");

    show(std::make_shared<MineVC>());
    saveScreenshot("activitytab-06-mine.png");
}
