// The interaction rooms: the list and its alert, bubbles by type and side,
// a text post and the reload after it, and voice clips: a valid WAV, a local
// bubble that the next reload drops, and taps that play only local clips.
#include "activity/HuDongCell.h"
#include "activity/HuDongDetailVC.h"
#include "activity/HuDongVC.h"
#include "clients/chat/RecorderManager.h"
#include "core/DocumentPath.h"
#include "core/Global.h"
#include "platform/audio/AudioHardware.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/AudioSink.h"
#include "platform/audio/AudioSource.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TextField.h"
#include "shell/ProgramEnd.h"
#include "widgets/ChartCell.h"
#include "widgets/TimeCell.h"
#include "works/WorksFixture.h"

#include <fstream>
#include <sstream>

using namespace hs;
using platform::Json;

namespace {

// Drives the room list and the room page against canned replies. A test sets its replies on the
// terminal first, opens a screen, and then waits on the main loop before it looks at cells or
// frames, because the replies arrive asynchronously.
class RoomsTest : public WorksFixture {
protected:
    // Name and address are taken as Json, not as strings, so that a test can pass a null for
    // either. The id "11" comes back as event_id when a text is posted from a room opened by
    // openRoom.
    static Json room(const Json& name, const Json& address)
    {
        return {{"room_id", "11"}, {"room_img", ""}, {"room_title", "亲子阅读节"}, {"room_name", name},
            {"room_addr", address}};
    }

    // A null type leaves the "Type" key out of the item altogether, so the page meets a message
    // with no such key, not one whose value is null.
    static Json message(const std::string& content, const Json& type)
    {
        Json item = {{"content", content}, {"time", "2026-12-01 10:05:00"}};
        if (!type.is_null())
            item["Type"] = type;
        return item;
    }

    // Opens the page on the given messages and returns it laid out, ready for cells to be read. It
    // expects the room's first getinteractions request to be the only one so far, so it serves one
    // opening per test. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    std::shared_ptr<HuDongDetailVC> openRoom(const Json& messages)
    {
        terminal.on("getinteractions", Json{{"desc", ""}, {"msglist", messages}});
        auto screen = std::make_shared<HuDongDetailVC>(InteractivesInfo_sq::fromDict(room("剧场", "图书馆")));
        show(screen);
        // Until the reply has landed, not only the request.
        EXPECT_TRUE(MainLoopWait::until(
            [&] { return terminal.commands("getinteractions").size() == 1 && !screen->isLoading(); }));
        // Work queued by the reply runs first and the layout follows, so the table's rows match
        // the new frames.
        ui().runPending();
        ui().layout();
        return screen;
    }

    // Each message fills two table rows, its time row at 2n and its bubble at 2n + 1, so entry 0
    // is row 1 and entry 11 is row 23. The result is null when that row holds another kind of
    // cell, so callers check it before use.
    static std::shared_ptr<ChartCell> bubble(HuDongDetailVC& screen, int entry)
    {
        return std::dynamic_pointer_cast<ChartCell>(
            screen.tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(entry * 2 + 1, 0)));
    }
};

} // namespace

TEST_F(RoomsTest, TheListShowsNullAsTextAndNoRoomsBringTheAlert)
{
    // Each room lacks a different value, the first its name and the second its address, so both
    // labels meet a null.
    terminal.on("getinteractives", reply({room(nullptr, "图书馆"), room("剧场", nullptr)}));
    auto list = std::make_shared<HuDongVC>();
    show(list);
    ASSERT_TRUE(MainLoopWait::until([&] { return list->listArray().size() == 2; }));
    ui().layout();
    EXPECT_EQ(ui().navigationTitle(), "互动");
    auto first = std::dynamic_pointer_cast<HuDongCell>(
        list->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0)));
    auto second = std::dynamic_pointer_cast<HuDongCell>(
        list->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(1, 0)));
    // A JSON null is shown as the word "null", not as an empty label.
    EXPECT_EQ(first->titleLabel->text(), "null");
    EXPECT_EQ(second->placeLabel->text(), "null");
    // No alert may stand before the empty answers, or the first wait in the loop below would end
    // at once on it.
    EXPECT_FALSE(ui().topAlert());

    // Two ways of having no rooms: an empty list with the default outcome, and an empty list that
    // comes with a failure text. Both must give the same alert, so "失败" itself is not what the
    // person reads.
    for (const Json& answer : {reply(Json::array()), reply(Json::array(), 0, "失败")}) {
        terminal.on("getinteractives", answer);
        // Calls the pull-to-refresh handler directly, so no drag has to be played.
        list->headerStartRereshing(*list->tableView());
        ASSERT_TRUE(MainLoopWait::until([&] { return ui().topAlert() != nullptr; }));
        EXPECT_EQ(ui().topAlert()->message(), "暂无数据!");
        // Takes the alert away, so the next round waits for a new one and not for this one.
        ui().answerAlert(0);
    }
}

