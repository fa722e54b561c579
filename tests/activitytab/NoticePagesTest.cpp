// The pages the tab opens: the notices list, a notice's row, a notice in full,
// a poster's detail and the activity page.
#include "ActivityTabFixture.h"

#include "activity/GonggaoDetailVC.h"
#include "activity/HuoDongCell.h"
#include "activity/HuoDongDetailVC.h"
#include "activity/MoreHuodongVC.h"
#include "clients/activity/NoticesInfo_sq.h"
#include "activity/rewardHuoDongVC.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/web/WebView.h"
#include "support/MainLoopWait.h"
#include "support/UiMotion.h"

using namespace hs;
using platform::Json;

namespace {

class NoticePagesTest : public ActivityTabFixture { };

// Builds the notice through fromDict, the way a server's entry is read, so the row tests cover the
// parsing too.
NoticesInfo_sq noticePagesNotice(const std::string& content, const std::string& time = "")
{
    return NoticesInfo_sq::fromDict(Json{
        {"notice_id", "1"}, {"notice_title", "标题"}, {"notice_content", content}, {"notice_time", time}});
}

} // namespace

TEST_F(NoticePagesTest, TheListShowsTheFirst25NoticesAndAPullAsksForThemAgain)
{
    // The server holds 30 notices of type "2" and answers the page asked for.
    terminal.on("getnotices", [](const testsupport::ServiceCommand& command) {
        // Answers with the smaller of the size asked for and 30, so the 25 rows below come from
        // the list's own page_size; a request for 40 would have brought 30.
        const int size = std::stoi(command.fields.at("page_size"));
        return testsupport::LoopbackReply::json(noticesReply(std::min(size, 30)));
    });
    auto list = std::make_shared<MoreHuodongVC>();
    UiDriver ui = show(list);
    EXPECT_EQ(ui.navigationTitle(), "更多");
    ASSERT_TRUE(MainLoopWait::until([&] { return list->noticeArray.size() == 25; }));
    EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 25);
    const auto first = terminal.lastCommand();
    EXPECT_EQ(first.fields.at("type"), "2");
    EXPECT_EQ(first.fields.at("page"), "0");
    EXPECT_EQ(first.fields.at("page_size"), "25");

    UiMotion finger(ui);
    // Drags the table 120 down from its top, which is the pull that reloads it.
    finger.drag(*list->tableView, 0, 120);
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("getnotices").size() == 2; }));
    // Still page "0": the pull starts over and does not ask for the next 25.
    EXPECT_EQ(terminal.lastCommand().fields.at("page"), "0");
}

TEST_F(NoticePagesTest, AnEmptyListAlertsAndKeepsTheRowsShown)
{
    terminal.on("getnotices", noticesReply(2));
    auto list = std::make_shared<MoreHuodongVC>();
    UiDriver ui = show(list);
    ASSERT_TRUE(MainLoopWait::until([&] { return list->noticeArray.size() == 2; }));
    EXPECT_TRUE(ui.alerts().empty());

    terminal.on("getnotices", noticesReply(0, "2"));
    // Starts the reload directly, without the finger movement of the previous test.
    list->headerRereshing();
    ASSERT_TRUE(MainLoopWait::until([&] { return !ui.alerts().empty(); }));
    EXPECT_EQ(ui.topAlert()->message(), "暂无数据！");
    ui.answerAlert("确认");
    // The rows stay, whereas the tab's own table is emptied by the same reply.
    EXPECT_TRUE(ui.showing("公告2"));
}

