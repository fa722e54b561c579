// The older chat screen as a person uses it: an empty list on a stored
// conversation, the send rules and the kept text, received bubbles laid out
// character by character in the real font, the emotion-code split, the picture
// upload against a loopback chat photo store, deleting and leaving.
#include "chat/ChatCustomCell.h"
#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/ChatDetailInfo.h"
#include "chat/ChatViewController.h"
#include "widgets/ShownText.h"
#include "widgets/FaceViewController.h"
#include "clients/chat/IMRevMsgInfo.h"
#include "core/DatabaseQueue.h"
#include "core/LoginerUtil.h"
#include "core/SDBManager.h"
#include "core/ServerConfig.h"
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "support/UiMotion.h"
#include "widgets/FaceBoard.h"
#include "widgets/FaceButton.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PhotoGalleryViewController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"

using namespace hs;
using platform::Rect;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

namespace {

// Drives the older chat screen the way a user does, by taps, typed keys and posted notifications,
// then reads back its fields, its rows and the stored defaults. The fixture writes the login and
// conversation keys first, open() then presents the screen over a plain host, and receive() feeds
// it messages through the notification centre. Layout and splitting are also called directly, so
// their results can be compared exactly. The upload fixture adds a loopback server whose next
// answer comes from one shared field. Queued database work is drained and the database closed on
// both sides of a case, because that state outlives the fixture.
const char* const kOlderLogin = "13800000001";

// Saves one received text message under the given login and contact; the name, time and type are
// fixed, so rows differ only in what a case passes. createDataBase runs on each call, which lets a
// case store rows before the screen has touched the database.
void olderStore(const std::string& login, const std::string& contact, const std::string& content)
{
    ChatDetailInfo info;
    info.action = "receive";
    info.contact_id = contact;
    info.contact_name = "王老师";
    info.timestamp = "1765600000000";
    info.content = content;
    info.content_type = "txt";
    ChatDetailDB store;
    store.createDataBase();
    store.saveChatDetail(info, login);
}

IMRevMsgInfo olderReceived(const std::string& sender, const std::string& content, const std::string& kind)
{
    IMRevMsgInfo info;
    info.send_name = sender;
    info.content = content;
    info.content_type = kind;
    return info;
}

// The texts of a content view's character labels, in order.
std::string olderShownText(const platform::View& content)
{
    std::string out;
    // Whatever is not a label comes out as "[pic]", so a single string checks both the characters
    // and where the pictures stand among them: two labels and a picture view give "谢谢[pic]".
    for (const auto& subview : content.subviews())
        if (auto label = std::dynamic_pointer_cast<platform::Label>(subview))
            out += label->text();
        else
            out += "[pic]";
    return out;
}

} // namespace

// Holds the host and the window driver for one case. ui_ drives the screen only after open() has
// assigned it, so taps and receive() belong after that call.
class OlderChatScreenTest : public ScreenTest {
protected:
    OlderChatScreenTest()
    {
        // Work still queued by an earlier case has to finish before the manager closes, or it
        // could run against a closed database or land in this case's data.
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("login_name", kOlderLogin);
        defaults.setString("chat_id", "2001");
        defaults.setString("chat_name", "王老师");
        defaults.setString("chat_type", "1");
    }
    ~OlderChatScreenTest() override
    {
        DatabaseQueue::shared().drain();
        SDBManager::defaultDBManager().close();
        // Availability is set through a static call and would carry over into later cases, so the
        // value read while the fixture was being built is put back.
        platform::ImagePickerController::setSourceTypeAvailable(platform::ImagePickerSourceType::Camera, hadCamera_);
    }

    // Whether the device had a camera before the case took it or gave it one.
    const bool hadCamera_
        = platform::ImagePickerController::isSourceTypeAvailable(platform::ImagePickerSourceType::Camera);

    // Presents the screen in a navigation controller of its own, as the older shell does.
    std::shared_ptr<ChatViewController> open()
    {
        // The host stays at the bottom of the modal stack. A closed chat screen therefore shows as
        // a stack of size 1, which the delete and back cases check.
        host_ = std::make_shared<platform::ViewController>();
        ui_ = show(host_);
        auto screen = std::make_shared<ChatViewController>();
        host_->presentViewController(std::make_shared<platform::NavigationController>(screen), false);
        ui_.finishAnimations();
        return screen;
    }

