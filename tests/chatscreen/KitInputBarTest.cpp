// The kit's message input bar as a person uses it: built when placed, the voice
// toggle putting the typed text aside and back, the face and picture buttons,
// hold-to-talk released inside or outside, and Return sending without a line
// break; the line height the voice bubbles are sized from.
#include "chat/QVMessageInputView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "support/ScreenTest.h"
#include "support/UiMotion.h"

using namespace hs;

namespace {

// Drives a message input bar through simulated taps, key presses and touches, and checks both its
// visible state and what it tells its delegate. The delegate here turns each callback into a short
// string, in order of arrival, and each test ends its interaction by comparing the whole list, so
// a missing, extra or reordered call fails. Each test first calls place(), which puts a new bar on
// a shown screen; the bar's controls can be used only after that.
struct KitBarDelegate : QVMessageInputViewDelegate {
    std::vector<std::string> calls;
    void didSendTextAction(const std::string& text) override { calls.push_back("send " + text); }
    void didChangeSendVoiceAction(bool on) override { calls.push_back(on ? "voice on" : "voice off"); }
    void didSendFaceAction(bool on) override { calls.push_back(on ? "face on" : "face off"); }
    void didSelectedMultipleMediaAction() override { calls.push_back("media"); }
    void didStartRecordingVoiceAction() override { calls.push_back("start"); }
    void didCancelRecordingVoiceAction() override { calls.push_back("cancel"); }
    void didFinishRecoingVoiceAction() override { calls.push_back("finish"); }
};

class KitInputBarTest : public ScreenTest {
protected:
    UiDriver place()
    {
        auto screen = std::make_shared<platform::ViewController>();
        UiDriver ui = show(screen);
        bar = std::make_shared<QVMessageInputView>(platform::Rect(0, 200, 320, 46));
        // Checked before addSubview, since adding the bar to the screen is what builds its
        // controls.
        EXPECT_TRUE(bar->subviews().empty()) << "nothing is built before the bar is placed";
        // Set before the bar is placed, so the recorder would also catch a callback made while the
        // controls are built.
        bar->delegate = delegate;
        screen->view()->addSubview(bar);
        return ui;
    }

    std::shared_ptr<QVMessageInputView> bar;
    std::shared_ptr<KitBarDelegate> delegate = std::make_shared<KitBarDelegate>();
};

} // namespace

TEST_F(KitInputBarTest, TheVoiceToggleSetsTheTypedTextAsideAndBringsItBack)
{
    UiDriver ui = place();
    // ASSERT rather than EXPECT, because the lines below dereference this view.
    ASSERT_TRUE(bar->inputTextView());
    EXPECT_EQ(bar->maxTextCount, 140);
    ASSERT_TRUE(ui.tap(*bar->inputTextView()));
    ASSERT_TRUE(platform::Keyboard::sharedKeyboard().type("明天见"));

    ASSERT_TRUE(ui.tap(*bar->voiceChangeButton()));
    // Moves past the whole fade before looking, so the checks see the settled state and not a
    // half-shown button.
    ui.advance(QVMessageInputView::kFadeDuration);
    EXPECT_EQ(bar->inputTextView()->text(), "");
    EXPECT_EQ(bar->inputedText(), "明天见");
    EXPECT_FALSE(bar->inputTextView()->isFirstResponder());
    EXPECT_TRUE(ui.isOnScreen(*bar->holdDownButton()));
    EXPECT_TRUE(ui.showing("按住 说话"));

    ASSERT_TRUE(ui.tap(*bar->voiceChangeButton()));
    ui.advance(QVMessageInputView::kFadeDuration);
    EXPECT_EQ(bar->inputTextView()->text(), "明天见");
    // The toggle gives the keyboard focus back by itself; no tap on the text view comes before
    // this check.
    EXPECT_TRUE(bar->inputTextView()->isFirstResponder());
    EXPECT_FALSE(ui.isOnScreen(*bar->holdDownButton()));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"voice on", "voice off"}));
}

TEST_F(KitInputBarTest, FaceAndPictureButtons)
{
    UiDriver ui = place();
    ASSERT_TRUE(ui.tap(*bar->faceSendButton()));
    EXPECT_TRUE(bar->faceSendButton()->isSelected());
    EXPECT_FALSE(bar->voiceChangeButton()->isSelected());
    ASSERT_TRUE(ui.tap(*bar->multiMediaSendButton()));
    EXPECT_FALSE(bar->faceSendButton()->isSelected());
    // Beginning to type deselects both toggles.
    ASSERT_TRUE(ui.tap(*bar->faceSendButton()));
    ASSERT_TRUE(ui.tap(*bar->inputTextView()));
    EXPECT_FALSE(bar->faceSendButton()->isSelected());
    EXPECT_FALSE(bar->voiceChangeButton()->isSelected());
    // Both deselections above are silent: neither the picture button nor the text view adds a
    // "face off".
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"face on", "media", "face on"}));
}

TEST_F(KitInputBarTest, HoldToTalkAndReturn)
{
    UiDriver ui = place();
    ASSERT_TRUE(ui.tap(*bar->voiceChangeButton()));
    ui.advance(QVMessageInputView::kFadeDuration);
    UiMotion motion(ui);
    motion.press(*bar->holdDownButton());
    EXPECT_TRUE(ui.showing("松开 结束"));
    motion.release();
    motion.press(*bar->holdDownButton());
    // The touch goes to y 20, far above the bar placed at y 200, so lifting there records "cancel"
    // where the release over the button recorded "finish".
    ui.touch(platform::TouchPhase::Moved, {160, 20});
    ui.touch(platform::TouchPhase::Ended, {160, 20});

    ASSERT_TRUE(ui.tap(*bar->voiceChangeButton()));
    ui.advance(QVMessageInputView::kFadeDuration);
    // Typing needs no tap first, as leaving voice mode focused the text view again.
    ASSERT_TRUE(platform::Keyboard::sharedKeyboard().type("好的"));
    ASSERT_TRUE(platform::Keyboard::sharedKeyboard().pressReturn());
    // The text also stays after sending, since this delegate only records and clears nothing.
    EXPECT_EQ(bar->inputTextView()->text(), "好的") << "Return adds no line break";
    EXPECT_EQ(delegate->calls,
        (std::vector<std::string>{
            "voice on", "start", "finish", "start", "cancel", "voice off", "send 好的"}));
    EXPECT_EQ(QVMessageInputView::textViewLineHeight(), 36);
    // Four lines of the height above: 4 × 36 = 144.
    EXPECT_EQ(QVMessageInputView::maxHeight(), 144);
}