TEST_F(NoticePagesTest, ARowShowsTheFirstParagraphAsTextAndTheDate)
{
    struct Case {
        const char* content;
        const char* detail;
    };
    // The line is what stands between the first opening paragraph tag and its closing one, with
    // inner tags and "&nbsp;" dropped and no space left in their place. Text before the paragraph
    // is left out. Where there is no such pair, or the closing tag comes first, the whole content
    // is shown as it is, tags included.
    const Case cases[] = {
        {"<p>周六&nbsp;上午<br />开幕</p><p>第二段</p>", "周六上午开幕"},
        {"前言<p>正文</p>", "正文"},
        {"没有段落的通知", "没有段落的通知"},
        {"<p>没有结尾", "<p>没有结尾"},
        {"</p>先结尾<p>", "</p>先结尾<p>"},
        {"", ""},
    };
    // One cell serves all the cases, as a reused row does, so configCell has to overwrite every
    // label.
    HuoDongCell cell;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        cell.configCell(noticePagesNotice(c.content, "2026-07-01 10:00:00"));
        EXPECT_EQ(cell.detailLabel->text(), c.detail);
        EXPECT_EQ(cell.timeLabel->text(), "2026-07-01");
        EXPECT_EQ(cell.titleLabel->text(), "标题");
    }
    // A reused row drops the previous notice's line.
    cell.configCell(noticePagesNotice("<p>旧的</p>"));
    // An empty content must still set the label, or "旧的" would stay in the row.
    cell.configCell(noticePagesNotice(""));
    EXPECT_EQ(cell.detailLabel->text(), "");
}

TEST_F(NoticePagesTest, TheNoticeDetailEscapesPlainFieldsAndKeepsTheContentsMarkup)
{
    // The title holds a script tag, and the picture's address a quotation mark that would end the
    // attribute and begin a new one. The content's bold tag is meant to survive.
    terminal.on("getnoticedetail",
        Json{{"result", "1"}, {"desc", ""},
            {"msgobject",
                {{"notice_title", "<script>alert(1)</script>开幕"},
                    {"notice_content", "<p><b>欢迎</b>参加</p>"},
                    {"notice_img", "http://127.0.0.1:1/a.png\" onerror=\"x"},
                    {"notice_time", "2026-07-01"}}}});
    auto detail = std::make_shared<GonggaoDetailVC>("7");
    UiDriver ui = show(detail);
    EXPECT_EQ(ui.navigationTitle(), "公告详情");
    // A 300 × 220 panel at the page's top left; a longer notice scrolls inside it.
    EXPECT_EQ(detail->contentView->frame(), platform::Rect(10, 10, 300, 220));
    // The page is built once the reply is in, so a loaded text also means that the command was
    // sent.
    ASSERT_TRUE(MainLoopWait::until([&] { return !detail->webView->loadedHTML().empty(); }));
    EXPECT_EQ(terminal.lastCommand().fields.at("notice_id"), "7");

    const std::string& html = detail->webView->loadedHTML();
    EXPECT_NE(html.find("公告标题：&lt;script&gt;alert(1)&lt;/script&gt;开幕"), std::string::npos) << html;
    // No script tag at all may be in the page, neither the title's nor one of the page's own.
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    // The quotation mark in the address becomes "&quot;", so "onerror" stays inside the src value.
    EXPECT_NE(html.find("<body style=\"fontSize:80\"><div  style=\"color:#00FF00\" align=\"center\">"
                        "<img style=\"max-width:100%;height:auto\" src = \"http://127.0.0.1:1/a.png&quot; "
                        "onerror=&quot;x\" /></div>"),
        std::string::npos)
        << "the picture heads the page in its green block, within the panel, its address kept an attribute";
    EXPECT_NE(html.find("公告内容：<p><b>欢迎</b>参加</p>"), std::string::npos);
    EXPECT_NE(html.find("script-src 'none'"), std::string::npos);
    EXPECT_TRUE(detail->webView->baseURL().empty());

    // The text size script runs after the load has finished, so the load is ended by hand here.
    // Exactly one script is expected.
    detail->webView->finishLoad();
    ui.runPending();
    EXPECT_EQ(
        detail->webView->executedScripts(), (std::vector<std::string>{GonggaoDetailVC::kTextSizeScript}));
}