    // Posts the message to the default centre instead of calling the screen, so it counts only if
    // the screen is observing and willing to take it; the ShowNotifition case relies on that for a
    // hidden screen.
    void receive(const IMRevMsgInfo& info)
    {
        platform::NotificationCenter::defaultCenter().post(ChatViewController::kRevMsgNotification, info);
        ui_.finishAnimations();
    }

    std::shared_ptr<platform::ViewController> host_;
    UiDriver ui_;
};

TEST_F(OlderChatScreenTest, AStoredConversationOpensOnAnEmptyList)
{
    // Both rows belong to the same login and contact as the defaults, so the empty list below
    // cannot come from a mismatch of keys.
    olderStore(kOlderLogin, "2001", "昨天的消息");
    olderStore(kOlderLogin, "2001", "前天的消息");
    auto screen = open();
    EXPECT_EQ(ui_.navigationTitle(), "王老师");
    EXPECT_EQ(screen->chatTableView->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(ui_.notShowing("昨天的消息"));
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("post_chatid"), "2001");
    EXPECT_EQ(defaults.stringForKey("emotion_flag"), "IM");
    EXPECT_EQ(screen->chatTableView->tag(), ChatViewController::kTableTag);
    EXPECT_EQ(screen->toolbar()->tag(), ChatViewController::kToolbarTag);
}

TEST_F(OlderChatScreenTest, SendingEmptiesTheFieldAndTheTextComesBackOnTheNextAppearance)
{
    auto screen = open();
    ASSERT_TRUE(ui_.tap(*screen->messageTextField));
    ASSERT_TRUE(platform::Keyboard::sharedKeyboard().type("hello"));
    ASSERT_TRUE(ui_.tap(*screen->sendButton()));
    ui_.finishAnimations();
    EXPECT_EQ(screen->messageTextField->text(), "");
    EXPECT_EQ(ui_.topAlert(), nullptr);
    EXPECT_FALSE(platform::Keyboard::sharedKeyboard().isVisible());
    EXPECT_EQ(screen->chatTableView->numberOfRowsInSection(0), 0) << "the send sends nothing";

    // Shown again (back from a pushed screen): the field holds the text again.
    screen->navigationController()->pushViewController(std::make_shared<platform::ViewController>(), false);
    screen->navigationController()->popViewController(false);
    ui_.finishAnimations();
    EXPECT_EQ(screen->messageTextField->text(), "hello");

    // Return sends too; blank text is refused.
    for (const char* blank : {"", "   "}) {
        // Three spaces count as empty just as "" does, and the refusal also wipes the spaces from
        // the field. The alert is answered within each round so the next tap reaches the field and
        // not the alert.
        screen->messageTextField->setText(blank);
        ASSERT_TRUE(ui_.tap(*screen->messageTextField));
        ASSERT_TRUE(platform::Keyboard::sharedKeyboard().pressReturn());
        ASSERT_NE(ui_.topAlert(), nullptr) << '"' << blank << '"';
        EXPECT_EQ(ui_.topAlert()->title(), "发送失败！");
        EXPECT_EQ(ui_.topAlert()->message(), "发送的内容不能为空！");
        EXPECT_TRUE(ui_.answerAlert("确定"));
        EXPECT_EQ(screen->messageTextField->text(), "");
    }
}

