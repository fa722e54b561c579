// The older shell's family-school and office-message homes and the office-SMS
// springboard, opened directly: the keys each entry writes and what it posts,
// the unread badges with counting on and off, the class switch's keys, the
// partner community sign-in and its guard, the news button, and the
// springboard's three entries.
#include "support/HostileReplies.h"
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"
#include "familyschool/FamilySchoolViewController.h"
#include "familyschool/MyEmailViewController.h"
#include "familyschool/NewSmsViewController.h"
#include "familyschool/TabFamilySchoolParentViewController.h"
#include "familyschool/TabFamilySchoolViewController.h"
#include "familyschool/TabTeacherSMSViewController.h"
#include "screenkit/BaseViewController.h"
#include "widgets/GridItem.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListPopup.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RemoteImage.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

namespace {

const std::vector<std::string> kHomeKeys = {"smstype", "smstitle", "sendType", "commandType"};

class OlderHomesTest : public ScreenTest {
protected:
    OlderHomesTest()
    {
        LoginerUtil::setSecret("accessToken", std::string("home-token"));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("userName", "王老师");
        defaults.setString("classname", "一(1)班");
        defaults.setString("id", "2001");
        auto& center = platform::NotificationCenter::defaultCenter();
        for (const char* name : {OlderFamilyHome::kShowPageNotification, OlderFamilyHome::kRefreshUnread,
                 OlderFamilyHome::kHideNotific})
            tokens.push_back(center.addObserver(name, [this, name](const platform::Notification& note) {
                posted.push_back(std::string(name) + (note.objectText().empty() ? "" : " " + note.objectText()));
            }));
    }
    ~OlderHomesTest() override
    {
        OlderFamilyHome::setShowsUnreadCounts(nullptr);
        LoginerUtil::setSecret("accessToken", std::nullopt);
    }

    template<class Home>
    std::shared_ptr<Home> open(UiDriver& ui)
    {
        auto home = std::make_shared<Home>();
        ui = show(home);
        // A tab page of the older shell: no bar above its header.
        navigation->setNavigationBarHidden(true);
        ui.finishAnimations();
        ui.layout();
        return home;
    }
    // Current and last-seen counts of the seven kinds.
    void writeCounts(const Json& current, const Json& last)
    {
        ASSERT_TRUE(LoginerUtil::writeMessageInfoToPlist(
            Json{{"王老师", Json{{"CURRENT_MESSAGES", current}, {"LAST_MESSAGES", last}}}}));
    }
    static std::string badgeText(const OlderFamilyHome& home, size_t entry)
    {
        const auto& badge = home.badge(entry);
        if (!badge.image || badge.image->isHidden())
            return "";
        EXPECT_FALSE(badge.count->isHidden());
        return badge.count->text();
    }