TEST_F(RoomsTest, BubblesTakeTheirSideAndHeadFromTheType)
{
    // Set before the room opens, since the frames built from its reply carry the icon.
    Global::shareInstance().userHeadImageStr = "http://127.0.0.1:9/me.png";
    auto screen = openRoom({message("你好", "1"), message("我来了", "2"), message("无类型", nullptr)});
    ASSERT_EQ(screen->cellFrames().size(), 3u);
    // Three messages, each with a time row and a bubble row, give six.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 6);
    // Type "1" takes the stock head, type "2" the user's own picture. A message without a type
    // becomes 0 and falls back to the stock head.
    const struct {
        int entry;
        int type;
        const char* icon;
    } cases[] = {{0, 1, "avatar_0.png"}, {1, 2, "http://127.0.0.1:9/me.png"}, {2, 0, "avatar_0.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto& shown = screen->cellFrames()[static_cast<size_t>(c.entry)].chartMessage();
        EXPECT_EQ(shown.messageType, c.type);
        EXPECT_EQ(shown.icon, c.icon);
    }
    // Only the order of the two sides is checked, not exact positions: the head of type 1 stands
    // to the left of the head of type 2.
    EXPECT_LT(screen->cellFrames()[0].iconRect().x(), screen->cellFrames()[1].iconRect().x());
    // The shared instance outlives this test, so the picture is cleared for those that follow.
    Global::shareInstance().userHeadImageStr.clear();
}

// A room of many messages longer than a bubble shows: opening it measures
// the rows on screen, and a bubble lays out only what it shows; a copy keeps
// the message whole.
TEST_F(RoomsTest, ARoomOfLongMessagesMeasuresTheRowsShownAndCutsEachBubble)
{
    // The text grows in steps of 16 UTF-16 units (24 bytes in UTF-8) until it reaches three times
    // what a bubble shows, so every message has to be cut.
    std::string longText;
    while (platform::Utf16::length(longText) < 3 * ChartCellFrame::kMaxShownLength)
        longText += "家校互动 long words ";
    Json messages = Json::array();
    // The number in front makes each text different, and the types alternate so both sides are
    // laid out.
    for (int i = 0; i < 60; ++i)
        messages.push_back(message(std::to_string(i) + longText, i % 2 ? "2" : "1"));
    auto screen = openRoom(messages);
    auto& table = *screen->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 120);
    const std::size_t shown = table.indexPathsForVisibleRows().size();
    // Without a visible row the upper bound below would prove nothing.
    ASSERT_GT(shown, 0u);
    // At most two rows beyond the visible ones may be measured. Measuring all 120 long rows on
    // opening is what this bound rules out.
    EXPECT_LE(table.measuredRowCount(), shown + 2) << "the rows off screen stand at estimates";

    const auto cell = bubble(*screen, 0); // the room opens at its first message
    ASSERT_TRUE(cell);
    const std::string drawn = cell->chartView()->contentLabel()->text();
    // The limit counts UTF-16 units, not bytes; a Chinese character here is one unit but three
    // bytes.
    EXPECT_LE(platform::Utf16::length(drawn), ChartCellFrame::kMaxShownLength);
    // The lower bound catches a label cut to almost nothing, which the upper bound alone would let
    // through.
    EXPECT_GT(platform::Utf16::length(drawn), ChartCellFrame::kMaxShownLength / 2);
    // Both sizes are in bytes, so they can be compared directly.
    EXPECT_GT(screen->cellFrames()[0].chartMessage().content.size(), drawn.size()) << "the message stays whole";
}

