// The older shell's learning pages: the study tab's page codes, its alerts and
// its class switch (a parent's choice keeps the chosen record's own ids); the
// older net disk with its category menu, and the file chooser's upload with the
// fields it sends and the toast of each reply.
#include "clients/resources/StudyResClient.h"
#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"
#include "resources/MenuViewController.h"
#include "resources/NetDiskViewController.h"
#include "resources/TabStudyViewController.h"
#include "resources/UploadNetdiskViewController.h"
#include "support/HostileReplies.h"
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListPopup.h"
#include "platform/ui/TableView.h"

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;
using testsupport::ServiceCommand;

namespace {

// Fixture for the study tab. The account names go into the defaults before a page is opened, since
// the first test expects the page to show them right after opening. Page codes are not read from
// the page itself: an observer registered in SetUp collects them from the notification, so a test
// sees both their order and how often they were posted.
class OlderStudyTabTest : public ScreenTest {
protected:
    void SetUp() override
    {
        LoginerUtil::setSecret("accessToken", std::string("tab-token"));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("userName", "李小明家长");
        defaults.setString("classname", "一(1)班");
        // The notification's object text is the page code. The token is kept in a member so that
        // the registration is held for the whole test, not just for SetUp.
        shownToken = platform::NotificationCenter::defaultCenter().addObserver(
            TabStudyViewController::kShowPageNotification,
            [this](const platform::Notification& n) { shown.push_back(n.objectText()); });
    }
    // The secret is stored outside the fixture, so it is cleared here and a later test does not
    // start with this one's token.
    void TearDown() override { LoginerUtil::setSecret("accessToken", std::nullopt); }

    // Fills in the caller's driver and returns the page, so a test can tap through the one and ask
    // the other for its state, such as rotationCount().
    std::shared_ptr<TabStudyViewController> open(UiDriver& ui)
    {
        auto page = std::make_shared<TabStudyViewController>();
        ui = showRoot(page);
        ui.finishAnimations();
        return page;
    }
    void settle(UiDriver& ui)
    {
        // Requests are settled before animations, because a reply can itself start one, such as
        // the class list opening. The other way round the list could still be moving when it is
        // tapped.
        testsupport::settleRequests();
        ui.finishAnimations();
    }

    std::vector<std::string> shown;
    platform::ObserverToken shownToken;
};

TEST_F(OlderStudyTabTest, EachButtonPostsItsPageCode)
{
    UiDriver ui;
    open(ui);
    EXPECT_TRUE(ui.showing("李小明家长"));
    EXPECT_TRUE(ui.showing("一(1)班"));
    saveScreenshot("older-study-tab.png");
    // The first four buttons share page code 9 and differ only in the type they store. The last
    // three must leave the type key alone, which reads back as an empty string.
    const struct {
        const char* title;
        const char* code;
        const char* type; // "studyres_type" afterwards, "" when it is not written
    } cases[] = {{"名校题库", "9", "1"}, {"每周一练", "9", "2"}, {"一天一练", "9", "3"}, {"自主学习", "9", "4"},
        {"视频分享", "17", ""}, {"已下载", "19", ""}, {"修改密码", "0", ""}};
    for (const auto& c : cases) {
        // The key is removed before each tap. Otherwise the "4" stored by 自主学习 would still be
        // there for 视频分享, whose row expects nothing to be written.
        platform::UserDefaults::standard().removeObjectForKey(TabStudyViewController::kTypeKey);
        // Cleared per row, so the comparison with a one-element vector also fails when a tap posts
        // twice.
        shown.clear();
        ASSERT_TRUE(ui.tap(c.title)) << c.title;
        EXPECT_EQ(shown, std::vector<std::string>{c.code}) << c.title;
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey(TabStudyViewController::kTypeKey), c.type)
            << c.title;
    }
}