    std::vector<std::string> posted;
    std::vector<platform::ObserverToken> tokens;
};

TEST_F(OlderHomesTest, EachEntryWritesItsKeysAndPostsItsCode)
{
    using Keys = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        std::function<std::shared_ptr<OlderFamilyHome>(UiDriver&)> open;
        const char* tap;
        Keys keys; // "-": kept as it was
        std::vector<std::string> posts;
        std::function<void(OlderFamilyHome&)> action; // the entry's named action
    };
    auto parent = [this](UiDriver& ui) -> std::shared_ptr<OlderFamilyHome> {
        return open<TabFamilySchoolParentViewController>(ui);
    };
    auto teacher = [this](UiDriver& ui) -> std::shared_ptr<OlderFamilyHome> {
        return open<TabFamilySchoolViewController>(ui);
    };
    auto office = [this](UiDriver& ui) -> std::shared_ptr<OlderFamilyHome> {
        return open<TabTeacherSMSViewController>(ui);
    };
    auto act = []<class Home>(void (Home::*action)()) {
        return std::function<void(OlderFamilyHome&)>(
            [action](OlderFamilyHome& home) { (dynamic_cast<Home&>(home).*action)(); });
    };
    const std::string show = OlderFamilyHome::kShowPageNotification;
    const std::string refresh = OlderFamilyHome::kRefreshUnread;
    const std::string hide = OlderFamilyHome::kHideNotific;
    const std::vector<Case> cases = {
        {"parent notices", parent, "通知公告",
            {{"smstype", "3"}, {"smstitle", "通知公告"}, {"sendType", "2"}, {"commandType", "receive_box"}},
            {refresh, show + " 5"}, act(&TabFamilySchoolParentViewController::received_box_notice)},
        {"parent homework", parent, "家庭作业",
            {{"smstype", "6"}, {"smstitle", "家庭作业"}, {"sendType", "10"}, {"commandType", "receive_box"}},
            {refresh, show + " 5"}, act(&TabFamilySchoolParentViewController::received_box_homework)},
        {"parent scores", parent, "考试成绩",
            {{"smstype", "5"}, {"smstitle", "考试成绩"}, {"sendType", "4"}, {"commandType", "receive_box"}},
            {refresh, show + " 5"}, act(&TabFamilySchoolParentViewController::received_box_kscj)},
        {"parent comments", parent, "学生评语",
            {{"smstype", "4"}, {"smstitle", "学生评语"}, {"sendType", "3"}, {"commandType", "receive_box"}},
            {refresh, show + " 5"}, act(&TabFamilySchoolParentViewController::received_box_xspy)},
        {"parent safe arrival keeps sendType", parent, "平安短信",
            {{"smstype", "7"}, {"smstitle", "平安短信"}, {"sendType", "-"}, {"commandType", "receive_box"}},
            {refresh, show + " 5"}, act(&TabFamilySchoolParentViewController::received_box_padx)},
        {"parent from the teacher: no recount", parent, "老师来信",
            {{"smstype", "2"}, {"smstitle", "联系教师"}, {"sendType", "-"}, {"commandType", "receive_box"}},
            {hide + " 1", show + " 5"}, act(&TabFamilySchoolParentViewController::received_box)},
        {"parent to the teacher", parent, "发给老师",
            {{"smstype", "2"}, {"smstitle", "联系教师"}, {"sendType", "-"}, {"commandType", "send_box"}},
            {show + " 6"}, act(&TabFamilySchoolParentViewController::send_box)},
        {"parent favourites", parent, "收藏夹",
            {{"smstype", "2"}, {"smstitle", "收藏夹"}, {"sendType", "-"}, {"commandType", "fav_box"}},
            {show + " 10"}, act(&TabFamilySchoolParentViewController::fav_box)},
        {"parent writes", parent, "写给老师",
            {{"smstype", "2"}, {"smstitle", "-"}, {"sendType", "-"}, {"commandType", "-"}}, {show + " 2"},
            act(&TabFamilySchoolParentViewController::send_sms)},
        {"teacher notices sent", teacher, "通知公告",
            {{"smstype", "3"}, {"smstitle", "通知公告"}, {"sendType", "2"}, {"commandType", "send_box"}},
            {show + " 6"}, act(&TabFamilySchoolViewController::send_sms_notice)},
        {"teacher homework sent", teacher, "家庭作业",
            {{"smstype", "6"}, {"smstitle", "家庭作业"}, {"sendType", "10"}, {"commandType", "send_box"}},
            {show + " 6"}, act(&TabFamilySchoolViewController::send_sms_homework)},
        {"teacher scores sent", teacher, "考试成绩",
            {{"smstype", "5"}, {"smstitle", "考试成绩"}, {"sendType", "4"}, {"commandType", "send_box"}},
            {show + " 6"}, act(&TabFamilySchoolViewController::send_sms_ks)},
        {"teacher comments sent", teacher, "学生评语",
            {{"smstype", "4"}, {"smstitle", "学生评语"}, {"sendType", "3"}, {"commandType", "send_box"}},
            {show + " 6"}, act(&TabFamilySchoolViewController::send_sms_xspy)},
        {"teacher parents' replies", teacher, "家长回音",
            {{"smstype", "2"}, {"smstitle", "家长回音"}, {"sendType", "-"}, {"commandType", "receive_box"}},
            {refresh, hide + " 1", show + " 5"}, act(&TabFamilySchoolViewController::received_box)},
        {"teacher to parents keeps title and sendType", teacher, "发给家长",
            {{"smstype", "2"}, {"smstitle", "-"}, {"sendType", "-"}, {"commandType", "send_box"}},
            {show + " 6"}, act(&TabFamilySchoolViewController::send_box)},
        {"teacher timetable", teacher, "课程表",
            {{"smstype", "-"}, {"smstitle", "课程表"}, {"sendType", "-"}, {"commandType", "-"}},
            {show + " 8"}, act(&TabFamilySchoolViewController::lesson_table)},
        {"teacher favourites", teacher, "收藏夹",
            {{"smstype", "2"}, {"smstitle", "收藏夹"}, {"sendType", "-"}, {"commandType", "fav_box"}},
            {show + " 10"}, act(&TabFamilySchoolViewController::fav_box)},
        {"office writes: commandType kept", office, "写短信",
            {{"smstype", "1"}, {"smstitle", "-"}, {"sendType", "1"}, {"commandType", "-"}}, {show + " 2"},
            act(&TabTeacherSMSViewController::send_sms)},
        {"office inbox", office, "收件箱",
            {{"smstype", "1"}, {"smstitle", "办公短信"}, {"sendType", "-"}, {"commandType", "receive_box"}},
            {refresh, hide + " 2", show + " 5"}, act(&TabTeacherSMSViewController::received_box)},
        {"office outbox", office, "发件箱",
            {{"smstype", "1"}, {"smstitle", "办公短信"}, {"sendType", "-"}, {"commandType", "send_box"}},
            {show + " 6"}, act(&TabTeacherSMSViewController::send_box)},
        {"office favourites", office, "收藏夹",
            {{"smstype", "1"}, {"smstitle", "收藏夹"}, {"sendType", "-"}, {"commandType", "fav_box"}},
            {show + " 10"}, act(&TabTeacherSMSViewController::fav_box)},
    };
    auto& defaults = platform::UserDefaults::standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry's button, then its named action, do the same.
        for (bool named : {false, true}) {
            SCOPED_TRACE(named ? "named action" : "button");
            for (const auto& key : kHomeKeys)
                defaults.setString(key, "-");
            UiDriver ui;
            auto home = c.open(ui);
            posted.clear();
            if (named)
                c.action(*home);
            else
                ASSERT_TRUE(ui.tap(c.tap));
            Keys written;
            for (const auto& key : kHomeKeys)
                written[key] = defaults.stringForKey(key);
            EXPECT_EQ(written, c.keys);
            EXPECT_EQ(posted, c.posts);
        }
    }
}

