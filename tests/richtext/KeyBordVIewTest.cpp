// The interaction-room input toolbar: its controls, what reaches the delegate
// (and what does not), and the switch to the hold-to-talk button.
#include "support/UiDriver.h"

#include "widgets/KeyBordVIew.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hs;
using namespace platform;

namespace {

// Writes down each delegate call in order of arrival, so one vector comparison checks both which
// calls came and in what order. A send entry carries the field's text as it stood at the call, so
// a bare "send:" means the field was empty.
struct ToolbarEvents : KeyBordVIewDelegate {
    std::vector<std::string> events;
    void KeyBordViewTextFiledBegin(KeyBordVIew&, TextField&) override { events.push_back("begin"); }
    void KeyBordViewTextFiledReturn(KeyBordVIew&, TextField& field) override
    {
        events.push_back("send:" + field.text());
    }
    void beginRecord() override { events.push_back("beginRecord"); }
    void finishRecord() override { events.push_back("finishRecord"); }
};

// Members are built in declaration order: the window needs the screen and the driver needs the
// window. The delegate is passed on to the bar but not kept here, so the test that made it decides
// how long it lives.
struct ToolbarScreen {
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<Window> window = UiDriver::showInWindow(screen);
    UiDriver ui{window};
    std::shared_ptr<KeyBordVIew> bar = std::make_shared<KeyBordVIew>(Rect(0, 0, 320, 44));

