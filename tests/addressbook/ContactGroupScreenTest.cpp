// The class address book: group rows with their counts, members opening under
// a group, and the call and message addresses handed to the phone.
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "addressbook/ContactDialer.h"
#include "addressbook/ContactGroupViewController.h"
#include "core/LoginerUtil.h"
#include "widgets/FoldingTableViewCell.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace hs;
using platform::Json;
using testsupport::ServiceCommand;

namespace {

Json contactMember(const std::string& id, const std::string& name, const Json& tel)
{
    return {{"id", id}, {"name", name}, {"tel", tel}, {"order_status", "0"}};
}

class ContactGroupScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        LoginerUtil::setSecret("accessToken", std::string("book-token"));
        userCenter.on("isMojinEnd", Json{{"ret", 0}});
        // Each group is a case of its own: 101 states 3 but brings 2 members, 102 states 2 and
        // brings none, 103 states 0 but brings one, 104 states a count that is no number, and 105
        // has a member whose number contains letters and a semicolon. Counts come both as text and
        // as numbers.
        terminal.on("getgroupinfo",
            Json{{"result", "0"}, {"desc", "部分数据"},
                {"groupList",
                    Json::array({
                        {{"group_id", "101"}, {"group_name", "一(1)班"}, {"group_members_count", "3"},
                            {"group_members",
                                Json::array({contactMember("3001", "李小明家长", "13900000011"),
                                    contactMember("3002", "张小红家长", "+86-139-0000-0012")})}},
                        {{"group_id", "102"}, {"group_name", "二(2)班"}, {"group_members_count", 2}},
                        {{"group_id", "103"}, {"group_name", "空班"}, {"group_members_count", 0},
                            {"group_members", Json::array({contactMember("1", "不显示", "1")})}},
                        {{"group_id", "104"}, {"group_name", "教师组"}, {"group_members_count", "abc"}},
                        {{"group_id", "105"}, {"group_name", "号码有误"}, {"group_members_count", "1"},
                            {"group_members", Json::array({contactMember("9", "王家长", "139;reboot")})}},
                    })}});
    }
    // Openers set by the tests may refer to their local variables, so the opener is emptied before
    // those tests' successors run.
    void TearDown() override
    {
        platform::Application::sharedApplication().setURLOpener({});
        LoginerUtil::setSecret("accessToken", std::nullopt);
    }

    // Waits for the end of loading, whether it succeeded or failed, so the test with a closed
    // connection can use it too.
    std::shared_ptr<ContactGroupViewController> open(UiDriver& ui)
    {
        auto screen = std::make_shared<ContactGroupViewController>();
        ui = show(screen);
        EXPECT_TRUE(MainLoopWait::until([&] { return !screen->isLoading(); }));
        ui.runPending();
        ui.finishAnimations();
        ui.layout();
        return screen;
    }

    // The group row showing `name`.
    std::shared_ptr<FoldingTableViewCell> groupRow(const UiDriver& ui, const std::string& name) const
    {
        // Gives null when no row has this title, so callers assert the result before they read it.
        for (const auto& cell : ui.allOfType<FoldingTableViewCell>())
            if (cell->leftTitleLabel()->text() == name)
                return cell;
        return nullptr;
    }

    // The member rows' buttons with `tag`, top to bottom.
    static std::vector<std::shared_ptr<platform::View>> buttons(const UiDriver& ui, int tag)
    {
        std::vector<std::shared_ptr<platform::View>> found;
        // The tag alone is not enough, as another kind of view may have the same one. Starting
        // from the visible views leaves out the buttons of closed groups.
        for (const auto& view : ui.visibleViews())
            if (view->tag() == tag && std::dynamic_pointer_cast<platform::Button>(view))
                found.push_back(view);
        std::sort(found.begin(), found.end(), [&ui](const auto& a, const auto& b) {
            return ui.visibleRect(*a).origin.y < ui.visibleRect(*b).origin.y;
        });
        return found;
    }
};

