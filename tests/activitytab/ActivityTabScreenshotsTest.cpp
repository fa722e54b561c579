// Pictures of the activities tab and the pages it opens, written into the
// build's screenshots folder to be checked by eye. Each shows its texts, and the
// layout check finds nothing wrong with it.
#include "ActivityTabFixture.h"

#include "activity/GonggaoDetailVC.h"
#include "activity/HuoDongDetailVC.h"
#include "activity/HuoDongHomeVC.h"
#include "activity/MineVC.h"
#include "activity/MoreHuodongVC.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/WebView.h"
#include "support/LayoutHolds.h"
#include "support/MainLoopWait.h"

#include <initializer_list>
#include <string>

using namespace hs;
using platform::Json;

namespace {

class ActivityTabScreenshotsTest : public ActivityTabFixture {
protected:
    // The page of a web view shows each of `texts`.
    static void expectPageShows(const platform::WebView& web, std::initializer_list<const char*> texts)
    {
        // The page must have arrived: callers first wait until page() is not null. The text is
        // compared without markup, so a phrase is found even where a tag splits it in the source.
        const std::string page = web.page()->text();
        for (const char* text : texts)
            EXPECT_NE(page.find(text), std::string::npos) << text << " in " << page;
    }
};

} // namespace

TEST_F(ActivityTabScreenshotsTest, TheTabTopAndItsNotices)
{
    // Replaces SetUp's numbered notices with readable ones for the picture. Their contents carry
    // an entity, a line break tag and plain paragraphs.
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
    // Set before the tab is shown, because the count is read when the tab's request reaches the
    // news server.
    offers = 3;
    auto tab = std::make_shared<HuoDongHomeVC>();
    show(tab);
    // Notices, posters and offers come by separate requests, so all three are waited for. The two
    // posters are SetUp's. The label is tested before its text is read, as it may not be there
    // yet.
    ASSERT_TRUE(MainLoopWait::until([&] {
        return tab->noticeArray.size() == 3 && tab->actposterArray.size() == 2 && tab->offersLabel
            && tab->offersLabel->text() == "3";
    }));
    // Lets the work queued by the replies run before the picture is taken.
    ui().runPending();
    saveScreenshot("activitytab-01-top.png");
    EXPECT_EQ(ui().navigationTitle(), "活动");
    for (const char* text : {"抢票", "互动", "上传", "投票", "精彩瞬间", "我", "活动公告", "更多"})
        EXPECT_TRUE(ui().shows(text)) << text;
    EXPECT_TRUE(layoutHolds(*window));
    // The content height less the visible height is the offset at which the page's last line meets
    // the bottom edge, which brings the notices into the second picture.
    tab->scrollView->setContentOffset(
        {0, tab->scrollView->contentSize().height - tab->scrollView->bounds().height()});
    saveScreenshot("activitytab-02-notices.png");
    // The third notice's content is expected without its paragraph tags, and its time as the date
    // alone.
    for (const char* text :
        {"亲子阅读节开幕", "作品征集开始", "绘本剧场开抢", "绘本剧场门票今天上午十点开抢。", "2026-07-03"})
        EXPECT_TRUE(ui().shows(text)) << text;
    EXPECT_TRUE(layoutHolds(*window));
}

TEST_F(ActivityTabScreenshotsTest, TheNoticesListAndANotice)
{
    // Six notices make the last one "公告6", dated 2026-07-06, which is the date looked for below.
    terminal.on("getnotices", noticesReply(6));
    auto list = std::make_shared<MoreHuodongVC>();
    show(list);
    ASSERT_TRUE(MainLoopWait::until([&] { return list->noticeArray.size() == 6; }));
    saveScreenshot("activitytab-03-more.png");
    EXPECT_EQ(ui().navigationTitle(), "更多");
    for (const char* text : {"公告1", "内容1", "公告6", "内容6", "2026-07-06"})
        EXPECT_TRUE(ui().shows(text)) << text;
    EXPECT_TRUE(layoutHolds(*window));

    // The detail reply carries one notice under "msgobject", where the list replies carry an array
    // under "msglist". It has to be in place before the detail page is shown.
    terminal.on("getnoticedetail",
        Json{{"result", "1"}, {"desc", ""},
            {"msgobject",
                {{"notice_title", "亲子阅读节开幕"},
                    {"notice_content", "<p>亲子阅读节本周六开幕,<b>欢迎</b>参加。</p>"}, {"notice_img", ""},
                    {"notice_time", "2026-07-01 09:00:00"}}}});
    auto detail = std::make_shared<GonggaoDetailVC>("1");
    show(detail);
    // A page exists only after the notice has come and the web view has rendered it, so this one
    // wait covers both steps.
    ASSERT_TRUE(MainLoopWait::until([&] { return detail->webView->page() != nullptr; }));
    saveScreenshot("activitytab-04-notice.png");
    EXPECT_EQ(ui().navigationTitle(), "公告详情");
    expectPageShows(*detail->webView, {"亲子阅读节开幕", "2026-07-01 09:00:00", "亲子阅读节本周六开幕"});
    EXPECT_TRUE(layoutHolds(*window));
}

TEST_F(ActivityTabScreenshotsTest, APosterAndThePersonalMenu)
{
    // The poster's title, period and details are handed over in the constructor, so no reply is
    // scripted for this page.
    auto poster = std::make_shared<HuoDongDetailVC>(
        "亲子阅读节", "2026-07-01至2026-07-08", "<p>和孩子一起看<b>绘本剧</b>,地点:杭州少年儿童图书馆。</p>");
    show(poster);
    // Rendering still takes time although the content is at hand; the picture and the text check
    // both need the finished page.
    ASSERT_TRUE(MainLoopWait::until([&] { return poster->webView->page() != nullptr; }));
    saveScreenshot("activitytab-05-poster.png");
    EXPECT_EQ(ui().navigationTitle(), "活动详情");
    // The source has a bold tag inside "看绘本剧"; finding the phrase whole shows that the markup was
    // rendered and not printed.
    expectPageShows(*poster->webView,
        {"亲子阅读节", "2026-07-01至2026-07-08", "和孩子一起看绘本剧", "杭州少年儿童图书馆"});
    EXPECT_TRUE(layoutHolds(*window));

    // The menu's rows are fixed, so the picture is taken without waiting for a reply.
    show(std::make_shared<MineVC>());
    saveScreenshot("activitytab-06-mine.png");
    EXPECT_EQ(ui().navigationTitle(), "我");
    for (const char* text : {"我抢到的票", "我的上传", "我的投票"})
        EXPECT_TRUE(ui().shows(text)) << text;
    EXPECT_TRUE(layoutHolds(*window));
}