TEST_F(RoomsTest, APostReloadsTheRoomAndARefusalKeepsTheText)
{
    auto screen = openRoom({message("欢迎", "1")});
    auto field = screen->keyBordView()->textField();
    ASSERT_TRUE(ui().tap(*screen->keyBordView()->sendBtn())); // empty: nothing is sent
    // Gives a request that was wrongly queued the chance to go out before the count is read.
    ui().runPending();
    EXPECT_TRUE(terminal.commands("postinteraction").empty());

    // The transfer succeeds but the service says no, so the alert carries the service's own desc.
    terminal.on("postinteraction", Json{{"result", 0}, {"desc", "内容含有敏感词"}});
    // The spaces at both ends check that the text is sent as typed and put back untrimmed after a
    // refusal.
    field->setText(" 大家好 ");
    ASSERT_TRUE(ui().tap(*screen->keyBordView()->sendBtn()));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui().topAlert() != nullptr; }));
    EXPECT_EQ(ui().topAlert()->message(), "内容含有敏感词");
    ui().answerAlert(0);
    EXPECT_EQ(field->text(), " 大家好 ");
    const auto sent = terminal.commands("postinteraction").at(0);
    // The room's room_id travels as the post's event_id.
    EXPECT_EQ(sent.field("event_id"), "11");
    EXPECT_EQ(sent.field("content"), " 大家好 ");

    // A post that does not reach the room says so, and the text stays to be sent again.
    terminal.on("postinteraction", [](const auto&) { return testsupport::LoopbackReply::text("busy", "text/html", 500); });
    ASSERT_TRUE(ui().tap(*screen->keyBordView()->sendBtn()));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui().topAlert() != nullptr; }));
    // After a 500 the alert shows the page's own sentence, not the reply's body "busy".
    EXPECT_EQ(ui().topAlert()->message(), "发送失败，请检查网络后重试");
    ui().answerAlert(0);
    EXPECT_EQ(field->text(), " 大家好 ");

    // Sent: the sent text leaves the field; what was typed while it went stays.
    terminal.on("postinteraction", Json{{"result", 1}, {"desc", "发送成功"}});
    // The longer list is set before the tap, because a post that is taken makes the page load the
    // room again.
    terminal.on("getinteractions", Json{{"desc", ""}, {"msglist", {message("欢迎", "1"), message(" 大家好 ", "2")}}});
    ASSERT_TRUE(ui().tap(*screen->keyBordView()->sendBtn()));
    // Stands for typing on while the post is under way. The sent text " 大家好 " is the start of the
    // new one and is removed, which leaves "再见".
    field->setText(" 大家好 再见");
    // The frames go from one to two only once the reload has landed, so the field is read after
    // the whole exchange.
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->cellFrames().size() == 2; }));
    EXPECT_EQ(field->text(), "再见");
}

