// The chat contacts screen: its two tabs over the contact store, the chosen
// group id, closing after the older chat screen was left, and presenting the
// older chat screen on "ShowNotifition".
#include "clients/chat/ChatDB.h"
#include "chat/ChatViewController.h"
#include "chat/IMContactListViewController.h"
#include "clients/chat/IMFriendList.h"
#include "core/DatabaseQueue.h"
#include "core/SDBManager.h"
#include "support/ScreenTest.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

using namespace hs;

namespace {

// Exercises the contacts screen over a contact store filled per login. storeContacts() writes and
// drains before open() presents the screen over a plain host, so the lists read finished data;
// rows() then collects what the table would show. The closing cases turn on one default,
// "IMChangeUser": the chat screen empties it on leaving, and it decides whether the contacts
// screen stays when it appears again. Notifications go through the shared centre, so being in view
// decides whether the screen answers.
const char* const kOlderContactsLogin = "13800000001";

// 王老师 is listed in both groups and 李妈妈 in one, which gives the friends tab a duplicate to merge.
// The group rows end in the member counts 2 and 1, the friend rows in the number of groups, 2 and
// 1.
IMFriendList olderContacts()
{
    return IMFriendList::fromDict(platform::Json::parse(R"({"list": [
        {"type": 0, "id": 12, "name": "一年级1班", "desc": "班级群", "classid": 5, "role": 1,
         "memberlist": [{"userid": 2001, "name": "王老师", "role": 1, "remoteid": 2001},
                        {"userid": 3002, "name": "李妈妈", "role": 2, "remoteid": 3002}]},
        {"type": 0, "id": 13, "name": "二年级2班", "classid": 6,
         "memberlist": [{"userid": 2001, "name": "王老师", "role": 1, "remoteid": 2001}]}]})"));
}

} // namespace

class OlderContactsScreenTest : public ScreenTest {
protected:
    OlderContactsScreenTest()
    {
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
        platform::UserDefaults::standard().setString("login_name", kOlderContactsLogin);
    }
    ~OlderContactsScreenTest() override
    {
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
    }

    void storeContacts(const std::string& login)
    {
        ChatDB store;
        store.createDataBase();
        ASSERT_TRUE(store.replaceContacts(login, olderContacts()));
        // The rows must be written before open(), or the screen could read a store that is still
        // empty.
        DatabaseQueue::shared().drain();
    }

    // Presented in a navigation controller of its own over a plain host.
    std::shared_ptr<IMContactListViewController> open()
    {
        host_ = std::make_shared<platform::ViewController>();
        ui_ = show(host_);
        auto screen = std::make_shared<IMContactListViewController>();
        host_->presentViewController(std::make_shared<platform::NavigationController>(screen), false);
        ui_.finishAnimations();
        return screen;
    }

    std::vector<std::string> rows(IMContactListViewController& screen)
    {
        std::vector<std::string> out;
        auto& table = *screen.PLTableView;
        // Asks the screen itself for each cell, so rows that lie outside the visible part are
        // listed too.
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row)
            out.push_back(
                screen.cellForRowAtIndexPath(table, platform::IndexPath::forRow(row, 0))->textLabel().text());
        return out;
    }

    std::shared_ptr<platform::ViewController> host_;
    UiDriver ui_;
};

