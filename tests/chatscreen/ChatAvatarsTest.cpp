// The senders' pictures in a conversation, served by a fake community
// platform: each row asks for its sender's picture with the chat kit's
// placeholder and shows it once it has arrived; a contact without a community
// account keeps the stored placeholder and asks for nothing.
#include "chat/MessageDisplayViewController.h"
#include "chat/QVMessageTableViewCell.h"
#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/ChatDetailInfo.h"
#include "clients/chat/IMClient.h"
#include "clients/community/CommunityClient.h"
#include "core/DatabaseQueue.h"
#include "core/SDBManager.h"
#include "support/FakeCommunityServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TableView.h"

#include <atomic>
#include <map>

using namespace hs;
using platform::Json;

namespace {

// The same login goes into the login_name default and into every stored row, so the rows belong to
// the account the screen is opened under.
const char* const kAvatarsLogin = "13800000001";

// Writes one message straight into the chat database, so a conversation has content without any
// chat traffic. The action, "receive" or "send", decides whose picture the row needs. Both tests
// call this before open().
void avatarsStore(
    const std::string& action, const std::string& contact, const std::string& text, long long at)
{
    ChatDetailInfo info;
    info.action = action;
    info.contact_id = contact;
    info.contact_name = "王老师";
    info.session_name = "王老师";
    // The time is given in seconds and stored as text in milliseconds: 1765600000 becomes
    // "1765600000000".
    info.timestamp = std::to_string(at) + "000";
    info.content = text;
    info.content_type = "txt";
    info.usertype = "1";
    info.type = "message";
    ChatDetailDB store;
    store.createDataBase();
    store.saveChatDetail(info, kAvatarsLogin);
}

// Makes one opaque square of a single colour. Its width of 96 is what showsServedPicture() looks
// for, so the two must change together.
std::string solidPng(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 96 * 96; ++i)
        pixels.insert(pixels.end(), {red, green, blue, 255});
    const auto png = platform::Image::fromPixels(96, 96, pixels)->pngData();
    return {png.begin(), png.end()};
}

} // namespace

class ChatAvatarsTest : public ScreenTest {
protected:
    ChatAvatarsTest()
    {
        // Queued database work is drained before the database is closed, so nothing still waiting
        // in the queue runs against a closed one. The destructor keeps the same order.
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
        platform::UserDefaults::standard().setString("login_name", kAvatarsLogin);
        MainLoopWait::until([] { return !IMClient::sharedClient().hasConnection(); });
        for (const auto& [id, png] : std::map<std::string, std::string>{
                 {"3001", solidPng(230, 120, 40)}, {"91", solidPng(40, 140, 220)}}) {
            // The handler copies id and png, because the map they come from is a temporary that is
            // gone once the loop ends, while the route is used later by the tests.
            community.http().route("GET", "/avatar/" + id + "/middle", [this, id, png](const auto&) {
                if (id == "3001")
                    ++ownServed;
                else
                    ++contactServed;
                return testsupport::LoopbackReply::text(png, "image/png");
            });
        }
        // The client and the fake platform are given the same token and user id, "TOK" and "3001".
        auto& client = CommunityClient::sharedClient();
        client.setAccess_token("TOK");
        CommunityUserInfo user;
        user.id = "3001";
        client.setUserInfo(user);
        community.setToken("TOK", "3001");
        // Only number 2001 is matched to a community user, 91. Number 2002 is asked for too but
        // appears in neither reply, which makes it the contact without an account in the second
        // test.
        community.on("api/userinfo.getteacheruserid",
            Json{{"result", 1}, {"info", {{{"number", "2001"}, {"userid", "91"}}}}});
        community.on("api/userinfo.getparentuserid", Json{{"result", 1}, {"info", Json::array()}});
        // The id lookup finishes later, so the table is copied first and the wait ends when it
        // differs. A screen opened before that would have no id to build the contact's picture
        // address from.
        const auto before = client.idsTable();
        client.getgetCommunityIdV2("2001,2002,", "");
        EXPECT_TRUE(MainLoopWait::until([&] { return client.idsTable() != before; }));
    }
    // The community client is shared by the whole process, so the ids, user and token set here are
    // taken back before another test runs.
    ~ChatAvatarsTest() override
    {
        auto& client = CommunityClient::sharedClient();
        client.forgetCommunityIds();
        client.setUserInfo(std::nullopt);
        client.setAccess_token("");
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
    }