TEST_F(RoomsTest, ARecordedClipIsAValidWavShownLocallyUntilTheNextReload)
{
    // A microphone that hears half a second of silence.
    auto microphone = std::make_shared<platform::MemoryAudioSource>(std::vector<std::int16_t>(4000, 0), platform::PcmFormat{});
    // The input is replaced before recording starts, so beginRecord finds this microphone and not
    // the machine's.
    platform::AudioHardware::setInput(microphone);
    // The clip plays into memory, not the machine's sound device.
    platform::AudioHardware::setOutput(platform::MemoryAudioOutput::make());
    auto screen = openRoom(Json::array());
    // An empty room has nothing to scroll to.
    screen->tableViewScrollCurrentIndexPath();
    screen->beginRecord();
    ASSERT_TRUE(screen->recording());
    // Kept now because the name is needed after the recording ends, to find the file and its
    // bubble.
    const std::string name = screen->fileName();
    EXPECT_TRUE(HuDongDetailVC::isClipName(name)) << name;
    screen->beginRecord(); // a second touch down is ignored
    EXPECT_EQ(screen->fileName(), name);
    // The session allows both directions while recording; playing the clip later moves it to
    // Playback.
    EXPECT_EQ(platform::AudioSession::sharedInstance().category(), platform::AudioSession::Category::PlayAndRecord);
    // Recording ends only after some samples were read, so the clip is not stopped before it has
    // heard something.
    ASSERT_TRUE(MainLoopWait::until([&] { return microphone->consumed() > 0; }));
    screen->finishRecord();
    EXPECT_FALSE(screen->recording());

    // The file is read straight after finishRecord with no wait, so the header must be complete by
    // the time that call returns.
    std::ifstream in(DocumentPath::documentPathWith(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string wav = bytes.str();
    // A plain PCM WAV header is 44 bytes long; this also guards the fixed offsets read below.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
    // WAV numbers are little-endian. The casts to unsigned char keep bytes of 0x80 and above from
    // turning negative. For the rate, bytes 40 1F 00 00 at offset 24 give 0x1F40, which is 8000.
    auto le16 = [&](size_t at) { return static_cast<unsigned char>(wav[at]) | static_cast<unsigned char>(wav[at + 1]) << 8; };
    auto le32 = [&](size_t at) { return le16(at) | le16(at + 2) << 16; };
    EXPECT_EQ(le16(20), 1); // linear PCM
    EXPECT_EQ(le16(22), 1); // mono
    EXPECT_EQ(le32(24), 8000);
    EXPECT_EQ(le16(34), 16);

    // The local bubble: its time row has no message behind it and shows nothing.
    ASSERT_EQ(screen->cellFrames().size(), 1u);
    // The bubble's content is the file's name, and that same name is what a tap hands back to play
    // the clip.
    EXPECT_EQ(screen->cellFrames()[0].chartMessage().content, name);
    auto time = std::dynamic_pointer_cast<TimeCell>(
        screen->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->timeLabel()->text(), "");

    // A received text naming a file plays nothing: only this page's clips are played.
    auto cell = bubble(*screen, 0);
    ASSERT_TRUE(cell);
    // One text shaped like a clip name, one path that leads out of the folder, and one ordinary
    // message. None may create a player.
    for (const char* text : {"rec_20150615105927.wav", "../secret.wav", "欢迎"}) {
        screen->chartCell(*cell, text);
        EXPECT_FALSE(screen->player()) << text;
    }
    // The page's own clip plays, out of the loudspeaker.
    screen->chartCell(*cell, name);
    ASSERT_TRUE(screen->player());
    EXPECT_EQ(platform::AudioSession::sharedInstance().category(), platform::AudioSession::Category::Playback);
    EXPECT_EQ(platform::AudioSession::sharedInstance().portOverride(), platform::AudioSession::PortOverride::Speaker);
    // Calls the player's finish callback by hand, so the test need not wait for the sound; the
    // page then lets its player go.
    screen->audioPlayerDidFinishPlaying(*screen->player(), true);
    EXPECT_FALSE(screen->player());

    terminal.on("getinteractions", Json{{"desc", ""}, {"msglist", {message("欢迎", "1")}}});
    screen->loadNetWork();
    // The first of the two requests came from openRoom.
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("getinteractions").size() == 2; }));
    // Counting requests is not enough, since the count rises before the reply has been taken in.
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->chatListArray().size() == 1; }));
    EXPECT_EQ(screen->cellFrames().size(), 1u);
    // There was one frame before the reload and there is one after, so only the content shows that
    // the clip's bubble made way for the service's message.
    EXPECT_EQ(screen->cellFrames()[0].chartMessage().content, "欢迎");
    // The input and output are set for the whole program, so the real devices are put back for
    // later tests.
    platform::AudioHardware::useDevices();
}

