// The chat bar's modes (keyboard, voice, media panel, faces), its Return key,
// its talk button and its length guard, driven as a person would.
#include "InputBarsFixture.h"
#include "support/UiMotion.h"

#include "widgets/ChatMessageInputView.h"
#include "widgets/FaceButton.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using namespace hs;
using namespace platform;

namespace {

struct ChatBarLog : ChatMessageInputViewDelegate, CallLog {
    void chatmessageInputViewSend(ChatMessageInputView&, const std::string& text) override
    {
        add("send " + text);
    }
    void chatmessageInputViewChangeType(ChatMessageInputView&, uint64_t type) override
    {
        add("type " + std::to_string(type));
    }
    void chatmessageInputViewNeedPhotoType(ChatMessageInputView&, uint64_t type) override
    {
        add("photo " + std::to_string(type));
    }
    void chatmessageInputViewMaxText(ChatMessageInputView&, const std::string& text) override
    {
        add("max " + std::to_string(text.size()));
    }
    void didStartRecordingVoiceAction() override { add("start"); }
    void didFinishRecoingVoiceAction() override { add("finish"); }
    void didCancelRecordingVoiceAction() override { add("cancel"); }
    void didDragOutsideAction() override { add("out"); }
    void didDragInsideAction() override { add("in"); }
};

struct ChatBarTest : InputBarsTest {
    std::shared_ptr<ChatMessageInputView> bar = std::make_shared<ChatMessageInputView>(Rect(0, 312, 320, 40));
    std::shared_ptr<ChatBarLog> log = std::make_shared<ChatBarLog>();
    void SetUp() override
    {
        bar->delegate = log;
        bar->maxTextCount = 100;
        show({bar});
    }
    std::string imageOf(const Button& button) const
    {
        return button.imageForState(ControlState::Normal)->name();
    }
    Button& panelButton(size_t i) const { return dynamic_cast<Button&>(*bar->mediaPanel->subviews().at(i)); }
};

} // namespace

TEST_F(ChatBarTest, FacesKeyboardAndBackWithTheBoardTyping)
{
    EXPECT_EQ(bar->inputType, 0u);
    EXPECT_EQ(bar->talkButton->alpha(), 0);
    ASSERT_TRUE(ui->tap(*bar->textView));
    EXPECT_TRUE(bar->textView->isFirstResponder());
    EXPECT_EQ(keyboard.inputView(), nullptr);

    ASSERT_TRUE(ui->tap(*bar->faceButton));
    EXPECT_EQ(bar->inputType, 3u);
    EXPECT_EQ(imageOf(*bar->faceButton), "keyborad");
    EXPECT_EQ(keyboard.inputView(), bar->faceBoard);
    EXPECT_TRUE(bar->textView->isFirstResponder());
    EXPECT_EQ(log->take(), (std::vector<std::string>{"type 3"}));

    // Keys of the board type their codes at the cursor; the text view shows pictures.
    keyboard.type("好");
    ASSERT_TRUE(ui->tap(*bar->faceBoard->keys()[0]));
    ASSERT_TRUE(ui->tap(*bar->faceBoard->keys()[8]));
    EXPECT_EQ(bar->textView->text(), "好[撇嘴][大哭]");
    EXPECT_EQ(bar->textView->imageCount(), 2u);
    // One delete takes one picture.
    ASSERT_TRUE(ui->tap(*bar->faceBoard->deleteButton()));
    EXPECT_EQ(bar->textView->text(), "好[撇嘴]");

    ASSERT_TRUE(ui->tap(*bar->faceButton));
    EXPECT_EQ(bar->inputType, 0u);
    EXPECT_EQ(imageOf(*bar->faceButton), "face");
    EXPECT_EQ(keyboard.inputView(), nullptr);
    EXPECT_TRUE(keyboard.isVisible());
    EXPECT_EQ(log->take(), (std::vector<std::string>{"type 0"}));
}

