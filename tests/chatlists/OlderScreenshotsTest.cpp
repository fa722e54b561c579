// Pictures of the older chat pieces for checking by eye: the older chat screen
// with received bubbles (emotion pictures among the characters), the contacts
// screen on both tabs and chat list rows.
#include "chat/ChatViewController.h"
#include "chat/IMContactListViewController.h"
#include "chat/IMListCell.h"
#include "clients/chat/ChatDB.h"
#include "clients/chat/IMFriendList.h"
#include "clients/chat/IMRevMsgInfo.h"
#include "core/DatabaseQueue.h"
#include "core/SDBManager.h"
#include "support/LayoutHolds.h"
#include "support/ScreenTest.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

using namespace hs;

namespace {

// Renders older chat screens and rows to PNG files for viewing by eye. The fixture puts the
// signed-in user and the chat partner into the user defaults before a test builds its screen, and
// it drains the database queue and closes the database around the test. A test shows a host
// controller in the shared window, fills the screen through notifications, the contact store or
// direct setters, and then calls shoot(), which settles the window, writes the picture and checks
// that the layout holds.
IMRevMsgInfo olderShotMessage(const std::string& sender, const std::string& content, const std::string& kind)
{
    IMRevMsgInfo info;
    info.send_name = sender;
    info.content = content;
    info.content_type = kind;
    return info;
}

} // namespace

class OlderScreenshotsTest : public ScreenTest {
protected:
    OlderScreenshotsTest()
    {
        // Drain first, then close: a job still waiting in the queue would otherwise run after its
        // database had been closed.
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
        auto& defaults = platform::UserDefaults::standard();
        // The contacts test stores its groups under this same login name, so the two must change
        // together.
        defaults.setString("login_name", "13800000001");
        defaults.setString("chat_id", "2001");
        defaults.setString("chat_name", "王老师");
        defaults.setString("skin_title", "iOS7NavBk1");
    }
    ~OlderScreenshotsTest() override
    {
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
    }

    void shoot(UiDriver& ui, const std::string& name)
    {
        ui.layout();
        ui.finishAnimations();
        const std::string path = screenshotPath(name);
        // An ASSERT in a helper returns from the helper alone. If the write fails, the two checks
        // below are skipped but the calling test goes on.
        ASSERT_TRUE(platform::ViewRenderer::writePNG(*window, path, 2));
        // Reading the file back catches a picture that was written but cannot be decoded.
        EXPECT_NE(platform::Image::fromFile(path), nullptr);
        EXPECT_TRUE(layoutHolds(*window)) << name;
    }
};

TEST_F(OlderScreenshotsTest, OlderChatWithReceivedBubbles)
{
    auto host = std::make_shared<platform::ViewController>();
    UiDriver ui = show(host);
    auto screen = std::make_shared<ChatViewController>();
    host->presentViewController(std::make_shared<platform::NavigationController>(screen), false);
    // The posts follow once the screen is up, so an observer it registers while appearing is
    // already in place.
    ui.finishAnimations();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(ChatViewController::kRevMsgNotification,
        olderShotMessage("王老师", "李妈妈您好(#微笑)，明天下午三点在教室开家长会，请准时参加(#强)", "txt"));
    center.post(ChatViewController::kRevMsgNotification, olderShotMessage("王老师", "好的(#大兵)", "txt"));
    center.post(ChatViewController::kRevMsgNotification,
        olderShotMessage("王老师", "http://files.example/p/1.jpg", "picture"));
    screen->messageTextField->setText("收到，谢谢老师");
    shoot(ui, "chatlists-older-chat.png");
}

TEST_F(OlderScreenshotsTest, ContactsScreenOnBothTabs)
{
    ChatDB store;
    store.createDataBase();
    // Asserted because an empty contacts screen would still give a picture. The second group
    // leaves out "desc" and "role", and member 2001 belongs to both groups.
    ASSERT_TRUE(
        store.replaceContacts("13800000001", IMFriendList::fromDict(platform::Json::parse(R"({"list": [
        {"type": 0, "id": 12, "name": "一年级1班", "desc": "班级群", "classid": 5, "role": 1,
         "memberlist": [{"userid": 2001, "name": "王老师", "role": 1, "remoteid": 2001},
                        {"userid": 3002, "name": "李妈妈", "role": 2, "remoteid": 3002},
                        {"userid": 3003, "name": "张爸爸", "role": 2, "remoteid": 3003}]},
        {"type": 0, "id": 13, "name": "二年级2班", "classid": 6,
         "memberlist": [{"userid": 2001, "name": "王老师", "role": 1, "remoteid": 2001}]}]})"))));
    // Lets queued database work finish before the screen is built and reads the contacts.
    DatabaseQueue::shared().drain();
    auto host = std::make_shared<platform::ViewController>();
    UiDriver ui = show(host);
    auto screen = std::make_shared<IMContactListViewController>();
    auto navigation = std::make_shared<platform::NavigationController>(screen);
    screen->setTitle("联系人");
    host->presentViewController(navigation, false);
    ui.finishAnimations();
    shoot(ui, "chatlists-older-contacts-groups.png");
    // Both pictures come from one screen, so a missed tap would photograph the first tab twice.
    ASSERT_TRUE(ui.tap("好友"));
    shoot(ui, "chatlists-older-contacts-friends.png");
}

TEST_F(OlderScreenshotsTest, ChatListRows)
{
    auto host = std::make_shared<platform::ViewController>();
    UiDriver ui = show(host);
    host->view()->setBackgroundColor(platform::Color::white());
    auto first = std::make_shared<IMListCell>(platform::Rect(0, 70, 320, 0));
    first->setTitleText("王老师");
    first->setTimeText("昨天 12:30");
    // The angle brackets and the ampersand are there to be seen as plain characters beside an
    // emotion code.
    first->setContentText("明天下午三点开家长会(#微笑)，请准时参加 <b>不是标签</b> & 谢谢");
    host->view()->addSubview(first);
    // Takes its top from the first row's bottom edge, so the first row has to be filled before
    // this line.
    auto second = std::make_shared<IMListCell>(platform::Rect(0, first->frame().maxY() + 1, 320, 0));
    second->setTitleText("李妈妈");
    second->setTimeText("09:05");
    second->setContentText("收到(#强)(#强)");
    auto picture = std::make_shared<platform::ImageView>();
    picture->setImage(platform::Image::named("placeholderImage"));
    second->setThumbnailImage(picture);
    host->view()->addSubview(second);
    shoot(ui, "chatlists-older-rows.png");
}