TEST_F(RoomsTest, WithoutAMicrophoneHoldToTalkSaysRecordingCannotStartAndAddsNoBubble)
{
    // A factory that yields no source stands for a machine without a microphone.
    platform::AudioHardware::setInput(
        platform::AudioHardware::SourceFactory([](const platform::PcmFormat&) { return nullptr; }));
    auto screen = openRoom(Json::array());
    screen->beginRecord();
    EXPECT_FALSE(screen->recording());
    ASSERT_NE(ui().topAlert(), nullptr) << "waited for the alert that recording cannot start";
    EXPECT_EQ(ui().topAlert()->message(), "程序错误，无法继续录音，请重启程序试试");
    // Lifting the finger still calls finishRecord after a failed start, so that call must leave
    // neither a bubble nor a file.
    const std::string name = screen->fileName();
    screen->finishRecord();
    EXPECT_TRUE(screen->cellFrames().empty()) << "no bubble for a clip that was never recorded";
    EXPECT_FALSE(std::ifstream(DocumentPath::documentPathWith(name)).good()) << "no empty file is left";
    EXPECT_TRUE(ui().answerAlert("确定"));
    platform::AudioHardware::useDevices();
}

TEST_F(RoomsTest, WhileTheKeyboardIsUpTheBarSitsOnItAndAPostedMessageShows)
{
    auto screen = openRoom({message("欢迎", "1")});
    auto field = screen->keyBordView()->textField();
    ASSERT_TRUE(ui().tap(*field));
    // The bar moves with the keyboard, so positions are read only once the animation has ended and
    // the layout is done.
    ui().finishAnimations();
    ui().layout();
    ASSERT_TRUE(platform::Keyboard::sharedKeyboard().isVisible());
    const platform::Rect keyboard = platform::Keyboard::sharedKeyboard().frame();
    const platform::Rect bar = ui().visibleRect(*screen->keyBordView());
    EXPECT_NEAR(bar.maxY(), keyboard.y(), 0.5) << "the input bar sits right on the keyboard";
    // The visible part is as high as the whole bar only when nothing covers it.
    EXPECT_EQ(bar.height(), HuDongDetailVC::kBarHeight) << "all of the bar shows";

    terminal.on("postinteraction", Json{{"result", 1}, {"desc", "发送成功"}});
    // Both replies are in place before the tap, as the post and the reload follow one another.
    terminal.on("getinteractions", Json{{"desc", ""}, {"msglist", {message("欢迎", "1"), message("我们到了", "2")}}});
    field->setText("我们到了");
    ASSERT_TRUE(ui().tap(*screen->keyBordView()->sendBtn()));
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->cellFrames().size() == 2; }));
    // The list may still be scrolling to the new message when its frame exists, so the movement is
    // finished before looking.
    ui().finishAnimations();
    ui().layout();
    EXPECT_TRUE(ui().showing("我们到了")) << "the message just posted is in view above the keyboard";
    EXPECT_TRUE(ui().showing("欢迎"));
    EXPECT_TRUE(platform::Keyboard::sharedKeyboard().isVisible()) << "typing goes on";
}

TEST_F(RoomsTest, TheProgramsEndThrowsAwayAClipStillBeingRecorded)
{
    auto microphone = std::make_shared<platform::MemoryAudioSource>(
        std::vector<std::int16_t>(4000, 0), platform::PcmFormat{});
    platform::AudioHardware::setInput(microphone);
    auto screen = openRoom(Json::array());
    screen->beginRecord();
    ASSERT_TRUE(screen->recording());
    // The path is worked out while the page still exists, for use after it is gone.
    const std::string path = DocumentPath::documentPathWith(screen->fileName());
    // Waits until samples have been read, so the program ends in the middle of a recording.
    ASSERT_TRUE(MainLoopWait::until([&] { return microphone->consumed() > 0; }));
    // The person quits with the button still held: the page goes, and the clip with it.
    ProgramEnd::letGo();
    // The fixture's own hold on the window and the stack.
    window.reset();
    navigation.reset();
    // The test's own pointer would also keep the page alive, so it goes too before the file is
    // looked for.
    screen.reset();
    EXPECT_FALSE(platform::FileSystem::exists(path)) << path;
    platform::AudioHardware::useDevices();
}