TEST_F(OlderHomesTest, BadgesShowTheUnreadCountsOnlyWhileCountingIsOn)
{
    // Kinds 1 office, 2 safe arrival, 3 notices, 4 homework, 5 scores, 6 comments, 7 replies.
    writeCounts(Json{{"jobmsg_count", 5}, {"safemsg_count", 1}, {"notice_count", 15}, {"homework_count", 2},
                    {"score_count", 4}, {"remark_count", 1}, {"homemsg_count", 9}},
        Json{{"jobmsg_count", 2}, {"safemsg_count", 1}, {"notice_count", 3}, {"homework_count", 3},
            {"score_count", 0}, {"remark_count", 0}, {"homemsg_count", 8}});
    bool counting = false;
    OlderFamilyHome::setShowsUnreadCounts([&] { return counting; });
    UiDriver ui;
    auto parent = open<TabFamilySchoolParentViewController>(ui);
    for (size_t i = 0; i < parent->entries().size(); ++i)
        EXPECT_EQ(badgeText(*parent, i), "") << i;

    counting = true;
    platform::NotificationCenter::defaultCenter().post(OlderFamilyHome::kRefreshUnread);
    // Notices 12, homework below its last-seen count, scores 4, comments 1, safe arrival 0.
    const std::vector<std::string> shown = {"12", "", "4", "1", "", "", "", "", ""};
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(badgeText(*parent, i), shown[i]) << i;
    // The header's name reads below the status bar.
    EXPECT_GE(ui.visibleRect(*ui.find("王老师")).y(), 20);
    saveScreenshot("older-home-parent.png");

    // Opening the notices marks them read: their badge goes, the others stay.
    ASSERT_TRUE(ui.tap("通知公告"));
    EXPECT_EQ(LoginerUtil::numOfUnreadWithType(3), 0);
    EXPECT_EQ(badgeText(*parent, 0), "");
    EXPECT_EQ(badgeText(*parent, 2), "4");

    auto office = open<TabTeacherSMSViewController>(ui);
    EXPECT_EQ(badgeText(*office, 1), "3");
    auto teacher = open<TabFamilySchoolViewController>(ui);
    EXPECT_EQ(badgeText(*teacher, 4), "1");
    saveScreenshot("older-home-teacher.png");
    ASSERT_TRUE(ui.tap("家长回音"));
    EXPECT_EQ(badgeText(*teacher, 4), "");
    EXPECT_EQ(LoginerUtil::numOfUnreadWithType(7), 0);
    EXPECT_EQ(LoginerUtil::numOfUnreadWithType(1), 3); // the office count is another kind

    counting = false;
    platform::NotificationCenter::defaultCenter().post(OlderFamilyHome::kRefreshUnread);
    EXPECT_EQ(badgeText(*office, 1), "");
}

