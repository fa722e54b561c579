// The bars that move or grow by themselves, the placeholder text view and the
// phrase picker.
#include "InputBarsFixture.h"

#include "widgets/CommentKeyboardView.h"
#include "widgets/FaceViewController.h"
#include "widgets/PlaceholderTextView.h"
#include "widgets/QuickInputBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

using namespace hs;
using namespace platform;

namespace {

// Drives the quick bar, the comment bar, the placeholder text view and the phrase picker by taps
// and keys, then checks frames, texts and delegate calls. The delegates write each call as a
// string into a CallLog, and take() empties it, so a check sees only what came since the last one.
// Each test is one sequence in which later checks rest on text, frames and flags left by earlier
// steps.
struct QuickBarLog : QuickInputBarDelegate, CallLog {
    void inputBar(QuickInputBar& bar, Button& button, const std::string& text) override
    {
        // The suffix records whether the field still had the keyboard at the moment of the call,
        // which shows that the bar tells its delegate before it resigns.
        add(std::to_string(button.tag()) + " " + text
            + (bar.textField()->isFirstResponder() ? " editing" : ""));
    }
};

struct CommentBarLog : CommentKeyboardViewDelegate, CallLog {
    void keyBoardViewHide(CommentKeyboardView&, TextView& view) override
    {
        add("hide");
        // The bar only asks; putting the keyboard down is the delegate's work. Without this line
        // the test's last isVisible check would fail.
        view.resignFirstResponder();
    }
};

struct ChatScreenStandIn : FacePhraseReceiver {
    std::string phrase;
    std::string message = "你好";
    void setPhraseString(const std::string& p) override { phrase = p; }
    std::string phraseString() const override { return phrase; }
    // Handed out by reference, so the picker appends straight into this string and the test can
    // read the result from message.
    std::string& messageString() override { return message; }
};

using KeyboardBarsTest = InputBarsTest;

} // namespace

TEST_F(KeyboardBarsTest, QuickBarRisesWithEveryKeyboardAndSendsAsAsked)
{
    auto bar = std::make_shared<QuickInputBar>(Rect(40, 513, 320, 55));
    auto log = std::make_shared<QuickBarLog>();
    bar->delegate = log;
    auto other = std::make_shared<TextField>(Rect(10, 100, 200, 30));
    show({bar, other});
    // The bar was made at x 40: the constructor already pulls it to x 0, and the resting frame
    // records the pulled place.
    EXPECT_EQ(bar->frame(), Rect(0, 513, 320, 55));
    EXPECT_EQ(bar->originalFrame(), Rect(0, 513, 320, 55));
    EXPECT_EQ(bar->viewWithTag(QuickInputBar::kTextFieldTag), bar->textField().get());
    EXPECT_EQ(bar->viewWithTag(QuickInputBar::kSendButtonTag), bar->sendBtn().get());

    ASSERT_TRUE(ui->tap(*bar->textField()));
    // The standard keyboard is 216 high, so the top goes from 513 to 297 and the lower edge from
    // 568 to 352.
    EXPECT_EQ(ui->visibleRect(*bar), Rect(0, 513 - 216, 320, 55));
    // The move is a transform: the centre keeps the resting place.
    EXPECT_EQ(bar->center(), (Point{160, 540.5}));
    EXPECT_EQ(bar->originalFrame(), Rect(0, 513, 320, 55));
    // A taller keyboard replaces the move; it does not add to it.
    auto board = std::make_shared<View>(Rect(0, 0, 320, 250));
    bar->textField()->setInputView(board);
    // The field is already being edited, so it has to be told to swap the keyboard for the new
    // board.
    bar->textField()->reloadInputViews();
    // 513 - 250 = 263. Had the two moves been added up, the top would be at 47.
    EXPECT_EQ(ui->visibleRect(*bar).y(), 513 - 250);

    keyboard.type("明天");
    ASSERT_TRUE(ui->tap(*bar->sendBtn()));
    // 10001 is the send button's tag. Both send flags are still off here, so the text and the
    // keyboard stay.
    EXPECT_EQ(log->take(), (std::vector<std::string>{"10001 明天 editing"}));
    EXPECT_EQ(bar->textField()->text(), "明天");
    // Return only puts the keyboard down, and the bar goes back.
    EXPECT_TRUE(keyboard.pressReturn());
    EXPECT_TRUE(log->take().empty());
    EXPECT_EQ(ui->visibleRect(*bar), Rect(0, 513, 320, 55));

    // It follows any keyboard, another screen's field's too.
    ASSERT_TRUE(ui->tap(*other));
    // The board of 250 belongs to the bar's own field; this one brings the standard 216 again.
    EXPECT_EQ(ui->visibleRect(*bar).y(), 513 - 216);
    window->endEditing(true);

    bar->clearInputWhenSend = true;
    bar->resignFirstResponderWhenSend = true;
    ASSERT_TRUE(ui->tap(*bar->textField()));
    ASSERT_TRUE(ui->tap(*bar->sendBtn()));
    // The text left from the first send arrives whole although clearing is now on: the delegate is
    // called first, then the field is emptied and resigns.
    EXPECT_EQ(log->take(), (std::vector<std::string>{"10001 明天 editing"}));
    EXPECT_EQ(bar->textField()->text(), "");
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_EQ(ui->visibleRect(*bar).y(), 513);

    // Frames: a frame set through setOriginalFrame moves to x 0, a plain frame keeps its x.
    bar->setOriginalFrame(Rect(25, 400, 200, 55));
    // The width is replaced as well: 200 becomes the full 320, while y and height are kept.
    EXPECT_EQ(bar->frame(), Rect(0, 400, 320, 55));
    bar->setFrame(Rect(25, 400, 200, 55));
    // With the keyboard down, a plain frame also becomes the new resting place.
    EXPECT_EQ(bar->originalFrame(), Rect(25, 400, 200, 55));
    EXPECT_EQ(bar->getHeighOfWindow(), window->frame().height());
}