TEST_F(OlderChatScreenTest, TextWrapsAtTheWrapWidthInTheRealFont)
{
    auto screen = open();
    const platform::Font font = platform::Font::systemFont(ChatViewController::kFontSize);
    // A character 8 points wide in the screen's font.
    std::string eight;
    // The expected positions below are multiples of 8, so the case looks for a character that
    // really measures 8 wide in the font instead of assuming one.
    for (const char* candidate : {"0", "a", "e", "n", "x"})
        if (platform::TextMeasure::measure(candidate, font, 150).width == 8) {
            eight = candidate;
            break;
        }
    ASSERT_FALSE(eight.empty()) << "no character of width 8";

    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += eight;
    auto content = screen->assembleMessageAtIndex(twenty, false);
    const auto& cells = content->subviews();
    ASSERT_EQ(cells.size(), 20u);
    // The wrap is decided after a character is placed. The 19th starts at 18 × 8 = 144 and ends at
    // 152, past the width of 150, yet stays on its line; the 20th then starts a new line at x 0,
    // 18 lower.
    EXPECT_EQ(cells[18]->frame().origin, (platform::Point{144, 0})); // x reaches 152 after it
    EXPECT_EQ(cells[19]->frame().origin, (platform::Point{0, 18}));
    // The height counts line breaks, not lines: one break gives 18. Once the text has wrapped, the
    // width is the full 150, whatever the characters add up to.
    EXPECT_EQ(content->frame(), Rect(15, 1, 150, 18));

    // One line: as wide as its characters, and 0 high.
    content = screen->assembleMessageAtIndex(eight + eight + eight, false);
    // Three characters give 3 × 8 = 24 for the width, and no break gives a height of 0. Code that
    // places a bubble around this content has to add its own height.
    EXPECT_EQ(content->frame(), Rect(15, 1, 24, 0));

    // An emotion code is one 18-point picture and wraps like a character.
    std::string nineteen;
    for (int i = 0; i < 19; ++i)
        nineteen += eight;
    // Nineteen characters use up the first line, so the picture opens the second at x 0 and the
    // character after it starts at 18, the picture's width.
    content = screen->assembleMessageAtIndex(nineteen + "(#微笑)" + eight, false);
    ASSERT_EQ(content->subviews().size(), 21u);
    auto picture = std::dynamic_pointer_cast<platform::ImageView>(content->subviews()[19]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->frame(), Rect(0, 18, 18, 18));
    // Checked before the comparison below, since two missing pictures would compare equal.
    ASSERT_NE(picture->image(), nullptr);
    EXPECT_EQ(picture->image(), platform::Image::named("[001]"));
    EXPECT_EQ(content->subviews()[20]->frame().origin, (platform::Point{18, 18}));

    // A code the table lacks keeps its place with no picture.
    content = screen->assembleMessageAtIndex("(#没有)", false);
    ASSERT_EQ(content->subviews().size(), 1u);
    picture = std::dynamic_pointer_cast<platform::ImageView>(content->subviews()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->image(), nullptr);
    EXPECT_EQ(content->frame(), Rect(15, 1, 18, 0));
}

