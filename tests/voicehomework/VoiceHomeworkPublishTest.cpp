// Publishing voice homework against the fake terminal: the order of the form's
// checks, the 120-character rule, the level pictures while recording, the
// recipients of the picker that was opened, and what the request carries with
// and without a recording.
#include "VoiceHomeworkScreenTest.h"

#include "clients/chat/RecorderManager.h"
#include "clients/familyschool/ContactSelection.h"
#include "platform/audio/AudioHardware.h"
#include "platform/audio/AudioSource.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/render/LayoutCheck.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "screenkit/ScreenRegistry.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "voicehomework/VoiceHomeworkPublishViewController.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <future>
#include <vector>

using namespace hs;
using platform::Json;

namespace {

// Fills in the publishing form, sends it to the fake terminal and checks both the request and what
// the form does next. open() pushes the form over an empty screen that stands for the list,
// chooseInPicker() and recorded() supply recipients and a voice, and send() submits and waits for
// the outcome. Most tests hand the form a finished recording; the two that hold the button go
// through the shared recorder and a replaced microphone. Unsent forms outlive their screen object,
// so several tests push a second form to see what comes back.
class VoiceHomeworkPublishTest : public VoiceHomeworkScreenTest {
protected:
    std::shared_ptr<VoiceHomeworkPublishViewController> screen;
    std::shared_ptr<platform::ViewController> list;
    platform::ViewController* picker = nullptr;
    UiDriver driver;

    // The registered factory notes each picker it makes in a pointer that does not own it. The
    // navigation keeps the controller alive, so the pointer is to be used while the picker is on
    // screen.
    VoiceHomeworkPublishTest()
    {
        // The picker stands in for the recipient picker of the messages.
        ScreenRegistry::shared().add("ContactViewController", [this](const ScreenParams&) {
            auto made = std::make_shared<platform::ViewController>();
            picker = made.get();
            return made;
        });
    }

    // The plain screen underneath gives the form somewhere to return to; a successful send is
    // recognised by `list` being on top again.
    void open()
    {
        list = std::make_shared<platform::ViewController>();
        driver = show(list);
        screen = std::make_shared<VoiceHomeworkPublishViewController>();
        navigation->pushViewController(screen, false);
        driver.finishAnimations();
        driver.layout();
    }

    // Chooses recipients as the picker reports them, from `from`.
    void choose(const void* from, const std::string& ids, const std::string& names)
    {
        ContactSelection selection;
        // Always two entries, one for each of the two recipients that chooseInPicker() reports;
        // the request is later expected to carry them unchanged, repeated id included.
        selection.classIds = "101,101";
        selection.memberIds = ids;
        selection.names = names;
        // `from` is the sender of the notification. The form takes a choice only from the picker
        // it opened, so passing null here lets a test post one that must be ignored.
        platform::NotificationCenter::defaultCenter().post("ShowContactNotification", selection, nullptr, from);
    }

    // Goes the way a person does: open the picker, let it report, return. The report is posted
    // before the pop, while the picker still exists and its address identifies the sender.
    void chooseInPicker()
    {
        ASSERT_TRUE(driver.tapId("chooseRecipients"));
        driver.finishAnimations();
        ASSERT_NE(picker, nullptr);
        // Opening the picker leaves this value in the user defaults, so it is checked after the
        // tap and before anything is chosen.
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("smstype"), "3");
        choose(picker, "4001,4002", "李小明,张小红");
        navigation->popViewController(false);
        driver.finishAnimations();
    }

    // Writes a short text in place of real sound, which is enough where only the file's name,
    // bytes and existence matter. The name is part of the content, so a test can tell which
    // recording was sent.
    std::string recording(const std::string& name)
    {
        const std::string path = platform::AppPaths::tmp() + "/" + name;
        platform::FileSystem::makeDirectories(platform::AppPaths::tmp());
        platform::FileSystem::writeAtomically(path, "OggS recorded " + name, 0600);
        return path;
    }

    // Calls the form's recorder callback directly, without a microphone, then runs the main loop
    // for work the callback may have queued there.
    void recorded(const std::string& path, double seconds)
    {
        screen->recordingFinishedWithFileName(path, seconds);
        driver.runPending();
        driver.finishAnimations();
    }