TEST_F(OlderContactsScreenTest, TheTabsListTheGroupsAndTheFriendsOfThisLogin)
{
    // The same contacts go in under two logins; a list that ignored the login would show or count
    // them twice.
    storeContacts(kOlderContactsLogin);
    storeContacts("13900000002");
    auto screen = open();
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"一年级1班  [2]", "二年级2班  [1]"}));
    EXPECT_TRUE(ui_.showing("一年级1班  [2]"));
    EXPECT_EQ(screen->clearButton->backgroundImageForState(platform::ControlState::Normal),
        platform::Image::named("bottombar_left_selected.png"));

    ASSERT_TRUE(ui_.tap("好友"));
    EXPECT_EQ(screen->change_type, 2);
    EXPECT_EQ(rows(*screen), (std::vector<std::string>{"王老师  [2]", "李妈妈  [1]"}));
    EXPECT_TRUE(ui_.showing("李妈妈  [1]"));
    EXPECT_EQ(screen->clearButton->backgroundImageForState(platform::ControlState::Normal),
        platform::Image::named("bottombar_left_normal.png"));
    EXPECT_EQ(screen->sureButton->backgroundImageForState(platform::ControlState::Highlighted),
        platform::Image::named("bottombar_right_selected.png"));

    // A chosen row stores its id; the screen stays.
    ASSERT_TRUE(ui_.tap("李妈妈  [1]"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("im_groupid"), "3002");
    ASSERT_TRUE(ui_.tap("班级联系人"));
    ASSERT_TRUE(ui_.tap("二年级2班  [1]"));
    // Both tabs write the same key, so the later choice replaces the earlier one; a group row
    // stores the group's id, 13, not its classid 6.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("im_groupid"), "13");
    EXPECT_EQ(ui_.topScreen(), screen);
}

TEST_F(OlderContactsScreenTest, WithoutContactsBothTabsAreEmpty)
{
    storeContacts("13900000002");
    auto screen = open();
    EXPECT_TRUE(rows(*screen).empty());
    ASSERT_TRUE(ui_.tap("好友"));
    EXPECT_TRUE(rows(*screen).empty());
    EXPECT_FALSE(platform::UserDefaults::standard().hasKey("im_groupid"));
}

TEST_F(OlderContactsScreenTest, ItClosesWhenShownAgainOnlyAfterTheChatWasLeft)
{
    auto screen = open();
    // "IMChangeUser" absent: shown again, it stays.
    auto other = std::make_shared<platform::ViewController>();
    screen->presentViewController(other, false);
    ui_.finishAnimations();
    ASSERT_EQ(ui_.topScreen(), other);
    screen->dismissViewController(false);
    ui_.finishAnimations();
    // A close that was put off for a moment would happen in this time, so the size of 2 (host and
    // this screen) means it really stays.
    ui_.advance(0.1);
    EXPECT_EQ(ui_.topScreen(), screen);
    EXPECT_EQ(ui_.modalStack().size(), 2u) << "still open";

    // "ShowNotifition" opens the older chat screen; leaving it clears "IMChangeUser".
    platform::UserDefaults::standard().setString("chat_name", "王老师");
    platform::NotificationCenter::defaultCenter().post(ChatViewController::kShowNotification);
    ui_.finishAnimations();
    auto chat = ui_.topScreenAs<ChatViewController>();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(ui_.navigationTitle(), "王老师");
    // Leaving stores an empty "IMChangeUser", and the contacts screen's next appearance then
    // closes it, which leaves the host alone on the stack.
    chat->backPage();
    ui_.finishAnimations();
    ui_.advance(0.1);
    EXPECT_EQ(ui_.modalStack().size(), 1u) << "closed";
}

TEST_F(OlderContactsScreenTest, OnlyAVisibleScreenAnswersShowNotifition)
{
    auto screen = open();
    auto cover = std::make_shared<platform::ViewController>();
    // The pushed screen hides the contacts screen while it still exists, so its silence below
    // comes from being out of view and not from being gone.
    screen->navigationController()->pushViewController(cover, false);
    ui_.finishAnimations();
    platform::NotificationCenter::defaultCenter().post(ChatViewController::kShowNotification);
    ui_.finishAnimations();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(ui_.topScreen(), cover);

    // Back in view, with "IMChangeUser" holding another user: it stays and answers.
    platform::UserDefaults::standard().setString("IMChangeUser", "2001");
    screen->navigationController()->popViewController(false);
    ui_.finishAnimations();
    platform::NotificationCenter::defaultCenter().post(ChatViewController::kShowNotification);
    ui_.finishAnimations();
    EXPECT_NE(ui_.topScreenAs<ChatViewController>(), nullptr);
}