TEST_F(OlderChatScreenTest, TextSplitsIntoPlainPiecesAndEmotionCodes)
{
    using Pieces = std::vector<std::string>;
    struct Case {
        const char* text;
        Pieces pieces;
    };
    // Joined together, the pieces give back the text unchanged. An unclosed "(#" is therefore left
    // in the plain piece, as in "a(#微笑", and "a(#b(#c)d" yields "(#b(#c)" because the inner "(#"
    // does not start a new code.
    const Case cases[] = {
        {"", {}}, {"你好", {"你好"}}, {"你好(#微笑)", {"你好", "(#微笑)"}},
        {"(#微笑)你好", {"(#微笑)", "你好"}}, {"(#微笑)(#流泪)", {"(#微笑)", "(#流泪)"}},
        {"a)b(#微笑)c", {"a)b", "(#微笑)", "c"}}, // a ")" before "(#" ends nothing
        {"a(#b(#c)d", {"a", "(#b(#c)", "d"}}, // the code runs to the first ")" after "(#"
        {"a(#微笑", {"a(#微笑"}}, {"(#a b)", {"(#a b)"}}, // a piece of "(#" through ")", blanks and all
    };
    for (const Case& c : cases) {
        Pieces pieces;
        ChatViewController::getImageRange(c.text, pieces);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST_F(OlderChatScreenTest, ReceivedMessagesBecomeBubblesAndAPictureOpensTheGallery)
{
    auto screen = open();
    receive(olderReceived("李妈妈", "谢谢(#微笑)", "txt"));
    receive(olderReceived("王老师", "http://files.example/p/1.jpg", "picture"));
    ASSERT_EQ(screen->chatArray.size(), 2u);
    EXPECT_EQ(screen->chatArray[0].speaker, "other");
    EXPECT_EQ(screen->chatArray[1].text.content, "http://files.example/p/1.jpg");
    EXPECT_EQ(screen->chatArray[1].text.content_type, "picture");

    // Bubble, avatar, content; the content holds one view per character or code.
    const auto& bubble = screen->chatArray[0].view;
    ASSERT_EQ(bubble->subviews().size(), 3u);
    const auto& content = bubble->subviews()[2];
    EXPECT_EQ(olderShownText(*content), "李妈妈:谢谢[pic]");
    // The frames are checked relative to the content's measured size. Content on one line has
    // height 0, so the bubble picture is 30 high, the whole view 60, the avatar starts at 60 - 50
    // = 10, and the row is 70 high.
    const Rect inner = content->frame();
    EXPECT_EQ(inner.origin, (platform::Point{65, 15}));
    EXPECT_EQ(bubble->subviews()[0]->frame(), Rect(50, 12, inner.width() + 30, inner.height() + 30));
    EXPECT_EQ(bubble->frame(), Rect(0, 0, inner.width() + 60, inner.height() + 60));
    EXPECT_EQ(bubble->subviews()[1]->frame(), Rect(3, bubble->frame().height() - 50, 50, 50));
    EXPECT_DOUBLE_EQ(
        screen->heightForRowAtIndexPath(*screen->chatTableView, platform::IndexPath::forRow(0, 0)),
        bubble->frame().height() + 10);
    EXPECT_EQ(olderShownText(*screen->chatArray[1].view->subviews()[2]), "王老师:#分享图片# 点击查看");

    // A text row opens nothing; the picture row opens its address.
    ui_.layout();
    auto navigation = screen->navigationController();
    ASSERT_TRUE(ui_.tap(*screen->chatTableView->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0))));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    ASSERT_TRUE(ui_.tap(*screen->chatTableView->cellForRowAtIndexPath(platform::IndexPath::forRow(1, 0))));
    ui_.finishAnimations();
    auto gallery
        = std::dynamic_pointer_cast<platform::PhotoGalleryViewController>(navigation->topViewController());
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->numberOfPhotos(), 1);
    EXPECT_EQ(screen->networkImages, (std::vector<std::string>{"http://files.example/p/1.jpg"}));
    EXPECT_FALSE(screen->chatTableView->indexPathForSelectedRow().has_value());
}

TEST_F(OlderChatScreenTest, ALongPressCopiesTheRowsContent)
{
    auto screen = open();
    receive(olderReceived("李妈妈", "明天见", "txt"));
    ui_.layout();
    auto cell = screen->chatTableView->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0));
    ASSERT_NE(cell, nullptr);
    UiMotion(ui_).longPress(*cell, 1);
    auto& menu = platform::EditMenu::sharedMenu();
    ASSERT_TRUE(menu.isMenuVisible());
    ASSERT_EQ(menu.menuItems().size(), 1u);
    // The menu shows 复制 above the row; a tap on it copies.
    ASSERT_TRUE(ui_.shows("复制"));
    saveScreenshot("chatlists-older-copy-menu.png");
    // Emptied first, so the text found afterwards can only have come from this tap.
    platform::Pasteboard::generalPasteboard().setString("");
    ASSERT_TRUE(ui_.tap("复制"));
    EXPECT_EQ(platform::Pasteboard::generalPasteboard().string(), "明天见");
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_FALSE(ui_.shows("复制"));
}

// A peer's message far longer than the service keeps: its bubble places only
// what a bubble shows of it; a copy keeps it whole.
TEST_F(OlderChatScreenTest, ALongReceivedMessageIsCutBeforeItsCharactersArePlaced)
{
    auto screen = open();
    const std::string whole(10 * ShownText::kLongestKept, 'x');
    receive(olderReceived("李妈妈", whole, "txt"));
    ASSERT_EQ(screen->chatArray.size(), 1u);
    const auto& content = *screen->chatArray[0].view->subviews()[2];
    // The view count is held between two limits: the upper one shows that the excess was cut
    // before views were made, the lower one catches a cut that throws away nearly everything.
    EXPECT_LE(content.subviews().size(), ShownText::kLongestKept);
    EXPECT_GT(content.subviews().size(), ShownText::kLongestKept / 2);
    EXPECT_EQ(screen->chatArray[0].text.content, whole);
}