TEST_F(OlderHomesTest, TheClassSwitchStoresTheChosenRecordsOwnIds)
{
    terminal.on("getgroupinfo", Json{{"result", 1}, {"desc", ""},
                                        {"groupList",
                                            Json::array({{{"group_id", "101"}, {"group_name", "一(1)班"}},
                                                {{"group_id", "102"}, {"group_name", "二(2)班"}}})}});
    // Keys sort apart from the children's order: the chosen record's own ids count.
    LoginerUtil::setChildrensClasses(Json{
        {"b", {{"child_parentId", "3003"}, {"children_CLASS_ID", "102"}, {"children_className", "二(2)班"}}},
        {"a", {{"child_parentId", "3001"}, {"children_CLASS_ID", "101"}, {"children_className", "一(1)班"}}}});
    struct Case {
        const char* type;
        std::string classid, id;
    };
    auto& defaults = platform::UserDefaults::standard();
    for (const Case& c : {Case{"1", "102", "2001"}, Case{"3", "102", "3003"}}) {
        SCOPED_TRACE(c.type);
        defaults.setString("type", c.type);
        defaults.setString("id", "2001");
        defaults.setString("classid", "101");
        UiDriver ui;
        auto home = open<TabFamilySchoolViewController>(ui);
        ASSERT_TRUE(ui.tapId("home-class-switch"));
        ASSERT_TRUE(MainLoopWait::until([&] { return !home->classSwitch()->isBusy(); }));
        ui.finishAnimations();
        ASSERT_TRUE(home->classSwitch()->popup() && home->classSwitch()->popup()->isShown());
        EXPECT_EQ(home->classSwitch()->rotationCount(), 1);
        ASSERT_TRUE(ui.tap("二(2)班"));
        ui.finishAnimations();
        EXPECT_EQ(defaults.stringForKey("classid"), c.classid);
        EXPECT_EQ(defaults.stringForKey("classname"), "二(2)班");
        EXPECT_EQ(defaults.stringForKey("id"), c.id); // a teacher's choice leaves "id"
        EXPECT_EQ(home->className()->text(), "二(2)班");
        EXPECT_EQ(home->classSwitch()->rotationCount(), 2);
    }
    EXPECT_EQ(terminal.commands("getgroupinfo").size(), 1u);
    EXPECT_EQ(terminal.lastCommand().field("grouptype"), "1");
}

class OlderHomesPartnerTest : public OlderHomesTest {
protected:
    OlderHomesPartnerTest()
    {
        for (int entry : {ServerConfig::kPartnerOAuthBaseURL, ServerConfig::kPartnerBaseURL})
            ServerConfig::setEntry(entry, partner.url());
        platform::UserDefaults::standard().setString("login_name", "parent01");
        partner.route("POST", "/oauth/token", [this](const RecordedRequest&) {
            auto reply = LoopbackReply::json({{"access_token", "partner-token"}, {"scope", "code"}});
            reply.delaySeconds = grantDelay;
            return reply;
        });
        partner.route("GET", "/api/account.getLoggedInUser",
            [this](const RecordedRequest&) { return LoopbackReply::json(user); });
    }
    ~OlderHomesPartnerTest() override { LoginerUtil::setSecret("access_token_sq", std::nullopt); }

    size_t grants() const
    {
        size_t count = 0;
        for (const auto& request : partner.requests())
            count += request.path == "/oauth/token";
        return count;
    }

    double grantDelay = 0;
    Json user;
    testsupport::LoopbackHttpServer partner;
};