TEST_F(KeyboardBarsTest, CommentBarGrowsOnceAndShrinksBack)
{
    auto bar = std::make_shared<CommentKeyboardView>(Rect(0, 500, 320, 44));
    auto log = std::make_shared<CommentBarLog>();
    show({bar});
    // The bar's 320 less a margin of 10 on each side.
    EXPECT_EQ(bar->textViewWidth, 300);
    EXPECT_EQ(bar->textView->frame(), Rect(10, 4, 300, 36));
    ASSERT_TRUE(ui->tap(*bar->textView));

    keyboard.type("短评论");
    EXPECT_EQ(bar->frame(), Rect(0, 500, 320, 44));
    keyboard.type("这是一条很长很长的评论一直写到超过一行为止");
    // The bar's height doubles from 44 to 88 while its top rises by 22, so its lower edge drops
    // from 544 to 566. The text view gains only 22, from 36 to 58.
    EXPECT_EQ(bar->frame(), Rect(0, 478, 320, 88));
    EXPECT_EQ(bar->textView->frame(), Rect(10, 4, 300, 58));
    keyboard.type("还要更长更长更长更长更长更长更长更长更长更长");
    // There is one grown size and no further steps: more text leaves the frame alone until
    // isChange is off again.
    EXPECT_EQ(bar->frame(), Rect(0, 478, 320, 88));
    // Deletes until the bar reports its small size. Fewer than 50 characters were typed, so the
    // cap of 100 only keeps a bar that never shrinks from looping forever.
    for (int i = 0; i < 100 && bar->isChange; ++i)
        keyboard.deleteBackward();
    EXPECT_EQ(bar->frame(), Rect(0, 500, 320, 44));
    EXPECT_EQ(bar->textView->frame(), Rect(10, 4, 300, 36));

    // Return never breaks the line; with a delegate it asks for the keyboard to go.
    const std::string before = bar->textView->text();
    EXPECT_TRUE(keyboard.pressReturn());
    EXPECT_EQ(bar->textView->text(), before);
    EXPECT_TRUE(keyboard.isVisible());
    bar->delegate = log;
    EXPECT_TRUE(keyboard.pressReturn());
    EXPECT_EQ(log->take(), (std::vector<std::string>{"hide"}));
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_EQ(bar->textView->text(), before);
}

TEST_F(KeyboardBarsTest, PlaceholderShowsOnlyWhileTheTextIsEmpty)
{
    auto view = std::make_shared<PlaceholderTextView>(Rect(10, 80, 300, 120));
    view->setPlaceholder("请输入您的意见");
    view->setText("");
    show({view});
    auto hint = view->placeholderLabel();
    ASSERT_TRUE(ui->showing("请输入您的意见"));
    EXPECT_EQ(hint->frame().origin, (Point{5, 8}));
    EXPECT_EQ(hint->textColor(), Color::lightGray());

    ASSERT_TRUE(ui->tap(*view));
    keyboard.type("好");
    EXPECT_TRUE(ui->notShowing("请输入您的意见"));
    keyboard.deleteBackward();
    EXPECT_TRUE(ui->showing("请输入您的意见"));
    // A composition shows where the hint stood, the hint gone while it is there.
    keyboard.setMarkedText("yijian", 6);
    EXPECT_TRUE(ui->notShowing("请输入您的意见"));
    // Ends the composition with nothing committed, so the text is still empty and the hint
    // returns.
    keyboard.setMarkedText("", 0);
    EXPECT_TRUE(ui->showing("请输入您的意见"));

    // A new hint waits for the next redraw.
    view->setPlaceholder("写点什么");
    EXPECT_TRUE(ui->showing("请输入您的意见"));
    view->setText("代码里写的");
    EXPECT_TRUE(ui->notShowing("请输入您的意见"));
    view->setText("");
    EXPECT_TRUE(ui->showing("写点什么"));
}

TEST_F(KeyboardBarsTest, PhrasePickerAppendsTheChosenPhraseAndCloses)
{
    auto chat = std::make_shared<ChatScreenStandIn>();
    auto picker = std::make_shared<FaceViewController>();
    picker->chatViewController = chat;
    // No views are needed, but the screen must be in a window before it can present the picker.
    show({});
    screen->presentViewController(picker, false);
    ui->finishAnimations();
    ASSERT_TRUE(picker->faceScrollView);
    EXPECT_TRUE(picker->phraseArray.empty());
    EXPECT_TRUE(ui->allOfType<Button>().empty());

    // The phrases are added after the picker has come up empty, so no button exists for them until
    // showEmojiView is called. One picture serves for all, since only the codes differ.
    for (size_t i = 0; i < 12; ++i)
        picker->phraseArray.push_back({{FaceViewController::phraseCode(i), Image::named("[001]")}});
    picker->showEmojiView();
    auto buttons = ui->allOfType<Button>();
    ASSERT_EQ(buttons.size(), 12u);
    // Nine buttons fill a row, so index 9 opens the second one at the left margin. It ends at 42 +
    // 32 = 74, and the content height adds 2 below it.
    EXPECT_EQ(buttons[9]->frame(), Rect(10, 42, 32, 32));
    EXPECT_EQ(picker->faceScrollView->contentSize(), (Size{300, 76}));

    ASSERT_TRUE(ui->tap(*buttons[0]));
    ui->finishAnimations();
    EXPECT_EQ(chat->message, "你好[/0]");
    // One screen left on the stack means the picker closed itself after the choice.
    EXPECT_EQ(ui->modalStack().size(), 1u);
}