    // The reply arrives through the main loop, so the form's state is read only after isSending()
    // has turned false and the animations are done.
    void send()
    {
        screen->onSend();
        ASSERT_TRUE(MainLoopWait::until([&] { return !screen->isSending(); }));
        driver.finishAnimations();
    }
};

// The content check comes first: with empty text the recipients make no difference. Spaces count
// as content, so "   " gets past that check and is stopped by the missing recipients.
TEST_F(VoiceHomeworkPublishTest, EmptyContentIsRefusedBeforeMissingRecipients)
{
    terminal.on("sendhomework", Json{{"result", 1}});
    open();
    struct Step {
        const char* text;
        bool chooseRecipients;
        const char* toast;
    };
    for (const Step& step : {Step{"", false, "发送内容不能为空"}, Step{"", true, "发送内容不能为空"},
             Step{"   ", false, "收件人不能为空"}, Step{"作业", false, "收件人不能为空"}}) {
        SCOPED_TRACE(std::string("[") + step.text + "]");
        screen->textView()->setText(step.text);
        if (step.chooseRecipients)
            choose(nullptr, "4001", "李小明"); // from no picker of this screen: ignored
        screen->onSend();
        EXPECT_TRUE(driver.showsOverlayText(step.toast));
        // Two seconds let the message disappear; otherwise the second step, which expects the same
        // text as the first, could pass on the old one.
        driver.advance(2);
    }
    EXPECT_EQ(terminal.commandCount(), 0u);
    // Still empty although one step posted a choice, which shows that a choice from an unknown
    // sender is dropped.
    EXPECT_EQ(screen->receiver(), "");
}

TEST_F(VoiceHomeworkPublishTest, TheTextStopsAt120WhereverTheChangeIs)
{
    open();
    auto& field = *screen->textView();
    field.becomeFirstResponder();
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    // 119 characters leave room for exactly one more, so "b" reaches the limit without an alert
    // and "c" is the first to be refused. The sizes are bytes, equal to characters here because
    // the text is ASCII.
    ASSERT_TRUE(keyboard.paste(std::string(119, 'a')));
    EXPECT_TRUE(keyboard.type("b"));
    EXPECT_EQ(field.text().size(), 120u);
    EXPECT_TRUE(driver.alerts().empty());
    // The 121st character is refused with the alert.
    keyboard.type("c");
    EXPECT_EQ(field.text().size(), 120u);
    ASSERT_NE(driver.topAlert(), nullptr);
    EXPECT_EQ(driver.topAlert()->message(), "您已输入120个字");
    // Closes the first alert, so that the count of one further down belongs to the paste.
    driver.answerAlert("返回");
    // Deleting at the limit is taken; a paste before the text keeps what fits
    // there (never past 120) and says so once, the caret after it.
    EXPECT_TRUE(keyboard.deleteBackward());
    EXPECT_EQ(field.text().size(), 119u);
    field.setSelectedRange(platform::Utf16Range{0, 0});
    keyboard.paste("开头");
    // Only one of the two pasted characters fits: 1 + 119 = 120. The whole string is compared,
    // since its size in bytes would be 122: the Chinese character takes three in UTF-8.
    EXPECT_EQ(field.text(), "开" + std::string(119, 'a'));
    // The caret is counted in UTF-16 units, in which the kept character is one unit long.
    EXPECT_EQ(field.selectedRange(), (platform::Utf16Range{1, 0}));
    ASSERT_EQ(driver.alerts().size(), 1u);
    EXPECT_EQ(driver.topAlert()->message(), "您已输入120个字");
}