TEST_F(OlderHomesPartnerTest, OneSignInRunsAtATimeAndAnUnknownUserStoresNothing)
{
    user = {{"id", "sq-7"}, {"name", "李小明家长"}, {"profile_url", partner.url("/avatar.png")}};
    grantDelay = 0.2;
    std::vector<std::string> pictures;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        "updataPic", [&](const platform::Notification& note) { pictures.push_back(note.objectText()); });
    UiDriver ui;
    auto home = open<TabFamilySchoolParentViewController>(ui);
    ASSERT_TRUE(ui.tapId("home-avatar"));
    ASSERT_TRUE(ui.tapId("home-avatar")); // while the first runs: nothing
    ASSERT_TRUE(MainLoopWait::until([&] { return !home->signingIn(); }));
    EXPECT_EQ(grants(), 1u);
    std::string userToken;
    for (const auto& request : partner.requests())
        if (request.path == "/api/account.getLoggedInUser")
            userToken = request.queryValue("access_token");
    EXPECT_EQ(userToken, "partner-token");
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(LoginerUtil::secretForKey("access_token_sq"), "partner-token");
    EXPECT_EQ(defaults.stringForKey("user_id_sq"), "sq-7");
    EXPECT_TRUE(defaults.boolForKey("sqLogin_flag"));
    EXPECT_EQ(pictures, std::vector<std::string>{partner.url("/avatar.png")});
    EXPECT_EQ(platform::RemoteImage::url(*home->imageView()), partner.url("/avatar.png"));

    // A user whose id did not come stores nothing and leaves the avatar.
    defaults.setString("user_id_sq", "");
    grantDelay = 0;
    user = {{"name", "李小明家长"}, {"profile_url", partner.url("/other.png")}};
    ASSERT_TRUE(ui.tapId("home-avatar"));
    ASSERT_TRUE(MainLoopWait::until([&] { return !home->signingIn() && grants() == 2; }));
    testsupport::settleRequests();
    EXPECT_EQ(defaults.stringForKey("user_id_sq"), "");
    EXPECT_EQ(pictures.size(), 1u);
    // The office home offers no partner sign-in.
    open<TabTeacherSMSViewController>(ui);
    EXPECT_FALSE(ui.findById("home-avatar"));
}

TEST_F(OlderHomesTest, TheNewsButtonAsksTheShellForTheNewsHome)
{
    std::vector<bool> withObject;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(BaseViewController::kPresentNews,
        [&](const platform::Notification& note) { withObject.push_back(note.object.has_value()); });
    UiDriver ui;
    open<TabTeacherSMSViewController>(ui);
    ASSERT_TRUE(ui.tap("资讯"));
    EXPECT_EQ(withObject, std::vector<bool>{false});
}

TEST_F(OlderHomesTest, TheSpringboardOpensComposeAndTheGeneralBoxOnTheOfficeCategory)
{
    struct Case {
        const char* name;
        std::string smstype, commandType, sendType;
        bool compose;
    };
    auto& defaults = platform::UserDefaults::standard();
    // The boxes load a page when they open; an empty one keeps an error alert
    // from covering the next case's springboard.
    for (const char* box : {"receive_box", "send_box"})
        terminal.on(box, Json{{"result", 1}, {"msglist", Json::array()}});
    for (const Case& c : {Case{"发信息", "1", "-", "1", true}, Case{"收件箱", "1", "receive_box", "-", false},
             Case{"发件箱", "1", "send_box", "-", false}}) {
        SCOPED_TRACE(c.name);
        for (const auto& key : kHomeKeys)
            defaults.setString(key, "-");
        auto board = std::make_shared<MyEmailViewController>();
        auto stack = std::make_shared<platform::NavigationController>(board);
        UiDriver ui = show(std::make_shared<platform::ViewController>());
        navigation->presentViewController(stack, false);
        ui.finishAnimations();
        ui.layout();
        EXPECT_EQ(ui.navigationTitle(), "办公短信");
        ASSERT_EQ(board->springView()->items().size(), 3u);
        const long long row = std::string(c.name) == "发信息" ? 0 : std::string(c.name) == "收件箱" ? 1 : 2;
        ASSERT_TRUE(ui.tap(*board->springView()->items()[static_cast<size_t>(row)]->button()));
        ui.advance(0.5);
        ui.finishAnimations();
        EXPECT_EQ(defaults.stringForKey("smstitle"), c.name);
        EXPECT_EQ(defaults.stringForKey("smstype"), c.smstype);
        EXPECT_EQ(defaults.stringForKey("commandType"), c.commandType);
        EXPECT_EQ(defaults.stringForKey("sendType"), c.sendType);
        ASSERT_EQ(stack->viewControllers().size(), 2u);
        auto top = stack->viewControllers().back();
        EXPECT_EQ(top->title(), c.name);
        if (c.compose) {
            EXPECT_TRUE(std::dynamic_pointer_cast<NewSmsViewController>(top));
            EXPECT_EQ(defaults.stringForKey("flash_famNum"), "1");
        } else {
            EXPECT_TRUE(std::dynamic_pointer_cast<FamilySchoolViewController>(top));
        }
        testsupport::settleRequests();
        // Back on the springboard closes its whole stack.
        stack->popViewController(false);
        board->onBack();
        ui.finishAnimations();
        EXPECT_FALSE(navigation->presentedViewController());
    }
}

} // namespace