// The list of posted codes is never cleared in this test. The empty check after 取消 therefore
// covers the 关于 alert as well, and the single "1" at the end shows that only the confirmed logout
// posted.
TEST_F(OlderStudyTabTest, OnlyConfirmingTheLogoutAlertSignsOut)
{
    UiDriver ui;
    open(ui);
    ASSERT_TRUE(ui.tap("关于"));
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->title(), "关于");
    EXPECT_NE(ui.topAlert()->message().find("1.1.0"), std::string::npos);
    ASSERT_TRUE(ui.answerAlert("确定"));
    ASSERT_TRUE(ui.tap("注销"));
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->message(), "您确定要退出当前账号吗?");
    ASSERT_TRUE(ui.answerAlert("取消"));
    EXPECT_TRUE(shown.empty());
    ASSERT_TRUE(ui.tap("注销"));
    ASSERT_TRUE(ui.answerAlert("确定"));
    EXPECT_EQ(shown, std::vector<std::string>{"1"});
}

TEST_F(OlderStudyTabTest, AParentsChoiceStoresTheChosenClassesOwnIds)
{
    auto& defaults = platform::UserDefaults::standard();
    // With type 3 the page takes the classes from the stored children's records; the teacher's
    // test stores 1 and gets them from the service.
    defaults.setString("type", "3");
    // The stored id lists run in another order than the children's classes.
    LoginerUtil::setChildrensClasses(Json{
        {"b", {{"child_parentId", "3003"}, {"children_CLASS_ID", "102"}, {"children_className", "二(2)班"}}},
        {"a", {{"child_parentId", "3001"}, {"children_CLASS_ID", "101"}, {"children_className", "一(1)班"}}}});
    // The two lists pair up by index: 102 with 3003, then 101 with 3001. If the rows follow the
    // record keys, 二(2)班 is row 1, and looking up index 1 here would give 101 and 3001. The
    // expected 102 and 3003 then come only from the chosen record.
    defaults.setObject("parentclassid", Json::array({"102", "101"}));
    defaults.setObject("parentid", Json::array({"3003", "3001"}));
    UiDriver ui;
    auto page = open(ui);
    ASSERT_TRUE(ui.tapId("study-class"));
    settle(ui);
    ASSERT_TRUE(page->classSwitch() && page->classSwitch()->isShown());
    // The count goes up once when the list opens and once more when a choice closes it, hence 1
    // here and 2 at the end.
    EXPECT_EQ(page->rotationCount(), 1);
    saveScreenshot("older-study-classes.png");
    ASSERT_TRUE(ui.tap("二(2)班"));
    settle(ui);
    EXPECT_EQ(defaults.stringForKey("classid"), "102");
    EXPECT_EQ(defaults.stringForKey("id"), "3003");
    EXPECT_EQ(defaults.stringForKey("classname"), "二(2)班");
    EXPECT_EQ(page->className()->text(), "二(2)班");
    EXPECT_EQ(page->rotationCount(), 2);
    EXPECT_EQ(terminal.commandCount(), 0u) << "a parent's classes are at hand";
}

// One command is answered in four ways in turn: two classes, an empty list, a refusal with a text,
// and a dropped connection. Each step leaves the page free of lists and alerts, so the next tap on
// the class button reaches it.
TEST_F(OlderStudyTabTest, ATeachersClassesComeFromTheServiceAndFailuresSaySo)
{
    platform::UserDefaults::standard().setString("type", "1");
    terminal.on("getgroupinfo", Json{{"result", 1}, {"desc", ""},
                                        {"groupList", Json::array({{{"group_id", "101"}, {"group_name", "一(1)班"}},
                                                          {{"group_id", "102"}, {"group_name", "二(2)班"}}})}});
    UiDriver ui;
    auto page = open(ui);
    ASSERT_TRUE(ui.tapId("study-class"));
    settle(ui);
    const auto command = terminal.lastCommand();
    EXPECT_EQ(command.commandtype, "getgroupinfo");
    // The request's type is 2 although the stored user type is 1, so the stored value is not
    // simply passed on.
    EXPECT_EQ(command.field("type"), "2");
    EXPECT_EQ(command.field("grouptype"), "1");
    ASSERT_TRUE(page->classSwitch()->isShown());
    ASSERT_TRUE(ui.tap("二(2)班"));
    settle(ui);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("classid"), "102");
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("classname"), "二(2)班");

    // A result of 1 with no groups counts as success: the list still opens, with zero rows and no
    // alert.
    terminal.on("getgroupinfo", Json{{"result", 1}, {"desc", ""}, {"groupList", Json::array()}});
    ASSERT_TRUE(ui.tapId("study-class"));
    settle(ui);
    ASSERT_TRUE(page->classSwitch()->isShown());
    EXPECT_EQ(page->classSwitch()->tableView()->numberOfRowsInSection(0), 0) << "no classes: an empty list";
    ASSERT_TRUE(ui.tap("关闭"));
    settle(ui);

    // A result of 0 is a failure the service explains, so its "desc" becomes the alert's message
    // under a fixed title.
    terminal.on("getgroupinfo", Json{{"result", 0}, {"desc", "暂无班级"}});
    ASSERT_TRUE(ui.tapId("study-class"));
    settle(ui);
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->title(), "获取数据失败");
    EXPECT_EQ(ui.topAlert()->message(), "暂无班级");
    ASSERT_TRUE(ui.answerAlert("确定"));

    // Without a reply there is no "desc" to show, so an overlay with a fixed text is expected here
    // instead of an alert.
    terminal.on("getgroupinfo", [](const ServiceCommand&) { return LoopbackReply::closeConnection(); });
    ASSERT_TRUE(ui.tapId("study-class"));
    settle(ui);
    EXPECT_TRUE(ui.showsOverlayText("通讯失败"));
    // The 102 chosen in the first step has to survive the empty list, the refusal and the lost
    // connection.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("classid"), "102") << "the class stays";
}