    // Keeps the driver in ui_, where messageRows() looks for the rows; call it before asking for
    // any. Animations and layout are finished first so that the rows exist.
    std::shared_ptr<MessageDisplayViewController> open(const std::string& contact)
    {
        auto screen = std::make_shared<MessageDisplayViewController>();
        screen->type = 1;
        screen->contact_id = contact;
        screen->setTitle("王老师");
        ui_ = show(screen);
        ui_.finishAnimations();
        ui_.layout();
        return screen;
    }

    // The message rows on screen, top to bottom.
    std::vector<std::shared_ptr<QVMessageTableViewCell>> messageRows() const
    {
        return ui_.allOfType<QVMessageTableViewCell>();
    }

    // Tells a downloaded picture from the placeholder: the placeholder carries a resource name,
    // while an image decoded from served bytes has none and is 96 pixels wide. No image at all
    // counts as not shown.
    static bool showsServedPicture(const QVMessageTableViewCell& row)
    {
        const auto image = row.avatorButton().imageForState(platform::ControlState::Normal);
        return image && image->name().empty() && image->pixelWidth() == 96;
    }

    testsupport::FakeCommunityServer community;
    // Counts requests per picture. They are atomic so that the route handlers can raise them from
    // a thread other than the one reading them.
    std::atomic<int> ownServed{0};
    std::atomic<int> contactServed{0};
    UiDriver ui_;
};

TEST_F(ChatAvatarsTest, EachRowShowsItsSendersPictureFromTheCommunityPlatform)
{
    const long long start = 1765600000;
    avatarsStore("receive", "2001", "明天下午三点开家长会", start);
    avatarsStore("send", "2001", "好的，我会准时到", start + 60);
    open("2001");

    auto rows = messageRows();
    ASSERT_EQ(rows.size(), 2u);
    // Rows are looked up by side, not by position. Two rows on the same side would share one key,
    // which the size check below would catch.
    std::map<int, std::shared_ptr<QVMessageTableViewCell>> bySide;
    for (const auto& row : rows)
        bySide[row->bubbleMessageType()] = row;
    ASSERT_EQ(bySide.size(), 2u);
    const auto& received = *bySide.at(platform::ChatKitMessage::Receiving);
    const auto& sent = *bySide.at(platform::ChatKitMessage::Sending);
    // The address is set as soon as the row is built, before any picture arrives: contact 2001
    // leads to user 91, and the sent row to the signed-in user 3001.
    EXPECT_EQ(platform::RemoteImage::url(received.avatorButton()), community.url() + "/avatar/91/middle");
    EXPECT_EQ(platform::RemoteImage::url(sent.avatorButton()), community.url() + "/avatar/3001/middle");

    ASSERT_TRUE(
        MainLoopWait::until([&] { return showsServedPicture(received) && showsServedPicture(sent); }));
    EXPECT_EQ(contactServed.load(), 1);
    EXPECT_EQ(ownServed.load(), 1);
    // The two pictures are the two senders', not one picture for both.
    const auto left = received.avatorButton().imageForState(platform::ControlState::Normal);
    const auto right = sent.avatorButton().imageForState(platform::ControlState::Normal);
    // Compares the first red byte of each picture: 40 for the contact's and 230 for the user's
    // own.
    EXPECT_NE(left->rgba().at(0), right->rgba().at(0));
    ui_.layout();
    saveScreenshot("chat-conversation-avatars.png");
}

TEST_F(ChatAvatarsTest, AContactWithoutACommunityAccountKeepsThePlaceholderAndAsksForNothing)
{
    avatarsStore("receive", "2002", "收到请回复", 1765600000);
    open("2002");
    const auto rows = messageRows();
    ASSERT_EQ(rows.size(), 1u);
    const auto& row = *rows.front();
    EXPECT_EQ(platform::RemoteImage::url(row.avatorButton()), "");
    // Gives a request that was wrongly started time to reach the server; without this wait the
    // zero count below could pass too early.
    EXPECT_TRUE(testsupport::settleRequests());
    const auto image = row.avatorButton().imageForState(platform::ControlState::Normal);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->name(), "avatar_0");
    EXPECT_EQ(contactServed.load() + ownServed.load(), 0);
}