// Both refusals must be readable while the keyboard is up: first the form's own, which needs no
// request, then the service's, which arrives with its reply. Each time the layout is checked with
// the keyboard and the message on screen together.
TEST_F(VoiceHomeworkPublishTest, RefusalsShowAboveTheKeysWhileThePersonTypes)
{
    // The service's own refusal of the text, and the screen's of no recipients.
    terminal.on("sendhomework", Json{{"result", 0}, {"desc", "内容过长,最多120字"}});
    open();
    ASSERT_TRUE(driver.tap(*screen->textView()));
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    ASSERT_TRUE(keyboard.type("明天交作业"));
    ASSERT_TRUE(keyboard.isVisible());
    ASSERT_TRUE(driver.tap("发布"));
    EXPECT_TRUE(driver.showsOverlayText("收件人不能为空")) << driver.dump();
    for (const std::string& finding : platform::LayoutCheck::check(driver.window()))
        EXPECT_FALSE(platform::LayoutCheck::alwaysFails(finding)) << finding;
    saveScreenshot("voice-homework-no-recipients-keys-up.png");
    // Lets the first message go before the form is filled in further and sent again.
    driver.advance(2);

    chooseInPicker();
    // Choosing recipients led away from the form, so the text is tapped again to bring the
    // keyboard back before the second refusal.
    ASSERT_TRUE(driver.tap(*screen->textView()));
    ASSERT_TRUE(keyboard.isVisible());
    ASSERT_TRUE(driver.tap("发布"));
    ASSERT_TRUE(MainLoopWait::until([&] { return !screen->isSending(); }));
    driver.runPending();
    EXPECT_TRUE(driver.showsOverlayText("内容过长,最多120字")) << driver.dump();
    for (const std::string& finding : platform::LayoutCheck::check(driver.window()))
        EXPECT_FALSE(platform::LayoutCheck::alwaysFails(finding)) << finding;
    saveScreenshot("voice-homework-refused-keys-up.png");
}

TEST_F(VoiceHomeworkPublishTest, TheLevelPictureFollowsTheRecordingLevel)
{
    open();
    struct Level {
        float level;
        const char* picture;
    };
    // The expected pictures fit bands 0.07 wide above zero: 0.06 is still in the first (02), 0.07
    // starts the next (03), 0.5 / 0.07 is a little over 7 and gives 09, and 0.84 starts the last
    // (14). Levels at or below zero show 01, and levels beyond the scale stay at 14.
    for (const Level l : {Level{-1, "record_animate_01.png"}, Level{0, "record_animate_01.png"},
             Level{0.01f, "record_animate_02.png"}, Level{0.06f, "record_animate_02.png"},
             Level{0.07f, "record_animate_03.png"}, Level{0.5f, "record_animate_09.png"},
             Level{0.83f, "record_animate_13.png"}, Level{0.84f, "record_animate_14.png"},
             Level{3, "record_animate_14.png"}}) {
        SCOPED_TRACE(l.level);
        screen->levelMeterChanged(l.level);
        // Runs work queued on the main loop, so the picture is read after the level change has
        // taken effect.
        driver.runPending();
        ASSERT_NE(screen->levelImageView()->image(), nullptr);
        EXPECT_EQ(screen->levelImageView()->image()->name(), l.picture);
    }
}

TEST_F(VoiceHomeworkPublishTest, WithoutARecordingNoVoicePartIsSent)
{
    terminal.on("sendhomework", Json{{"result", 1}, {"desc", "发布成功"}});
    open();
    chooseInPicker();
    EXPECT_EQ(screen->recverLable()->text(), "李小明,张小红");
    // The ampersand would split a form field if it were sent unencoded; the terminal must get the
    // text back whole.
    screen->textView()->setText("读课文 & 背诵");
    send();
    ASSERT_EQ(terminal.commands("sendhomework").size(), 1u);
    const auto command = terminal.lastCommand();
    // Without a voice the request has no file part at all, not an empty one, yet the duration
    // field is still sent, as "0.00s".
    EXPECT_TRUE(command.request.parts.empty());
    EXPECT_EQ(command.field("recodetime"), "0.00s");
    EXPECT_EQ(command.field("sendmode"), "1");
    EXPECT_EQ(command.field("sendid"), "2001");
    EXPECT_EQ(command.field("recivid"), "4001,4002");
    EXPECT_EQ(command.field("recivclassid"), "101,101");
    EXPECT_EQ(command.field("receivernames"), "李小明,张小红");
    EXPECT_EQ(command.field("messagecontent"), "读课文 & 背诵");
    // Sent: back on the list.
    EXPECT_EQ(driver.topScreen(), list);
    EXPECT_TRUE(driver.showsOverlayText("发送成功"));
}

