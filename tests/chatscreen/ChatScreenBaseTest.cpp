// The chat screen base: rows from its messages, heights, sending from the bar.
#include "chat/QVMessageTableViewController.h"
#include "support/ScreenTest.h"
#include "support/UiMotion.h"

#include "support/MainLoopWait.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/TableView.h"

using namespace hs;
using platform::ChatKitMessage;

namespace {

// Drives the shared chat screen through a probe subclass whose overrides write down what the base
// hands them: texts, photos, recording paths and requests for older messages. Except for the level
// pictures, which need no screen, each test shows a fresh probe through ScreenTest, then calls the
// screen's own callbacks or moves a finger over the list. It then reads the probe's lists, the
// views' frames or the alert on top. Frames and offsets are read after layout or animations have
// been finished, as they may still be moving before that.
class BaseProbeScreen : public QVMessageTableViewController {
public:
    std::vector<std::string> sent;
    void didSendText(const std::string& text, const std::string& sender, double) override
    {
        // Sender and text are joined in one string, so a single comparison checks both.
        sent.push_back(sender + ":" + text);
    }
    std::vector<std::string> photos;
    void didSendPhoto(const platform::ImagePtr& photo, const std::string& sender, double) override
    {
        // The casts give "8x6"; std::to_string on a double would write "8.000000".
        photos.push_back(sender + ":" + std::to_string(static_cast<int>(photo->size().width)) + "x"
            + std::to_string(static_cast<int>(photo->size().height)));
    }
    std::vector<std::string> recordings;
    void recordingFinishedWithFileName(const std::string& path, double) override
    {
        recordings.push_back(path);
    }
    // Returned as it stands at the moment of the call, so a test sets it directly.
    bool preventScroll = false;
    bool shouldPreventScrollToBottomWhileUserScrolling() override { return preventScroll; }
    int loadMores = 0;
    // Only counts. The probe does not mark a page as loading, so a test that needs that state sets
    // it with setLoadingMoreMessage.
    void loadMoreMessagesScrollTotop() override { ++loadMores; }
};

// The side is ChatKitMessage::Sending or Receiving; the media type keeps its default.
ChatKitMessage baseMessage(const std::string& text, int side)
{
    ChatKitMessage message;
    message.text = text;
    message.bubbleMessageType = side;
    return message;
}

} // namespace

class ChatScreenBaseTest : public ScreenTest { };

// A received row makes room for its sender's name only where names are shown
// (a group chat): in a direct chat it is as high as a sent one, with no blank
// band between the bubbles.
TEST_F(ChatScreenBaseTest, AddedMessagesKeepTheirOrderAndReceivedRowsMakeRoomOnlyForAShownName)
{
    for (const bool names : {false, true}) {
        SCOPED_TRACE(names ? "names shown" : "a direct chat");
        auto screen = std::make_shared<BaseProbeScreen>();
        // Set before the screen is shown and any row is added, because row heights depend on it.
        screen->setIsShowSendName(names);
        UiDriver ui = show(screen);
        screen->addMessage(baseMessage("one", ChatKitMessage::Sending));
        screen->addMessage(baseMessage("two", ChatKitMessage::Receiving));
        screen->addMessage(baseMessage("three", ChatKitMessage::Sending));
        ui.layout();
        ASSERT_EQ(screen->messages().size(), 3u);
        EXPECT_EQ(screen->messages()[1].text, "two");
        EXPECT_TRUE(ui.shows("one"));
        EXPECT_TRUE(ui.shows("two"));
        auto& table = *screen->messageTableView();
        const double sent = screen->heightForRowAtIndexPath(table, platform::IndexPath::forRow(0, 0));
        const double received = screen->heightForRowAtIndexPath(table, platform::IndexPath::forRow(1, 0));
        // The three texts are single short words, so the name's 20 points are the only difference
        // expected between the two heights.
        EXPECT_DOUBLE_EQ(received - sent, names ? 20 : 0);
        // As drawn: the received bubble's top lies as far below its row's top as
        // the sent one's (20 more under a shown name), and the next row follows
        // the received bubble as closely as the received follows the sent.
        const auto one = ui.find("one"), two = ui.find("two"), three = ui.find("three");
        ASSERT_TRUE(one && two && three);
        const platform::Rect first = ui.visibleRect(*one), second = ui.visibleRect(*two),
                             third = ui.visibleRect(*three);
        // The name's room lies above the bubble inside the received row. If a sent row were 60
        // high, then with names shown the received row would be 80, the second bubble would start
        // 80 below the first and the third only 60 below the second.
        EXPECT_NEAR(second.y() - first.y(), sent + (names ? 20 : 0), 0.5);
        EXPECT_NEAR(third.y() - second.y(), received - (names ? 20 : 0), 0.5);
    }
}