TEST_F(OlderChatScreenTest, APhraseChosenInThePickerJoinsTheMessageShownWhenTheScreenIsBack)
{
    auto screen = open();
    EXPECT_EQ(screen->phraseViewController, nullptr) << "the screen makes no picker itself";
    // Both are set by hand: the field is what the user sees, while messageString is what the
    // phrase is appended to.
    screen->messageTextField->setText("你好");
    screen->messageString() = "你好";
    auto picker = std::make_shared<FaceViewController>();
    picker->chatViewController = screen;
    screen->phraseViewController = picker;
    screen->presentViewController(picker, false);
    ui_.finishAnimations();
    EXPECT_TRUE(picker->faceMap.empty());
    // The phrase has to be in the array before showEmojiView is called, because that call turns
    // the entries into buttons. With a single entry, the front button is the one for code 3,
    // "[/3]".
    picker->phraseArray.push_back({{FaceViewController::phraseCode(3), platform::Image::named("[001]")}});
    picker->showEmojiView();
    auto buttons = ui_.allOfType<platform::Button>();
    ASSERT_FALSE(buttons.empty());
    ASSERT_TRUE(ui_.tap(*buttons.front()));
    ui_.finishAnimations();
    EXPECT_EQ(screen->phraseString(), "[/3]");
    EXPECT_EQ(screen->messageString(), "你好[/3]");
    EXPECT_EQ(ui_.topScreen(), screen);
    EXPECT_EQ(screen->messageTextField->text(), "你好[/3]");
}

TEST_F(OlderChatScreenTest, TheToolbarRidesOnTheKeyboardAndTheEmotionKeysTypeIntoTheField)
{
    auto screen = open();
    const double height = screen->view()->bounds().height();
    EXPECT_EQ(screen->toolbar()->frame(), Rect(0, height - 44, 320, 44));
    ASSERT_TRUE(ui_.tap(*screen->messageTextField));
    ui_.finishAnimations();
    const double keyboard = platform::Keyboard::sharedKeyboard().frame().height();
    // With a view 460 high and a keyboard 216 high, for example, the toolbar would sit at 460 -
    // 216 - 44 = 200 and the table would be 200 high, so the two meet without overlapping.
    EXPECT_EQ(screen->toolbar()->frame(), Rect(0, height - keyboard - 44, 320, 44));
    EXPECT_EQ(screen->chatTableView->frame(), Rect(0, 0, 320, height - keyboard - 44));

    ASSERT_TRUE(platform::Keyboard::sharedKeyboard().type("早"));
    ASSERT_TRUE(ui_.tap(*screen->emotionButton()));
    ui_.finishAnimations();
    EXPECT_EQ(screen->messageString(), "早");
    EXPECT_EQ(screen->messageTextField->inputView(), screen->faceBoard);
    ASSERT_TRUE(platform::Keyboard::sharedKeyboard().isVisible());
    ASSERT_FALSE(screen->faceBoard->keys().empty());
    ASSERT_TRUE(ui_.tap(*screen->faceBoard->keys()[0]));
    EXPECT_GT(screen->messageTextField->text().size(), std::string("早").size());

    screen->messageTextField->resignFirstResponder();
    ui_.finishAnimations();
    // Giving up focus also drops the emotion keys, so the next tap on the field starts with the
    // ordinary keyboard.
    EXPECT_EQ(screen->messageTextField->inputView(), nullptr);
    EXPECT_EQ(screen->toolbar()->frame(), Rect(0, height - 44, 320, 44));
}