TEST_F(VoiceHomeworkPublishTest, TheNewestRecordingIsSentAndAFailedSendKeepsTheForm)
{
    terminal.on("sendhomework", Json{{"result", 0}, {"desc", "没有有效的收件人"}});
    open();
    chooseInPicker();
    const std::string first = recording("1.spx");
    const std::string second = recording("2.spx");
    recorded(first, 1.5);
    EXPECT_FALSE(screen->voicePanel()->isHidden());
    // With the voice panel showing, the lower panel sits beneath it; once the voice is deleted it
    // moves up to the voice panel's own top.
    EXPECT_EQ(screen->lowerPanel()->frame().y(), VoiceHomeworkPublishViewController::kLowerPanelTop);
    EXPECT_EQ(screen->voiceButton()->titleLabel()->text(), "1.50s");
    recorded(second, 2.25);
    // Only the newest is kept.
    EXPECT_FALSE(platform::FileSystem::exists(first));
    EXPECT_EQ(screen->currentSpxFile(), second);

    send();
    ASSERT_EQ(terminal.commands("sendhomework").size(), 1u);
    auto command = terminal.lastCommand();
    EXPECT_EQ(command.field("recodetime"), "2.25s");
    ASSERT_EQ(command.request.parts.size(), 1u);
    // The field name is compared as it goes out in the request, odd spelling included. The file
    // name is the last path component, without the directory.
    EXPECT_EQ(command.request.parts[0].name, "voidefile");
    EXPECT_EQ(command.request.parts[0].fileName, "2.spx");
    EXPECT_EQ(command.request.parts[0].content, "OggS recorded 2.spx");
    // Refused: the reason shows and the form stays.
    EXPECT_TRUE(driver.showsOverlayText("没有有效的收件人"));
    EXPECT_EQ(driver.topScreen(), screen);
    // A refused send clears nothing: text, recipients and the recording stay, so that the person
    // can correct the form and send again.
    EXPECT_EQ(screen->currentSpxFile(), second);
    EXPECT_EQ(screen->receiver(), "4001,4002");

    // The voice deleted: the panel goes, the file stays, nothing of it is sent.
    screen->onDelVoice();
    driver.finishAnimations();
    EXPECT_TRUE(screen->voicePanel()->isHidden());
    EXPECT_EQ(screen->lowerPanel()->frame().y(), VoiceHomeworkPublishViewController::kVoicePanelTop);
    // Deleting the voice only detaches it from the form. The file is still there, so the next
    // request proves that the form's state, not the file's existence, decides whether a voice is
    // sent.
    EXPECT_TRUE(platform::FileSystem::exists(second));
    screen->textView()->setText("只有文字");
    send();
    EXPECT_TRUE(terminal.lastCommand().request.parts.empty());
    EXPECT_EQ(terminal.lastCommand().field("recodetime"), "0.00s");
}

// Leaves a filled form, opens a new one and expects text, recipients and voice in it. The second
// form is a different object, so the draft has to be kept outside the screen; a successful send
// must empty that store.
TEST_F(VoiceHomeworkPublishTest, AFormLeftUnsentComesBack)
{
    terminal.on("sendhomework", Json{{"result", 1}});
    open();
    chooseInPicker();
    screen->textView()->setText("明天交");
    const std::string voice = recording("3.spx");
    recorded(voice, 3);
    navigation->popViewController(false);
    driver.finishAnimations();

    screen = std::make_shared<VoiceHomeworkPublishViewController>();
    navigation->pushViewController(screen, false);
    driver.finishAnimations();
    EXPECT_EQ(screen->textView()->text(), "明天交");
    EXPECT_EQ(screen->receiver(), "4001,4002");
    EXPECT_EQ(screen->recverLable()->text(), "李小明,张小红");
    EXPECT_EQ(screen->currentSpxFile(), voice);
    EXPECT_FALSE(screen->voicePanel()->isHidden());

    // Published: the next form is empty.
    send();
    EXPECT_EQ(terminal.lastCommand().request.parts.size(), 1u);
    // The successful send has already returned to the list, so this pushes a third form, which
    // must start empty.
    screen = std::make_shared<VoiceHomeworkPublishViewController>();
    navigation->pushViewController(screen, false);
    driver.finishAnimations();
    EXPECT_EQ(screen->textView()->text(), "");
    EXPECT_EQ(screen->receiver(), "");
    EXPECT_FALSE(screen->currentSpxFile());
}