TEST_F(ChatBarTest, WhenTheBoardGoesDownTheBarIsBackInTheKeyboardState)
{
    // The emoji board, then the media panel.
    for (Button* opener : {bar->faceButton.get(), bar->multiMediabutton.get()}) {
        SCOPED_TRACE(opener == bar->faceButton.get() ? "faces" : "media");
        ASSERT_TRUE(ui->tap(*opener));
        ASSERT_NE(keyboard.inputView(), nullptr);
        log->take();
        // Sent from the board: the screen takes the text and the board goes down.
        bar->textView->resignFirstResponder();
        EXPECT_EQ(bar->inputType, 0u);
        EXPECT_EQ(imageOf(*bar->faceButton), "face") << "the toggle still offers the keyboard";
        EXPECT_EQ(log->take(), (std::vector<std::string>{"type 0"}));
        // The next tap in the text brings the keys, and the face button the board again.
        ASSERT_TRUE(ui->tap(*bar->textView));
        EXPECT_EQ(keyboard.inputView(), nullptr);
        ASSERT_TRUE(ui->tap(*bar->faceButton));
        EXPECT_EQ(keyboard.inputView(), bar->faceBoard);
        EXPECT_EQ(imageOf(*bar->faceButton), "keyborad");
        ASSERT_TRUE(ui->tap(*bar->faceButton));
        bar->textView->resignFirstResponder();
        log->take();
    }
}

TEST_F(ChatBarTest, VoiceModeShowsTheTalkButtonAndFaceLeadsBackToTheKeyboard)
{
    ASSERT_TRUE(ui->tap(*bar->textView));
    ASSERT_TRUE(ui->tap(*bar->voiceButton));
    EXPECT_EQ(bar->inputType, 1u);
    EXPECT_EQ(imageOf(*bar->voiceButton), "keyborad");
    EXPECT_FALSE(bar->textView->isFirstResponder());
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_TRUE(ui->showing("按住说话"));
    EXPECT_FALSE(ui->isOnScreen(*bar->textView));

    // The face button goes straight to the keyboard; the voice button keeps its images.
    ASSERT_TRUE(ui->tap(*bar->faceButton));
    EXPECT_EQ(bar->inputType, 0u);
    EXPECT_EQ(imageOf(*bar->voiceButton), "keyborad");
    EXPECT_TRUE(ui->isOnScreen(*bar->textView));
    EXPECT_TRUE(ui->notShowing("按住说话"));
    EXPECT_TRUE(bar->textView->isFirstResponder());

    // From voice, the voice button brings the keyboard back.
    ASSERT_TRUE(ui->tap(*bar->voiceButton));
    ASSERT_TRUE(ui->tap(*bar->voiceButton));
    EXPECT_EQ(bar->inputType, 0u);
    EXPECT_EQ(imageOf(*bar->voiceButton), "voice");
    EXPECT_TRUE(bar->textView->isFirstResponder());
    EXPECT_EQ(keyboard.inputView(), nullptr);
    EXPECT_EQ(log->take(), (std::vector<std::string>{"type 1", "type 0", "type 1", "type 0"}));
}

TEST_F(ChatBarTest, MediaPanelFromVoiceModeAndAfterAPhotoChoice)
{
    ASSERT_TRUE(ui->tap(*bar->voiceButton));
    ASSERT_TRUE(ui->tap(*bar->multiMediabutton));
    EXPECT_EQ(bar->inputType, 2u);
    // The panel is up while the row still shows the talk button.
    EXPECT_TRUE(bar->textView->isFirstResponder());
    EXPECT_EQ(bar->textView->alpha(), 0);
    EXPECT_TRUE(ui->showing("按住说话"));
    EXPECT_EQ(keyboard.inputView(), bar->mediaPanel);
    EXPECT_TRUE(ui->showing("照片"));
    // A second tap changes nothing but is still told.
    ASSERT_TRUE(ui->tap(*bar->multiMediabutton));
    EXPECT_EQ(log->take(), (std::vector<std::string>{"type 1", "type 2", "type 2"}));

    // Choosing closes the panel before the picker covers the screen: nothing is
    // left open and empty behind it.
    ASSERT_TRUE(ui->tap(panelButton(2)));
    EXPECT_EQ(log->take(), (std::vector<std::string>{"type 0", "photo 1"}));
    EXPECT_EQ(bar->inputType, 0u);
    EXPECT_EQ(keyboard.inputView(), nullptr);
    EXPECT_FALSE(bar->textView->isFirstResponder());
    // So the face button now shows the emoji board, and the panel can come again.
    ASSERT_TRUE(ui->tap(*bar->faceButton));
    EXPECT_EQ(keyboard.inputView(), bar->faceBoard);
    ASSERT_TRUE(ui->tap(*bar->multiMediabutton));
    EXPECT_EQ(keyboard.inputView(), bar->mediaPanel);
    ASSERT_TRUE(ui->tap(panelButton(0)));
    EXPECT_EQ(log->take(), (std::vector<std::string>{"type 3", "type 2", "type 0", "photo 0"}));

    // Without a delegate the choice leaves the mode as it was.
    bar->delegate.reset();
    ASSERT_TRUE(ui->tap(*bar->multiMediabutton));
    ASSERT_TRUE(ui->tap(panelButton(0)));
    EXPECT_EQ(bar->inputType, 2u);
}