// Adds a loopback photo store to the chat fixture. The address and the token are set in the
// constructor, so they are in place before a case calls open().
class OlderChatUploadTest : public OlderChatScreenTest {
protected:
    OlderChatUploadTest()
    {
        ServerConfig::setEntry(ServerConfig::kIMOAuthBaseURL, server.url());
        LoginerUtil::setSecret("im_access_token", std::string("chat-token"));
        // The handler reads the reply field at the time of each request, so a case can change the
        // answer between uploads without setting the route again. It captures this, and the server
        // is a member, so the two end together.
        server.route("POST", "/api/photo.upload", [this](const RecordedRequest&) { return reply; });
    }
    ~OlderChatUploadTest() override { ServerConfig::reset(); }

    // Picks a picture from the library through the sheet.
    void pickPicture(ChatViewController& screen)
    {
        ASSERT_TRUE(ui_.tap(*screen.pictureButton()));
        ASSERT_EQ(ui_.actionSheets().size(), 1u);
        EXPECT_EQ(ui_.actionSheets()[0]->title(), "上传图片");
        ASSERT_TRUE(ui_.answerActionSheet("从相册上传"));
        ui_.finishAnimations();
        auto picker = std::dynamic_pointer_cast<platform::ImagePickerController>(
            screen.navigationController()->presentedViewController());
        ASSERT_NE(picker, nullptr);
        // The library comes up under a bar in the older chat's blue.
        EXPECT_EQ(ui_.findById("pickerBar")->backgroundColor(), platform::Color::rgb255(72, 106, 154));
        saveScreenshot("chatlists-older-picker.png");
        picker->pick(platform::Image::fromPixels(8, 6, std::vector<std::uint8_t>(8 * 6 * 4, 200)));
        ui_.finishAnimations();
    }

    LoopbackHttpServer server;
    LoopbackReply reply = LoopbackReply::json({{"result", "1"}, {"description", "http://files/p.jpg"}});
};

TEST_F(OlderChatUploadTest, APickedPictureIsUploadedUnderTheSendingOverlay)
{
    struct Case {
        LoopbackReply reply;
        const char* alertMessage; // nullptr: none
        const char* toast; // nullptr: none
    };
    // Three outcomes: accepted stays silent, a refusal with result "0" shows the server's desc in
    // an alert, and a 500 shows just the toast. No row expects both an alert and a toast.
    const Case cases[] = {
        {LoopbackReply::json({{"result", "1"}, {"description", "http://files/p.jpg"}}), nullptr, nullptr},
        {LoopbackReply::json({{"result", "0"}, {"desc", "图片太大"}}), "图片太大", nullptr},
        {LoopbackReply::text("busy", "text/plain", 500), nullptr, "通讯失败"},
    };
    auto screen = open();
    for (const Case& c : cases) {
        reply = c.reply;
        const size_t before = server.requests().size();
        screen->messageTextField->setText("草稿");
        pickPicture(*screen);
        // These two checks come before the wait, while the reply is still outstanding: the draft
        // is gone from the field as soon as the upload starts, even in the rounds that fail later.
        EXPECT_TRUE(ui_.showsOverlayText("正在发送..."));
        EXPECT_EQ(screen->messageTextField->text(), "");
        ASSERT_TRUE(MainLoopWait::until([&] { return !ui_.showsOverlayText("正在发送..."); }));
        ui_.finishAnimations();
        EXPECT_EQ(server.requests().size(), before + 1);
        if (c.alertMessage) {
            ASSERT_NE(ui_.topAlert(), nullptr);
            EXPECT_EQ(ui_.topAlert()->title(), "发送失败");
            EXPECT_EQ(ui_.topAlert()->message(), c.alertMessage);
            ui_.answerAlert("确定");
        } else {
            EXPECT_EQ(ui_.topAlert(), nullptr);
        }
        EXPECT_EQ(c.toast != nullptr, ui_.showsOverlayText("通讯失败"));
        // Moves the clock past the toast so that the next round does not find it still showing.
        ui_.advance(2);
        EXPECT_EQ(screen->chatTableView->numberOfRowsInSection(0), 0);
    }
}