// Fixture for the net disk. It points the partner address at a loopback server owned by the test
// and lays out the media folder the chooser lists: one file at the top level and one in a
// subfolder.
class OlderNetDiskTest : public ScreenTest {
protected:
    void SetUp() override
    {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setObject(StudyResClient::kTokenKey, "partner-token");
        defaults.setObject("id", "3001");
        // Read before it is overwritten, since the configuration entry outlives the test and
        // TearDown has to put the old address back.
        previousPartner_ = ServerConfig::entry(ServerConfig::kPartnerBaseURL);
        ServerConfig::setEntry(ServerConfig::kPartnerBaseURL, partner.url());
        const std::string media = NetDiskViewController::mediaFolder();
        ASSERT_TRUE(platform::FileSystem::makeDirectories(media + "/Photos"));
        ASSERT_TRUE(platform::FileSystem::writeAtomically(media + "/Photos/手抄报.jpg", "jpeg bytes", 0600));
        ASSERT_TRUE(platform::FileSystem::writeAtomically(media + "/notes.txt", "notes", 0600));
    }
    // TearDown runs before the fixture's members are destroyed, so the entry stops naming the
    // loopback server while that server still exists.
    void TearDown() override { ServerConfig::setEntry(ServerConfig::kPartnerBaseURL, previousPartner_); }

    std::shared_ptr<NetDiskViewController> open(UiDriver& ui)
    {
        disk = std::make_shared<NetDiskViewController>();
        ui = show(disk);
        ui.finishAnimations();
        return disk;
    }
    // Presents the chooser through "上传" and offers notes.txt for upload.
    std::shared_ptr<UploadNetdiskViewController> offerNotes(UiDriver& ui)
    {
        // EXPECT is used throughout because a failing ASSERT returns without a value, which a
        // function returning a pointer cannot do. The caller checks the pointer instead.
        EXPECT_TRUE(ui.tap("上传"));
        ui.finishAnimations();
        auto chooser = ui.topScreenAs<UploadNetdiskViewController>();
        EXPECT_TRUE(chooser);
        EXPECT_TRUE(ui.tap("notes.txt"));
        ui.finishAnimations();
        EXPECT_FALSE(ui.actionSheets().empty());
        // The action sheet is still open on return; the caller has to answer it before tapping
        // anything else.
        return chooser;
    }

    testsupport::LoopbackHttpServer partner;
    std::shared_ptr<NetDiskViewController> disk;
    std::string previousPartner_;
};