TEST_F(ChatBarTest, ReturnSendsOnlyWithTextAndNeverBreaksTheLine)
{
    ASSERT_TRUE(ui->tap(*bar->textView));
    EXPECT_EQ(keyboard.returnKeyType(), ReturnKeyType::Send);
    EXPECT_FALSE(keyboard.pressReturn());
    keyboard.type("明天见");
    bar->textView->insertText("[微笑]");
    EXPECT_TRUE(keyboard.pressReturn());
    EXPECT_EQ(log->take(), (std::vector<std::string>{"send 明天见[微笑]"}));
    // The bar neither clears the text nor adds a line break.
    EXPECT_EQ(bar->textView->text(), "明天见[微笑]");
}

TEST_F(ChatBarTest, TalkButtonReportsPressDragsAndRelease)
{
    ASSERT_TRUE(ui->tap(*bar->voiceButton));
    log->take();
    UiMotion motion(*ui);
    const Point centre = motion.centreOf(*bar->talkButton);
    ui->touch(TouchPhase::Began, centre);
    ui->touch(TouchPhase::Moved, {centre.x, centre.y - 150});
    ui->touch(TouchPhase::Moved, {centre.x, centre.y});
    ui->touch(TouchPhase::Ended, centre);
    EXPECT_EQ(log->take(), (std::vector<std::string>{"start", "out", "in", "finish"}));

    ui->touch(TouchPhase::Began, centre);
    ui->touch(TouchPhase::Moved, {centre.x, centre.y - 150});
    ui->touch(TouchPhase::Ended, {centre.x, centre.y - 150});
    EXPECT_EQ(log->take(), (std::vector<std::string>{"start", "out", "cancel"}));
}

TEST_F(ChatBarTest, AtTheLimitTheTextMayStillShrink)
{
    ASSERT_TRUE(ui->tap(*bar->textView));
    keyboard.paste(std::string(139, 'a'));
    keyboard.type("b");
    EXPECT_TRUE(log->take().empty());
    EXPECT_FALSE(ui->showsOverlayText(ChatMessageInputView::kTooLong));
    keyboard.type("c");
    EXPECT_EQ(bar->textView->text(), std::string(139, 'a') + "b");
    EXPECT_EQ(log->take(), (std::vector<std::string>{"max 140"}));
    EXPECT_TRUE(ui->showsOverlayText(ChatMessageInputView::kTooLong));
    keyboard.deleteBackward();
    EXPECT_EQ(bar->textView->text(), std::string(139, 'a'));
    EXPECT_TRUE(log->take().empty());
}

TEST_F(ChatBarTest, APasteOrACommitIsCutToTheLimitAndSaysSoOnce)
{
    struct Case {
        std::string before;
        std::string pasted;
        std::string after;
    };
    const std::string tail = "中" + std::string(9'999, 'x');
    ASSERT_TRUE(ui->tap(*bar->textView));
    for (const Case& c : {
             Case{"", std::string(10'000, 'a'), std::string(140, 'a')},
             // A picture counts one and is never parted.
             Case{std::string(138, 'a'), "[微笑][大哭]" + tail, std::string(138, 'a') + "[微笑][大哭]"},
             Case{std::string(139, 'a'), "中文", std::string(139, 'a') + "中"},
         }) {
        bar->textView->setText(c.before);
        keyboard.paste(c.pasted);
        EXPECT_EQ(bar->textView->text(), c.after) << c.pasted.substr(0, 20);
        EXPECT_EQ(log->take(), (std::vector<std::string>{"max " + std::to_string(c.after.size())}));
        EXPECT_TRUE(ui->showsOverlayText(ChatMessageInputView::kTooLong));
        ui->advance(3);
        EXPECT_FALSE(ui->showsOverlayText(ChatMessageInputView::kTooLong));
    }
    // What fits goes in whole, without a word.
    bar->textView->setText("");
    keyboard.paste(std::string(140, 'b'));
    EXPECT_EQ(bar->textView->length(), 140u);
    EXPECT_TRUE(log->take().empty());
    EXPECT_FALSE(ui->showsOverlayText(ChatMessageInputView::kTooLong));
}