// Goes through the real press, recorder and file writing, with samples supplied from memory. The
// cancelled press comes first, to show that it leaves the recorder ready for the next one.
TEST_F(VoiceHomeworkPublishTest, HoldingTheButtonRecordsAndReleasingOutsideCancels)
{
    // A second of a tone at the microphone.
    std::vector<std::int16_t> tone(8000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(6000 * std::sin(static_cast<double>(i) * 0.35));
    auto source = std::make_shared<platform::MemoryAudioSource>();
    platform::AudioHardware::setInput(source);
    open();
    const auto& button = *screen->recordButton();
    const platform::Rect frame = button.bounds();
    const auto centre = button.convertPointToView(platform::Point{frame.width() / 2, frame.height() / 2}, nullptr);

    // Released outside: nothing is kept, and the next press records again.
    driver.touch(platform::TouchPhase::Began, centre);
    EXPECT_TRUE(screen->isRecording());
    EXPECT_TRUE(driver.showsOverlayText("手指上划,取消发送"));
    // 200 points above the centre, well outside the button; both the move and the release happen
    // there, which makes it a cancel.
    const platform::Point away{centre.x, centre.y - 200};
    driver.touch(platform::TouchPhase::Moved, away);
    driver.touch(platform::TouchPhase::Ended, away);
    EXPECT_FALSE(screen->isRecording());
    EXPECT_FALSE(RecorderManager::sharedManager().isRecording());

    driver.touch(platform::TouchPhase::Began, centre);
    ASSERT_TRUE(RecorderManager::sharedManager().isRecording());
    // The samples are added after the press has started recording, and the clock is then moved one
    // second: that step gives the interval of 1.0, shown as "1.00s".
    source->append(tone);
    driver.advance(1.0);
    driver.touch(platform::TouchPhase::Ended, centre);
    EXPECT_FALSE(screen->isRecording());
    // The file is handed over some time after the release, so the form is polled until it has one.
    ASSERT_TRUE(MainLoopWait::until([&] { return screen->currentSpxFile().has_value(); }));
    driver.finishAnimations();
    EXPECT_NEAR(screen->currentInterval(), 1.0, 1e-6);
    EXPECT_EQ(screen->voiceButton()->titleLabel()->text(), "1.00s");
    EXPECT_FALSE(screen->voicePanel()->isHidden());
    // An unreadable file counts as empty, so this fails for a missing file as well as for one that
    // holds hardly any sound.
    EXPECT_GT(platform::FileSystem::readFile(*screen->currentSpxFile()).value_or("").size(), 100u);
    // The recorder and the audio hardware are shared by the whole process: the delegate is cleared
    // so that no later recording reports to this form, and the in-memory microphone is taken out.
    RecorderManager::sharedManager().setDelegate({});
    platform::AudioHardware::useDevices();
}

TEST_F(VoiceHomeworkPublishTest, WithoutAMicrophoneHoldingTheButtonSaysRecordingCannotStart)
{
    // The factory yields no source, which stands for a phone whose microphone cannot be opened.
    // Naming SourceFactory makes clear that a factory is passed here, where the test above passes
    // a source.
    platform::AudioHardware::setInput(
        platform::AudioHardware::SourceFactory([](const platform::PcmFormat&) { return nullptr; }));
    open();
    const auto& button = *screen->recordButton();
    const platform::Rect frame = button.bounds();
    const auto centre
        = button.convertPointToView(platform::Point{frame.width() / 2, frame.height() / 2}, nullptr);

    driver.touch(platform::TouchPhase::Began, centre);
    // The failure is reported after the press rather than within it, so the alert is waited for
    // while the finger is still down.
    ASSERT_TRUE(MainLoopWait::until([&] { return driver.topAlert() != nullptr; }))
        << "waited for the alert that recording cannot start";
    EXPECT_EQ(driver.topAlert()->message(), "程序错误，无法继续录音，请重启程序试试");
    driver.touch(platform::TouchPhase::Ended, centre);
    driver.finishAnimations();
    // After the release the form must be out of its recording state, with the hint gone, and no
    // voice may have been attached.
    EXPECT_FALSE(screen->isRecording());
    EXPECT_FALSE(driver.showsOverlayText("手指上划,取消发送"));
    EXPECT_TRUE(driver.answerAlert("确定"));
    driver.runPending();
    EXPECT_FALSE(screen->currentSpxFile()) << "nothing was recorded";
    EXPECT_TRUE(screen->voicePanel()->isHidden());
    RecorderManager::sharedManager().setDelegate({});
    platform::AudioHardware::useDevices();
}

// A draft belongs to the login name under which it was written. The form is left filled in, the
// name changes, and the new form must show none of the text, names or voice.
TEST_F(VoiceHomeworkPublishTest, AFormLeftUnsentIsNotShownToTheNextUser)
{
    open();
    chooseInPicker();
    screen->textView()->setText("明天交");
    recorded(recording("4.spx"), 4);
    navigation->popViewController(false);
    driver.finishAnimations();

    // Another teacher signs in on the phone.
    platform::UserDefaults::standard().setString("login_name", "teacher02");
    screen = std::make_shared<VoiceHomeworkPublishViewController>();
    navigation->pushViewController(screen, false);
    driver.finishAnimations();
    EXPECT_EQ(screen->textView()->text(), "");
    EXPECT_EQ(screen->receiver(), "");
    EXPECT_EQ(screen->recverLable()->text(), "");
    EXPECT_FALSE(screen->currentSpxFile());
}

// Holds back the reply until the form is gone, then lets the send succeed. The success must clear
// the draft kept on leaving, although no form is on screen to receive it.
TEST_F(VoiceHomeworkPublishTest, AFormLeftWhileItIsPublishedDoesNotComeBack)
{
    auto letSendGo = std::make_shared<std::promise<void>>();
    // shared() turns the future into a copyable one, so the handler holding it can be copied. The
    // wait is limited to kTimeout, so the handler cannot block for good if the test stops early.
    terminal.on("sendhomework", [gate = letSendGo->get_future().share()](const testsupport::ServiceCommand&) {
        gate.wait_for(std::chrono::duration<double>(MainLoopWait::kTimeout));
        return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", "发布成功"}});
    });
    open();
    chooseInPicker();
    screen->textView()->setText("明天交");
    screen->onSend();
    // The request must have reached the terminal before the form is left; otherwise the test could
    // leave before the send had begun.
    ASSERT_TRUE(MainLoopWait::until([&] { return terminal.commands("sendhomework").size() == 1; }));
    // Left while the service takes it: the form is kept as a draft for now.
    navigation->popViewController(false);
    driver.finishAnimations();
    // Drops the test's own reference, so that the fixture does not keep the form alive while the
    // reply is on its way.
    screen.reset();
    letSendGo->set_value();
    // First the requests come to an end, then the main loop runs what they queued. Only after both
    // may a new form be opened, or it could read the draft before the success has cleared it.
    ASSERT_TRUE(testsupport::settleRequests());
    driver.runPending();

    screen = std::make_shared<VoiceHomeworkPublishViewController>();
    navigation->pushViewController(screen, false);
    driver.finishAnimations();
    EXPECT_EQ(screen->textView()->text(), "") << "the published homework came back as a draft";
    EXPECT_EQ(screen->receiver(), "");
}

} // namespace

// Chooses four recipients by hand, because chooseInPicker() reports just two, whose names are too
// short for a second line.
TEST_F(VoiceHomeworkPublishTest, TwoLinesOfRecipientsShowWholeInTheRow)
{
    open();
    ASSERT_TRUE(driver.tapId("chooseRecipients"));
    driver.finishAnimations();
    ASSERT_NE(picker, nullptr);
    choose(picker, "4001,4002,4003,4004", "李小明,张小红,陈小刚,陈小丽");
    navigation->popViewController(false);
    driver.finishAnimations();
    driver.layout();
    const auto& names = *screen->recverLable();
    // The superview's bounds are in the same coordinates as the label's frame, so the two can be
    // compared without conversion.
    const platform::Rect row = names.superview()->bounds();
    EXPECT_GT(names.frame().height(), 23) << "the names take two lines";
    EXPECT_GE(names.frame().y(), row.y());
    EXPECT_LE(names.frame().maxY(), row.maxY()) << "the second line is cut off by the row";
}