TEST_F(OlderNetDiskTest, TheMenuWritesTheFolderAnnouncesItAndTitlesAStackCentre)
{
    // A category other than the default is stored first, so that reading "0" after opening proves
    // the screen reset it.
    platform::UserDefaults::standard().setObject(MenuViewController::kFolderKey, "4");
    UiDriver ui;
    open(ui);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(MenuViewController::kFolderKey), "0")
        << "the screen starts on the default category";
    EXPECT_EQ(ui.navigationTitle(), "个人网盘");
    EXPECT_EQ(disk->categoryText(), "当前分类:默认分类");

    // Declared before the token, so it is destroyed after it: the observer's lambda writes into
    // this vector by reference. The same observer also hears the second menu further down.
    std::vector<std::string> announced;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(MenuViewController::kChangedNotification,
        [&](const platform::Notification& n) { announced.push_back(n.objectText()); });
    ASSERT_TRUE(ui.tapId("netdisk-categories"));
    ui.finishAnimations();
    ASSERT_TRUE(disk->isLeftOpen());
    saveScreenshot("older-netdisk-menu.png");
    EXPECT_EQ(disk->menu()->menuTableView()->numberOfSections(), 6);
    EXPECT_EQ(disk->menu()->heightForHeaderInSection(*disk->menu()->menuTableView(), 0), 0)
        << "a section without header has no band";
    ASSERT_TRUE(ui.tap("其他文件"));
    ui.finishAnimations();
    EXPECT_EQ(announced, std::vector<std::string>{"5"});
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(MenuViewController::kFolderKey), "5");
    EXPECT_FALSE(disk->isLeftOpen());
    EXPECT_EQ(disk->categoryText(), "当前分类:其他文件");
    EXPECT_EQ(ui.navigationTitle(), "个人网盘") << "a centre that is no stack keeps its title";

    // Inside a container whose centre is a navigation stack, the stack's top takes the category's name.
    // It is named once the panel has closed, and the row chosen in its table is let go.
    auto top = std::make_shared<platform::ViewController>();
    // The starting title differs from the name of the category chosen later, so the change can be
    // seen.
    top->setTitle("网盘");
    auto list = std::make_shared<platform::TableView>(top->view()->bounds(), platform::TableViewStyle::Plain);
    // A single row is enough: the table only needs something that can be selected and then let go.
    struct OneRow : platform::TableViewDataSource {
        int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
        platform::TableViewCell::Ptr cellForRowAtIndexPath(
            platform::TableView&, const platform::IndexPath&) override
        {
            return std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, "row");
        }
    };
    auto rows = std::make_shared<OneRow>();
    list->setDataSource(rows);
    top->view()->addSubview(list);
    auto stack = std::make_shared<platform::NavigationController>(top);
    auto menu = MenuViewController::menu(true, stack);
    auto drawer = std::make_shared<platform::DrawerController>(stack, menu);
    UiDriver other = showRoot(drawer);
    // The rows are loaded before one is selected, so that index path 0, 0 exists.
    list->reloadData();
    list->selectRowAtIndexPath(platform::IndexPath{0, 0}, false, platform::TableViewScrollPosition::None);
    drawer->openLeft(false);
    other.finishAnimations();
    ASSERT_TRUE(other.tap("默认分类"));
    // Only the last entry is compared, because the "5" from the first menu is still in the list.
    // The announcement comes with the tap itself, while the title and the selection wait for the
    // panel to finish closing.
    EXPECT_EQ(announced.back(), "0");
    EXPECT_EQ(top->title(), "网盘") << "not while the panel still closes";
    EXPECT_TRUE(list->indexPathForSelectedRow());
    other.finishAnimations();
    EXPECT_EQ(top->title(), "默认分类");
    EXPECT_FALSE(list->indexPathForSelectedRow());
    EXPECT_FALSE(drawer->isLeftOpen());

    // A section with a header has a band 21 points high, its colour running down
    // from (67, 74, 94) to (57, 64, 82).
    auto headed = std::make_shared<MenuViewController>(Json::array({"网盘", nullptr}),
        std::vector<platform::ViewController::Ptr>{},
        Json::array({Json::array({Json{{MenuViewController::kCellText, "默认分类"}}}), Json::array()}),
        false);
    // No window shows this controller, so its view is asked for here, before its table is
    // dereferenced. The headers go by section: 网盘 for section 0 and null, meaning no header view,
    // for section 1.
    ASSERT_TRUE(headed->view());
    EXPECT_EQ(headed->heightForHeaderInSection(*headed->menuTableView(), 0), 21);
    EXPECT_EQ(headed->viewForHeaderInSection(*headed->menuTableView(), 1), nullptr);
    auto band = headed->viewForHeaderInSection(*headed->menuTableView(), 0);
    ASSERT_TRUE(band);
    // The band's gradient is made of lines one point high. This finds the line at a given y,
    // skipping labels, and gives the clear colour when there is none.
    const auto colourAt = [&](double y) {
        for (const auto& child : band->subviews())
            if (child->frame().height() == 1 && child->frame().y() == y
                && !dynamic_cast<platform::Label*>(child.get()))
                return child->backgroundColor();
        return platform::Color::clear();
    };
    // Over the 21 lines, y from 0 to 20, red and green fall by 0.5 a line and blue by 0.6. At y =
    // 2 that is 67 - 1 = 66, 74 - 1 = 73 and 94 - 1.2 = 92.8; at y = 20 it reaches 57, 64 and 82.
    const struct {
        double y, r, g, b;
    } steps[] = {{2, 66, 73, 92.8}, {10, 62, 69, 88}, {20, 57, 64, 82}};
    for (const auto& step : steps) {
        const platform::Color c = colourAt(step.y);
        EXPECT_NEAR(c.red() * 255, step.r, 1e-6) << step.y;
        EXPECT_NEAR(c.green() * 255, step.g, 1e-6) << step.y;
        EXPECT_NEAR(c.blue() * 255, step.b, 1e-6) << step.y;
    }
}