TEST_F(OlderChatUploadTest, WithoutACameraTheSheetAnswersWithAnAlert)
{
    auto screen = open();
    platform::ImagePickerController::setSourceTypeAvailable(platform::ImagePickerSourceType::Camera, false);
    ASSERT_TRUE(ui_.tap(*screen->pictureButton()));
    ASSERT_TRUE(ui_.answerActionSheet("拍照"));
    ASSERT_NE(ui_.topAlert(), nullptr);
    EXPECT_EQ(ui_.topAlert()->message(), "该设备不支持拍照功能");
    EXPECT_TRUE(ui_.answerAlert("好"));
    EXPECT_EQ(screen->navigationController()->presentedViewController(), nullptr);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(OlderChatScreenTest, DeletingRemovesThisUsersConversationAfterConfirming)
{
    // The second row shares only the login with the first, and the third shares only the contact.
    // Deleting by one key alone would remove one of them as well.
    olderStore(kOlderLogin, "2001", "mine");
    olderStore(kOlderLogin, "2002", "another chat");
    olderStore("13900000002", "2001", "another user's");
    auto screen = open();
    ASSERT_TRUE(ui_.tap("删除"));
    ASSERT_NE(ui_.topAlert(), nullptr);
    EXPECT_EQ(ui_.topAlert()->title(), "删除");
    EXPECT_EQ(ui_.topAlert()->message(), "您确定要删除?");
    ASSERT_TRUE(ui_.answerAlert("取消"));
    EXPECT_EQ(ui_.topScreen(), screen);
    ChatDetailDB store;
    EXPECT_EQ(store.findWithName("2001", kOlderLogin).size(), 1u);

    ASSERT_TRUE(ui_.tap("删除"));
    ASSERT_TRUE(ui_.answerAlert("确定"));
    ui_.finishAnimations();
    // The delete goes through the database queue, so the store is read only after the queue is
    // empty; otherwise the old row might still be found.
    DatabaseQueue::shared().drain();
    EXPECT_TRUE(store.findWithName("2001", kOlderLogin).empty());
    EXPECT_EQ(store.findWithName("2002", kOlderLogin).size(), 1u);
    EXPECT_EQ(store.findWithName("2001", "13900000002").size(), 1u);
    EXPECT_EQ(ui_.modalStack().size(), 1u) << "closed";
}

TEST_F(OlderChatScreenTest, BackClearsTheConversationKeysAndCloses)
{
    auto screen = open();
    auto& defaults = platform::UserDefaults::standard();
    ASSERT_TRUE(ui_.tap(*screen->navigationItem().leftBarButtonItem()->customView()));
    ui_.finishAnimations();
    for (const char* key : {"post_chatid", "chat_id", "IMChangeUser"}) {
        // The keys are kept with an empty value, not removed. The difference matters: the contacts
        // screen closes on an empty "IMChangeUser" and stays open when the key is absent.
        EXPECT_TRUE(defaults.hasKey(key)) << key;
        EXPECT_EQ(defaults.stringForKey(key), "") << key;
    }
    EXPECT_EQ(ui_.modalStack().size(), 1u) << "closed";
}

TEST_F(OlderChatScreenTest, ShowNotifitionSwitchesToTheStoredConversation)
{
    auto screen = open();
    receive(olderReceived("李妈妈", "在吗", "txt"));
    ASSERT_EQ(screen->chatTableView->numberOfRowsInSection(0), 1);
    auto& defaults = platform::UserDefaults::standard();
    // The notification carries no data, so the new conversation has to be in the defaults before
    // it is posted.
    defaults.setString("chat_id", "3002");
    defaults.setString("chat_name", "李妈妈");
    platform::NotificationCenter::defaultCenter().post(ChatViewController::kShowNotification);
    ui_.finishAnimations();
    EXPECT_EQ(ui_.navigationTitle(), "李妈妈");
    EXPECT_EQ(screen->chatTableView->numberOfRowsInSection(0), 0);
    EXPECT_EQ(defaults.stringForKey("post_chatid"), "3002");

    // Hidden behind another screen, it takes no received messages.
    screen->navigationController()->pushViewController(std::make_shared<platform::ViewController>(), false);
    ui_.finishAnimations();
    receive(olderReceived("李妈妈", "在吗", "txt"));
    EXPECT_TRUE(screen->chatArray.empty());
}
