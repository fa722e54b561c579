// Draws the member and friend list as a person sees it (closed groups, one open
// group, search results) into the build's screenshots folder, to be checked by eye.
#include "chat/FriendTableViewController.h"
#include "clients/chat/IMClient.h"
#include "core/DatabaseQueue.h"
#include "core/SDBManager.h"
#include "core/SNUser.h"
#include "support/FakeChatServer.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/Window.h"

using namespace hs;
using platform::Json;

namespace {

// Takes id and name pairs; the id serves as both userid and remoteid, and the role is left empty.
Json friendShotMembers(const std::vector<std::pair<const char*, const char*>>& members)
{
    Json list = Json::array();
    for (const auto& [id, name] : members)
        list.push_back({{"userid", id}, {"name", name}, {"remoteid", id}, {"role", ""}});
    return list;
}

} // namespace

// Signs in as a teacher, type "1", whose user id is the chat key. The destructor resets the
// current user but leaves the defaults as set.
class FriendScreenshotsTest : public ScreenTest {
protected:
    FriendScreenshotsTest()
    {
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
        platform::UserDefaults::standard().setString("type", "1");
        // Chooses the skin of the navigation bar, which is visible in the pictures.
        platform::UserDefaults::standard().setString("skin_title", "iOS7NavBk1");
        auto user = std::make_shared<SNUser>();
        user->userId = 2001;
        user->name = "王老师";
        SNUser::setCurrentUser(user);
    }
    ~FriendScreenshotsTest() override
    {
        SNUser::setCurrentUser(nullptr);
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
    }
    testsupport::FakeChatServer server;
};

TEST_F(FriendScreenshotsTest, ClosedOpenAndSearched)
{
    server.setGroups(Json::array({
        {{"id", "501"}, {"classid", 101}, {"name", "一(1)班家长群"}, {"desc", "一(1)班"},
            {"memberlist",
                friendShotMembers({{"2001", "王老师"}, {"3001", "李小明家长"}, {"3002", "张小红家长"},
                    {"3003", "陈家长"}})}},
        {{"id", "502"}, {"classid", 102}, {"name", "二(2)班家长群"}, {"desc", "二(2)班"},
            {"memberlist", friendShotMembers({{"2001", "王老师"}, {"3003", "陈家长"}})}},
        {{"id", "503"}, {"classid", 101}, {"name", "一(1)班家委会"}, {"desc", "一(1)班家委"},
            {"memberlist", friendShotMembers({{"2001", "王老师"}, {"3001", "李小明家长"}})}},
    }));
    auto screen = std::make_shared<FriendTableViewController>();
    UiDriver ui = show(screen);
    // Waits for the groups themselves, so the number has to match the three set above. A failed
    // read would time out here and not end up as a picture of an empty list.
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->arrayList().size() == 3; }));
    ui.finishAnimations();
    // Lays out first so that the latest change is drawn, then writes the window at scale 2.
    // Reading the file back proves that it is a loadable image, not that it looks right. A failed
    // write leaves only this lambda.
    const auto shoot = [&](const std::string& name) {
        ui.layout();
        const std::string path = screenshotPath(name);
        ASSERT_TRUE(platform::ViewRenderer::writePNG(*window, path, 2));
        EXPECT_NE(platform::Image::fromFile(path), nullptr);
    };
    shoot("chatlists-friends-closed.png");
    // The group stays open from here on, so the order of the three shots matters.
    ASSERT_TRUE(ui.tap("一(1)班家长群"));
    shoot("chatlists-friends-open.png");
    screen->onSearch();
    ui.finishAnimations();
    // 陈 is in no description, so the picture shows member matches: 陈家长 once under 501 and once
    // under 502, with nothing from 503.
    platform::Keyboard::sharedKeyboard().type("陈");
    ui.finishAnimations();
    shoot("chatlists-friends-search.png");
}