// The keyboard going down gives the list back its height: the conversation
// ends at the bar again, with no blank under its last message.
TEST_F(RoomsTest, WhenTheKeyboardGoesDownTheLastMessageStaysOnTheBar)
{
    // Twelve numbered messages make 24 rows, and the number in each text lets the last one be
    // recognised.
    Json messages = Json::array();
    for (int i = 0; i < 12; ++i)
        messages.push_back(message("第" + std::to_string(i + 1) + "条消息", i % 2 ? "2" : "1"));
    auto screen = openRoom(messages);
    ASSERT_TRUE(ui().tap(*screen->keyBordView()->textField()));
    ui().finishAnimations();
    ui().layout();
    ASSERT_TRUE(ui().showing("第12条消息")) << "typing scrolls to the end";

    screen->keyBordView()->textField()->resignFirstResponder();
    ui().finishAnimations();
    ui().layout();
    ASSERT_FALSE(platform::Keyboard::sharedKeyboard().isVisible());
    auto table = screen->tableView();
    // An offset above the maximum would leave the blank that the keyboard's going must not leave;
    // half a point allows for rounding.
    EXPECT_LE(table->contentOffset().y, table->maximumContentOffset().y + 0.5) << "not scrolled past the end";
    // Entry 11 is the twelfth message, as entries count from 0.
    auto last = bubble(*screen, 11);
    ASSERT_TRUE(last);
    const platform::Rect tableRect = ui().visibleRect(*table);
    // With no target view the rectangle is converted to the window's coordinates, so it can be
    // compared with visibleRect.
    EXPECT_NEAR(last->convertRectToView(last->bounds(), nullptr).maxY(), tableRect.maxY(), 0.5)
        << "the last message ends where the list ends, above the bar";
    // With the check above this closes the chain: the message ends at the list's end, and the list
    // ends where the bar begins.
    EXPECT_NEAR(tableRect.maxY(), ui().visibleRect(*screen->keyBordView()).y(), 0.5);
}

TEST_F(RoomsTest, TwoClipsRecordedWithinOneSecondKeepTwoFiles)
{
    // A microphone that hears half a second of silence.
    auto microphone = std::make_shared<platform::MemoryAudioSource>(std::vector<std::int16_t>(4000, 0), platform::PcmFormat{});
    platform::AudioHardware::setInput(microphone);
    auto screen = openRoom(Json::array());
    // The clock stands still except for the steps below. The clips start at .2, .4 and .6 of the
    // same second, so a name made from whole seconds alone would come up three times.
    platform::WallClock::set(1434337167.2);
    std::vector<std::string> names;
    for (int clip = 0; clip < 3; ++clip) {
        screen->beginRecord();
        names.push_back(screen->fileName());
        screen->finishRecord();
        platform::WallClock::advance(0.2);
    }
    // The real clock returns before the first ASSERT, which could otherwise leave the test early
    // with the time still fixed.
    platform::WallClock::clear();
    ASSERT_EQ(names.size(), 3u);
    // Dropping four characters removes ".wav". The first clip keeps the bare name, and the next
    // two add _2 and _3 before the extension.
    EXPECT_EQ(names[1], names[0].substr(0, names[0].size() - 4) + "_2.wav");
    EXPECT_EQ(names[2], names[0].substr(0, names[0].size() - 4) + "_3.wav");
    ASSERT_EQ(screen->cellFrames().size(), 3u);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(HuDongDetailVC::isClipName(names[i])) << names[i];
        EXPECT_TRUE(platform::FileSystem::exists(DocumentPath::documentPathWith(names[i]))) << names[i];
        // The bubbles stand in the order of recording, each with its own file's name.
        EXPECT_EQ(screen->cellFrames()[i].chartMessage().content, names[i]);
    }
    // Near misses: an underscore with no number after it, a letter in place of the number, and a
    // time of 13 digits where a full one has 14.
    for (const char* other : {"rec_20150615105927_.wav", "rec_20150615105927_x.wav", "rec_2015061510592.wav"})
        EXPECT_FALSE(HuDongDetailVC::isClipName(other)) << other;
    platform::AudioHardware::useDevices();
}