TEST_F(NoticePagesTest, ALongNoticeScrollsToItsEndInsideThePanel)
{
    // Thirty short paragraphs make the text more than three times as high as the visible part,
    // which the last check relies on.
    std::string content;
    for (int i = 1; i <= 30; ++i)
        content += "<p>第" + std::to_string(i) + "段</p>";
    terminal.on("getnoticedetail",
        Json{{"result", "1"}, {"desc", ""},
            {"msgobject", {{"notice_title", "长公告"}, {"notice_content", content}, {"notice_time", "2026-07-01"}}}});
    auto detail = std::make_shared<GonggaoDetailVC>("8");
    UiDriver ui = show(detail);
    ASSERT_TRUE(MainLoopWait::until([&] { return !detail->webView->loadedHTML().empty(); }));
    detail->webView->finishLoad();
    ASSERT_TRUE(
        MainLoopWait::until([&] { return detail->webView->page() != nullptr; })); // the renderer's answer
    ui.runPending();
    // The content height is read after a layout, when the rendered page's size has reached the
    // scroll view.
    ui.layout();
    const auto& scroll = *detail->webView->scrollView();
    EXPECT_GT(scroll.contentSize().height, scroll.bounds().height() * 3) << "nothing is cut: the rest scrolls";
}

TEST_F(NoticePagesTest, ARefusedNoticeDetailStillBuildsAPage)
{
    // The refusal has no "msgobject", so the page is built from empty fields; its fixed label
    // "公告标题：" must be there all the same.
    terminal.on("getnoticedetail", Json{{"result", "0"}, {"desc", "公告不存在"}});
    auto detail = std::make_shared<GonggaoDetailVC>("99");
    show(detail);
    ASSERT_TRUE(MainLoopWait::until([&] { return !detail->webView->loadedHTML().empty(); }));
    EXPECT_NE(detail->webView->loadedHTML().find("公告标题："), std::string::npos);
}

TEST_F(NoticePagesTest, ThePosterDetailEscapesTitleAndPeriodAndKeepsTheDetailsMarkup)
{
    // The title holds all three characters to be escaped. The ampersand has to be replaced first,
    // or the "&lt;" made from "<" would turn into "&amp;lt;".
    auto detail
        = std::make_shared<HuoDongDetailVC>("A&B <i>", "2026-07-01至2026-07-02", "<p>会场<b>一</b></p>");
    UiDriver ui = show(detail);
    EXPECT_EQ(ui.navigationTitle(), "活动详情");
    // No wait is needed: the constructor received the whole content, so the page is loaded as soon
    // as the screen is shown.
    const std::string& html = detail->webView->loadedHTML();
    EXPECT_NE(
        html.find(
            "主题：A&amp;B &lt;i&gt;<br/><br/>时间：2026-07-01至2026-07-02<br/><br/>会场介绍：<br/><br/>"
            "<p>会场<b>一</b></p></body></html>"),
        std::string::npos)
        << html;
    EXPECT_NE(html.find("script-src 'none'"), std::string::npos);
}

TEST_F(NoticePagesTest, TheActivityPagePostsTheUserWithEachValueEncoded)
{
    // The number and the token hold characters with a meaning of their own in a form body, and are
    // stored before the page builds its request.
    platform::UserDefaults::standard().setString("KEY_NOW_TEL", "139 0000&1");
    LoginerUtil::setSecret("accessToken_net", "a+b=c&d");
    auto page = std::make_shared<rewardHuoDongVC>();
    UiDriver ui = show(page);
    EXPECT_EQ(ui.navigationTitle(), "精彩活动");
    const auto& request = page->webview->request();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, rewardHuoDongVC::pageURL());
    EXPECT_NE(request.url.find("/educloud_yl/api/clicentApi/activesForHtml5"), std::string::npos);
    // Traced: the space becomes %20, "&" %26, "+" %2B and "=" %3D. Left as they are, the "&" in
    // the token would start a new field and the "+" would be read as a space.
    EXPECT_EQ(request.body, "dn=139%200000%261&token=a%2Bb%3Dc%26d&origin=I");
}