    explicit ToolbarScreen(const std::shared_ptr<KeyBordVIewDelegate>& delegate)
    {
        auto container = std::make_shared<View>(Rect(0, screen->view()->bounds().height() - 44, 320, 44));
        container->addSubview(bar);
        screen->view()->addSubview(container);
        bar->setDelegate(delegate);
        ui.layout();
    }
};

TEST(KeyBordVIew, BuildsTheFieldAndSendButtonWithTheTalkButtonHidden)
{
    KeyBordVIew bar(Rect(0, 0, 320, 44));
    // 44 * 0.8 is 35.2, so the field spans y 5 to 40.2 and x 8 to 241, leaving 9 points before the
    // send button at 250.
    EXPECT_EQ(bar.textField()->frame(), Rect(8, 5, 233, 44 * 0.8));
    EXPECT_EQ(bar.textField()->placeholder(), "说点什么吧");
    EXPECT_EQ(bar.textField()->keyboardTraits().returnKeyType, ReturnKeyType::Done);
    EXPECT_EQ(bar.textField()->layer().cornerRadius, 5);
    EXPECT_EQ(bar.sendBtn()->frame(), Rect(250, 5, 65, 44 * 0.8));
    EXPECT_EQ(bar.sendBtn()->currentTitle(), "发表");
    // The talk button lies exactly over the field, so switching modes only has to swap which of
    // the two is hidden.
    EXPECT_EQ(bar.speakBtn()->frame(), bar.textField()->frame());
    EXPECT_TRUE(bar.speakBtn()->isHidden());
    // Built but not shown.
    EXPECT_EQ(bar.voiceBtn()->superview(), nullptr);
    EXPECT_EQ(bar.voiceBtn()->center(), (Point{30, 22}));
    EXPECT_EQ(bar.backImageView()->superview(), nullptr);
    // Its background stretches from the middle of the bar picture (320 × 44).
    ASSERT_TRUE(bar.backImageView()->image());
    EXPECT_EQ(bar.backImageView()->image()->leftCapWidth(), 160);
    EXPECT_EQ(bar.backImageView()->image()->topCapHeight(), 22);
}

TEST(KeyBordVIew, OnlySendTellsTheTextAndReturnPutsTheKeyboardAway)
{
    auto events = std::make_shared<ToolbarEvents>();
    ToolbarScreen s(events);
    // The tap has to come first: it gives the field the focus that typing needs.
    ASSERT_TRUE(s.ui.tap(*s.bar->textField()));
    EXPECT_EQ(events->events, std::vector<std::string>{"begin"});
    ASSERT_TRUE(Keyboard::sharedKeyboard().type("明天见"));
    Keyboard::sharedKeyboard().pressReturn();
    EXPECT_FALSE(s.bar->textField()->isFirstResponder());
    // Still only "begin": neither typing nor the Return key reaches the delegate.
    // KeyBordViewTextFiledReturn comes from the send button, as the next tap shows.
    EXPECT_EQ(events->events.size(), 1u);

    ASSERT_TRUE(s.ui.tap("发表"));
    EXPECT_EQ(events->events.back(), "send:明天见");
    // The text stays for the screen to clear; an empty field sends too.
    EXPECT_EQ(s.bar->textField()->text(), "明天见");
    s.bar->textField()->setText("");
    ASSERT_TRUE(s.ui.tap("发表"));
    EXPECT_EQ(events->events.back(), "send:");
}

TEST(KeyBordVIew, SwitchShowsTheTalkButtonWhichReportsDownAndUpInside)
{
    auto events = std::make_shared<ToolbarEvents>();
    ToolbarScreen s(events);
    // The voice button has no superview, so no tap can reach it; its handler is called directly
    // instead.
    s.bar->voiceBtnPress(*s.bar->voiceBtn());
    EXPECT_FALSE(s.bar->speakBtn()->isHidden());
    EXPECT_TRUE(s.bar->textField()->isHidden());
    EXPECT_EQ(s.bar->voiceBtn()->imageForState(ControlState::Normal)->name(), "chat_bottom_keyboard_nor.png");

    ASSERT_TRUE(s.ui.tap("按住说话"));
    // One tap is a touch down and a touch up inside the button, hence both events. The field was
    // never tapped, so there is no "begin".
    EXPECT_EQ(events->events, (std::vector<std::string>{"beginRecord", "finishRecord"}));
    // A finger that leaves before lifting starts a recording without finishing it.
    const Point centre = s.bar->speakBtn()->convertPointToView(s.bar->speakBtn()->bounds().center(), nullptr);
    s.ui.touch(TouchPhase::Began, centre);
    // 200 points up is far outside a button 35.2 high. The list ends as beginRecord, finishRecord,
    // beginRecord; a finish on lifting would have come last.
    s.ui.touch(TouchPhase::Moved, {centre.x, centre.y - 200});
    s.ui.touch(TouchPhase::Ended, {centre.x, centre.y - 200});
    EXPECT_EQ(events->events.back(), "beginRecord");

    // The same handler switches back, so a second press must restore both hidden flags and the
    // button's picture.
    s.bar->voiceBtnPress(*s.bar->voiceBtn());
    EXPECT_TRUE(s.bar->speakBtn()->isHidden());
    EXPECT_FALSE(s.bar->textField()->isHidden());
    EXPECT_EQ(s.bar->voiceBtn()->imageForState(ControlState::Normal)->name(), "chat_bottom_voice_nor.png");
}

TEST(KeyBordVIew, ADelegateThatAnswersNothingOrNoneIsFine)
{
    // The base delegate is used as it is: its methods have default bodies, so a delegate overrides
    // only what it wants to hear.
    auto silent = std::make_shared<KeyBordVIewDelegate>();
    ToolbarScreen s(silent);
    EXPECT_TRUE(s.ui.tap(*s.bar->textField()));
    EXPECT_TRUE(Keyboard::sharedKeyboard().pressReturn());
    EXPECT_TRUE(s.ui.tap("发表"));
    // This drops the last strong reference. The bar does not keep its delegate alive, so it reads
    // null from here on, and the switch and the talk button must work without one.
    silent.reset();
    EXPECT_EQ(s.bar->delegate(), nullptr);
    s.bar->voiceBtnPress(*s.bar->voiceBtn());
    EXPECT_TRUE(s.ui.tap("按住说话"));
}

} // namespace