TEST_F(ContactGroupScreenTest, GroupsShowTheirStatedCountsAndOpenOnlyFromOne)
{
    UiDriver ui;
    auto screen = open(ui);
    EXPECT_EQ(ui.navigationTitle(), "通讯录");
    const auto request = terminal.commands("getgroupinfo").at(0);
    // This book asks with type "3" and groupid "0", where the address tab sends its own type and
    // an empty groupid.
    EXPECT_EQ(request.field("type"), "3");
    EXPECT_EQ(request.field("grouptype"), "0");
    EXPECT_EQ(request.field("groupid"), "0");
    // A refused result still lists what came, without a message.
    EXPECT_FALSE(ui.showsOverlayText("加载中..."));
    // The count shown is the stated one and not the number of members received: "3" stays 3
    // although two came, the number 2 becomes the text "2", and "abc" reads as 0. A row can open
    // from a count of 1 upwards.
    const struct {
        const char* name;
        const char* count;
        bool expandable;
    } cases[] = {{"一(1)班", "3", true}, {"二(2)班", "2", true}, {"空班", "0", false}, {"教师组", "0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = groupRow(ui, c.name);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->rightTitleLabel()->text(), c.count);
        EXPECT_EQ(row->isExpandable(), c.expandable);
    }

    // Three stated, two came: two member rows.
    ASSERT_TRUE(ui.tap("一(1)班"));
    ui.finishAnimations();
    ui.layout();
    EXPECT_TRUE(ui.showing("李小明家长"));
    EXPECT_TRUE(ui.showing("张小红家长"));
    EXPECT_EQ(buttons(ui, ContactGroupViewController::kCallTag).size(), 2u);
    // The two buttons stand level with the name, inside the row.
    for (const auto& [tag, x] : {std::pair{ContactGroupViewController::kCallTag, 240.0},
             {ContactGroupViewController::kSmsTag, 275.0}})
        for (const auto& button : buttons(ui, tag))
            EXPECT_EQ(button->frame(), platform::Rect(x, 10, 30, 30));
    // A stated count of 2 without members opens no rows; a count of 0 does not open.
    ASSERT_TRUE(ui.tap("二(2)班"));
    ASSERT_TRUE(ui.tap("空班"));
    ui.finishAnimations();
    ui.layout();
    // Index paths count group rows alone: 二(2)班 is still row 1 although the opened group above it
    // shows two member rows.
    EXPECT_TRUE(screen->tableView()->isExpanded(platform::IndexPath::forRow(1, 0)));
    EXPECT_FALSE(screen->tableView()->isExpanded(platform::IndexPath::forRow(2, 0)));
    // The reply does hold a member of this name under 空班, so its absence comes from the stated 0.
    EXPECT_TRUE(ui.notShowing("不显示"));
    EXPECT_EQ(buttons(ui, ContactGroupViewController::kCallTag).size(), 2u);
}

TEST_F(ContactGroupScreenTest, CallAndMessageHandTheRowsNumberToThePhoneUnchanged)
{
    std::vector<std::string> opened;
    // Accepts every address, so an alert in this test can come only from the page's own check of
    // the number.
    platform::Application::sharedApplication().setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    UiDriver ui;
    open(ui);
    ASSERT_TRUE(ui.tap("一(1)班"));
    ui.finishAnimations();
    ui.layout();
    // Tapping the row outside its buttons does nothing.
    ASSERT_TRUE(ui.tap("李小明家长"));
    EXPECT_TRUE(opened.empty());
    // The call goes to the first member and the message to the second, so a mix-up of rows or of
    // the two buttons would show in the addresses.
    ASSERT_TRUE(ui.tap(*buttons(ui, ContactGroupViewController::kCallTag).at(0)));
    ASSERT_TRUE(ui.tap(*buttons(ui, ContactGroupViewController::kSmsTag).at(1)));
    // The plus sign and the dashes stay in the address. They pass the same check that turns down
    // "139;reboot" below.
    EXPECT_EQ(opened, (std::vector<std::string>{"tel://13900000011", "sms://+86-139-0000-0012"}));
    EXPECT_TRUE(ui.alerts().empty());

    // Reused rows of another group act on the member they show now.
    ASSERT_TRUE(ui.tap("一(1)班"));
    ASSERT_TRUE(ui.tap("号码有误"));
    ui.finishAnimations();
    ui.layout();
    ASSERT_TRUE(ui.showing("王家长"));
    ASSERT_EQ(buttons(ui, ContactGroupViewController::kCallTag).size(), 1u);
    // A number with other characters is not made into an address.
    ASSERT_TRUE(ui.tap(*buttons(ui, ContactGroupViewController::kCallTag).at(0)));
    EXPECT_EQ(opened.size(), 2u);
    ASSERT_EQ(ui.alerts().size(), 1u);
    EXPECT_EQ(ui.topAlert()->title(), "拨打电话功能");
    EXPECT_EQ(ui.topAlert()->message(), "号码格式不正确");
    EXPECT_TRUE(ui.answerAlert("确定"));
}

TEST_F(ContactGroupScreenTest, APhoneThatCannotOpenTheAddressSaysSo)
{
    // The first member's number is well formed, so a refusal by the opener is what leads to the
    // alerts here.
    platform::Application::sharedApplication().setURLOpener([](const std::string&) { return false; });
    UiDriver ui;
    open(ui);
    ASSERT_TRUE(ui.tap("一(1)班"));
    ui.finishAnimations();
    ui.layout();
    // The two messages differ in wording as well as in title, and both are compared exactly.
    const struct {
        int tag;
        const char* title;
        const char* message;
    } cases[] = {{ContactGroupViewController::kCallTag, "拨打电话功能", "此设备不支持"},
        {ContactGroupViewController::kSmsTag, "发送短信功能", "此不支持"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(ui.tap(*buttons(ui, c.tag).at(0)));
        ASSERT_TRUE(ui.topAlert());
        EXPECT_EQ(ui.topAlert()->title(), c.title);
        EXPECT_EQ(ui.topAlert()->message(), c.message);
        // Closes the alert before the next case, so that topAlert then returns that case's own.
        EXPECT_TRUE(ui.answerAlert("确定"));
    }
}

TEST_F(ContactGroupScreenTest, AFailedFirstLoadLeavesAnEmptyTableWithoutSeparators)
{
    // Takes the place of the reply scripted in SetUp. It must be set before open, because the page
    // loads as soon as it is shown.
    terminal.on("getgroupinfo", [](const ServiceCommand&) { return testsupport::LoopbackReply::closeConnection(); });
    UiDriver ui;
    auto screen = open(ui);
    EXPECT_TRUE(ui.showsOverlayText("通讯失败"));
    // The failure is reported as a passing text, and the loading state must end as well, or the
    // wait in open would fail.
    EXPECT_TRUE(screen->arrayList().empty());
    EXPECT_EQ(screen->tableView()->tableView()->separatorStyle(), platform::TableViewCellSeparatorStyle::None);
}

TEST_F(ContactGroupScreenTest, EveryHostileReplyLeavesTheBookStanding)
{
    testsupport::HostileReplySweep sweep;
    // The sweep gets a good reply to derive damaged ones from. Its one group states one member and
    // brings it, so the undamaged parts can still be opened and called.
    sweep.command(terminal, "getgroupinfo",
        Json{{"result", 1}, {"desc", ""},
            {"groupList",
                Json::array({{{"group_id", "101"}, {"group_name", "一(1)班"}, {"group_members_count", "1"},
                    {"group_members", Json::array({contactMember("3001", "李小明家长", "13900000011")})}}})}});
    // The name of the shape is not used, since no particular content is expected: the page has to
    // survive loading, opening and calling.
    sweep.run([&](const std::string&) {
        UiDriver ui;
        auto screen = open(ui);
        ASSERT_TRUE(testsupport::settleRequests());
        for (const auto& cell : ui.allOfType<FoldingTableViewCell>())
            if (cell->isExpandable())
                ui.tap(*cell);
        for (const auto& button : buttons(ui, ContactGroupViewController::kCallTag))
            ui.tap(*button);
        // Calls on damaged numbers may leave alerts, which would otherwise remain for the next
        // shape.
        platform::AlertView::removeAll();
        // Reaching this line with the title in place is the actual check of a round.
        EXPECT_EQ(ui.navigationTitle(), "通讯录");
    });
}

} // namespace