TEST_F(ChatScreenBaseTest, SendingHandsTheTextOnAndEmptiesTheBar)
{
    auto screen = std::make_shared<BaseProbeScreen>();
    screen->setMessageSender("李老师");
    UiDriver ui = show(screen);
    // The callback is called directly, so the field is filled by hand; otherwise the last check
    // would pass on a field that had been empty all along.
    screen->inputView()->textView->setText("你好");
    screen->chatmessageInputViewSend(*screen->inputView(), "你好");
    ASSERT_EQ(screen->sent.size(), 1u);
    EXPECT_EQ(screen->sent[0], "李老师:你好");
    EXPECT_EQ(screen->inputView()->textView->text(), "");
}

TEST_F(ChatScreenBaseTest, TheChatScreenStaysUprightWhenThePhoneTurns)
{
    auto screen = std::make_shared<BaseProbeScreen>();
    UiDriver ui = show(screen);
    for (auto turned : {platform::InterfaceOrientation::LandscapeLeft, platform::InterfaceOrientation::LandscapeRight,
             platform::InterfaceOrientation::PortraitUpsideDown})
        EXPECT_FALSE(platform::InterfaceRotation::rotate(ui.window(), turned, 0));
    // The refusal alone would not show that nothing moved, so the window's size and the status bar
    // are checked as well.
    EXPECT_EQ(ui.window().bounds().size, (platform::Size{320, 568}));
    EXPECT_EQ(platform::InterfaceRotation::statusBarOrientation(), platform::InterfaceOrientation::Portrait);
}

TEST_F(ChatScreenBaseTest, LevelPicturesFollowThePeakLevel)
{
    struct Case {
        double peak;
        const char* picture;
    };
    // The upper end of each step belongs to the lower picture: 0.06 is still 02 and 0.0601 is 03.
    // The values fit steps of 0.07 from there: 0.20 is two steps past 0.06 and gives 04, 0.41 is
    // five and gives 07, 0.83 is eleven and gives 13. Anything at or below 0 gives 01.
    for (const Case& c : {Case{-0.5, "record_animate_01.png"}, Case{0, "record_animate_01.png"},
             Case{0.0001, "record_animate_02.png"}, Case{0.06, "record_animate_02.png"},
             Case{0.0601, "record_animate_03.png"}, Case{0.20, "record_animate_04.png"},
             Case{0.41, "record_animate_07.png"}, Case{0.83, "record_animate_13.png"},
             Case{0.8301, "record_animate_14.png"}, Case{1, "record_animate_14.png"}})
        EXPECT_EQ(QVMessageTableViewController::levelImageName(c.peak), c.picture) << c.peak;
}