TEST_F(OlderNetDiskTest, TheChooserUploadsIntoTheFolderAndShowsEachReply)
{
    UiDriver ui;
    open(ui);
    auto chooser = offerNotes(ui);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(ui.navigationTitle(), "选择上传");
    saveScreenshot("older-netdisk-chooser.png");
    ASSERT_TRUE(ui.answerActionSheet("取消"));
    // Settled before counting, so a request already on its way would be noticed.
    testsupport::settleRequests();
    EXPECT_EQ(partner.requestCount(), 0u) << "cancelled: nothing is sent";

    // The first reply is JSON labelled as text/html and must still be read as a success. The
    // second shows the service's own text, and the third has no text to show, so a fixed one is
    // expected.
    const struct {
        LoopbackReply reply;
        const char* toast;
    } cases[] = {{LoopbackReply::text(R"({"result":1,"desc":"ok"})", "text/html"), "上传成功"},
        {LoopbackReply::json(Json{{"result", 0}, {"desc", "空间已满"}}), "空间已满"},
        {LoopbackReply::closeConnection(), "上传失败"}};
    size_t sent = 0;
    for (const auto& c : cases) {
        // Queued before the upload is confirmed, so the server has its answer ready when the
        // request arrives.
        partner.enqueue(c.reply);
        ASSERT_TRUE(ui.tap("notes.txt"));
        ui.finishAnimations();
        ASSERT_TRUE(ui.answerActionSheet("确定"));
        // Checked before the main loop is waited on, while the upload is still under way.
        EXPECT_TRUE(ui.showsOverlayText("正在上传..."));
        ASSERT_TRUE(MainLoopWait::until([&] { return !chooser->isUploading(); }));
        ui.runPending();
        EXPECT_TRUE(ui.showsOverlayText(c.toast)) << c.toast;
        EXPECT_EQ(ui.topScreen(), chooser) << "the chooser stays open";
        ++sent;
        // A closed connection may be tried once more on a fresh one.
        ASSERT_GE(partner.requestCount(), sent);
        ui.advance(2);
    }
    const auto request = partner.lastRequest();
    EXPECT_EQ(request.path, "/api/disk.uploaddiskfile");
    // An ASSERT, because the lines below index up to part 4 and would read past the end of a
    // shorter list.
    ASSERT_EQ(request.parts.size(), 5u);
    EXPECT_EQ(request.parts[3].name, "folder_id");
    // The folder is the one the disk screen stored on opening, as no category was chosen in this
    // test.
    EXPECT_EQ(request.parts[3].content, "0") << "the default category";
    EXPECT_EQ(request.parts[0].content, "partner-token");
    EXPECT_EQ(request.parts[4].fileName, "notes.txt");
    EXPECT_EQ(request.parts[4].content, "notes");
}

} // namespace