TEST_F(ChatScreenBaseTest, AMissingPictureSourceIsAnsweredByAnAlert)
{
    auto screen = std::make_shared<BaseProbeScreen>();
    UiDriver ui = show(screen);
    // The setting is static and outlives this test, so the value found is kept to be put back.
    const bool hadCamera
        = platform::ImagePickerController::isSourceTypeAvailable(platform::ImagePickerSourceType::Camera);
    platform::ImagePickerController::setSourceTypeAvailable(platform::ImagePickerSourceType::Camera, false);
    screen->chatmessageInputViewNeedPhotoType(*screen->inputView(), 1);
    // Put back before the first ASSERT, which could leave the test early and pass the changed
    // setting on to later ones.
    platform::ImagePickerController::setSourceTypeAvailable(platform::ImagePickerSourceType::Camera, hadCamera);
    ASSERT_NE(ui.topAlert(), nullptr);
    EXPECT_EQ(ui.topAlert()->title(), "提示");
    EXPECT_EQ(ui.topAlert()->message(), "当前设备不支持此功能");
    EXPECT_TRUE(ui.answerAlert("确定"));
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(ChatScreenBaseTest, APickedPhotoGoesToTheHookAndThePickerCloses)
{
    auto screen = std::make_shared<BaseProbeScreen>();
    screen->setMessageSender("李老师");
    UiDriver ui = show(screen);
    screen->chatmessageInputViewNeedPhotoType(*screen->inputView(), 0);
    ui.finishAnimations();
    // The cast gives null both when nothing is presented and when it is some other screen, so the
    // one ASSERT covers both.
    auto picker
        = std::dynamic_pointer_cast<platform::ImagePickerController>(navigation->presentedViewController());
    ASSERT_NE(picker, nullptr);
    // 8 by 6 pixels at four bytes each, 192 bytes. The sides differ, so a swapped width and height
    // would show up in "8x6".
    picker->pick(platform::Image::fromPixels(8, 6, std::vector<std::uint8_t>(8 * 6 * 4, 200)));
    ui.finishAnimations();
    ASSERT_EQ(screen->photos.size(), 1u);
    EXPECT_EQ(screen->photos[0], "李老师:8x6");
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(ChatScreenBaseTest, HoldToTalkShowsTheOverlayAndCancelsWhenDraggedOut)
{
    auto screen = std::make_shared<BaseProbeScreen>();
    UiDriver ui = show(screen);
    screen->didStartRecordingVoiceAction();
    ASSERT_TRUE(screen->isRecording());
    // Kept so that the second start can be checked to leave this very overlay in place, not a new
    // one like it.
    const auto overlay = screen->HUD();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(ui.showsOverlayText("手指上划,取消发送"));
    // A second finger-down keeps the running recording and its overlay.
    screen->didStartRecordingVoiceAction();
    EXPECT_EQ(screen->HUD(), overlay);
    screen->didDragOutsideAction();
    EXPECT_EQ(screen->imageView()->image(), platform::Image::named("RecordCancel"));
    screen->didDragInsideAction();
    screen->didFinishRecoingVoiceAction();
    ui.finishAnimations();
    EXPECT_FALSE(screen->isRecording());
    EXPECT_FALSE(ui.showsOverlayText("手指上划,取消发送"));
    // The cancelled recording reports no file, once the recorder's work has ended and what it posted has run.
    ASSERT_TRUE(MainLoopWait::untilSettled());
    EXPECT_TRUE(screen->recordings.empty());
}

// The person's scroll that ends above the header's foot asks for the page
// before, however far above (the list rests at minus its inset, a pull goes
// further); one that ends below it, the program's own scrolling and a scroll
// while a page loads do not.
TEST_F(ChatScreenBaseTest, LoadMoreIsAskedForByAScrollToTheTopAndNotWhileLoading)
{
    auto screen = std::make_shared<BaseProbeScreen>();
    UiDriver ui = show(screen);
    for (int i = 0; i < 30; ++i)
        screen->addMessage(baseMessage("第" + std::to_string(i) + "条", ChatKitMessage::Sending));
    ui.layout();
    auto& table = *screen->messageTableView();
    EXPECT_EQ(table.tableHeaderView(), screen->headerContainerView());
    const double start = 400;
    UiMotion motion(ui);
    std::vector<bool> asked;
    // Each pass starts at 400 and drags by the difference, so 44 means a pull of 356 points. 45
    // does not ask and 44 does, which puts the header's foot at 44.
    for (double offset : {300.0, 45.0, 44.0, 0.0, -1.0, -64.0, -150.0}) {
        table.setContentOffset({0, start});
        ui.finishAnimations();
        // Cleared after the list has been put back to the start, so only the drag that follows is
        // counted.
        screen->loadMores = 0;
        motion.drag(table, 0, start - offset, 1);
        asked.push_back(screen->loadMores > 0);
        ui.finishAnimations();
    }
    EXPECT_EQ(asked, (std::vector<bool>{false, false, true, true, true, true, true}));
    screen->loadMores = 0;
    // The same crossing of the header as a drag would make, but set by the program, with no finger
    // on the list.
    table.setContentOffset({0, 20});
    table.setContentOffset({0, -64});
    EXPECT_EQ(screen->loadMores, 0) << "the program's scrolling asked";
    screen->setLoadingMoreMessage(true);
    table.setContentOffset({0, start});
    // From 400 this pulls to 100 points above the top, which would ask for a page if none were
    // loading.
    motion.drag(table, 0, start + 100, 1);
    EXPECT_EQ(screen->loadMores, 0);
}

TEST_F(ChatScreenBaseTest, TheBarGrowsUpwardsWithItsText)
{
    auto screen = std::make_shared<BaseProbeScreen>();
    UiDriver ui = show(screen);
    auto& bar = *screen->inputView();
    const double bottom = screen->view()->bounds().height();
    EXPECT_DOUBLE_EQ(bar.frame().maxY(), bottom);
    // The keyboard carries the bar up with it.
    bar.textView->becomeFirstResponder();
    ui.finishAnimations();
    const platform::Rect before = bar.frame();
    // The bar's bottom rests on the keyboard's top edge, so it rises by exactly the keyboard's
    // height.
    EXPECT_DOUBLE_EQ(before.maxY(), bottom - platform::Keyboard::kHeight);
    bar.textView->insertText("第一行\n第二行\n第三行");
    ui.finishAnimations();
    const platform::Rect after = bar.frame();
    // Kept for the check after sending, where the text view must have lost just what the bar had
    // gained.
    const double grown = after.height() - before.height();
    EXPECT_GT(grown, 0);
    // The bottom edge stays put, so all the growth goes upwards and none of the bar slips under
    // the keyboard.
    EXPECT_DOUBLE_EQ(after.maxY(), before.maxY());
    EXPECT_DOUBLE_EQ(screen->previousTextViewContentHeight(), bar.textView->contentSize().height);
    // The text view grows with the bar: every line shows, none is cut off.
    const platform::Rect text = bar.textView->frame();
    EXPECT_DOUBLE_EQ(text.height(), bar.textView->contentSize().height) << "the text view keeps one line's height";
    EXPECT_LE(text.maxY(), after.height()) << "the text view reaches out of the bar";
    // Sent: the keyboard goes and the bar is back on the bottom edge, one line high again.
    screen->chatmessageInputViewSend(bar, bar.textView->text());
    ui.finishAnimations();
    EXPECT_DOUBLE_EQ(bar.frame().maxY(), bottom);
    EXPECT_DOUBLE_EQ(bar.frame().height(), before.height()) << "the bar keeps the height of the text sent";
    // The bar and its text view shrink by the same amount, so the margins around the text come out
    // as they were.
    EXPECT_DOUBLE_EQ(bar.textView->frame().height(), text.height() - grown);

    // Text beyond the tallest the bar grows to scrolls inside the text view.
    bar.textView->becomeFirstResponder();
    bar.textView->insertText("1\n2\n3\n4\n5\n6\n7\n8");
    ui.finishAnimations();
    // Eight lines need more than the limit, so the height stops exactly at kTallestText instead of
    // following the content.
    EXPECT_DOUBLE_EQ(bar.textView->frame().height(), QVMessageTableViewController::kTallestText);
    EXPECT_LE(bar.textView->frame().maxY(), bar.frame().height());
}

TEST_F(ChatScreenBaseTest, WhileTheUserDragsAnAddedRowDoesNotPullTheListDown)
{
    auto screen = std::make_shared<BaseProbeScreen>();
    screen->preventScroll = true;
    UiDriver ui = show(screen);
    for (int i = 0; i < 20; ++i)
        screen->addMessage(baseMessage("第" + std::to_string(i) + "条", ChatKitMessage::Sending));
    ui.layout();
    ui.finishAnimations();
    auto& table = *screen->messageTableView();
    // The keyboard is raised so that the start of the drag has something to put away.
    screen->inputView()->textView->becomeFirstResponder();
    ui.finishAnimations();
    // Away from the end of the list, so a pull down to the new row would show as a changed offset.
    table.setContentOffset({0, 100});
    // Called directly with no finger moving, so any change of the offset can only come from the
    // added message.
    screen->scrollViewWillBeginDragging(table);
    // The drag also puts the keyboard away.
    EXPECT_FALSE(screen->inputView()->textView->isFirstResponder());
    screen->addMessage(baseMessage("新的一条", ChatKitMessage::Receiving));
    ui.finishAnimations();
    EXPECT_EQ(screen->messages().size(), 21u);
    EXPECT_DOUBLE_EQ(table.contentOffset().y, 100);
    // The second argument says that no glide follows, so the drag is over here. preventScroll is
    // still true, yet the next message scrolls to the end: the hook holds the list back only while
    // a drag is going on.
    screen->scrollViewDidEndDragging(table, false);
    screen->addMessage(baseMessage("再一条", ChatKitMessage::Receiving));
    ui.finishAnimations();
    EXPECT_DOUBLE_EQ(table.contentOffset().y, table.maximumContentOffset().y);
}
