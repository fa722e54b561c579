// The comment bar and its media variant, with a screen that swaps the emoji
// board in as the comment screens do.
#include "InputBarsFixture.h"

#include "widgets/EmojiMessageInputView.h"
#include "widgets/FaceBoard.h"
#include "widgets/FaceButton.h"
#include "widgets/MessageInputView.h"

#include "platform/ui/Button.h"
#include "platform/ui/RichTextView.h"

using namespace hs;
using namespace platform;

namespace {

// What the comment screens do with the bar and their board.
struct CommentScreenLog : MessageInputViewDelegate, FaceBoardDelegate, CallLog {
    // Weak, because this object is also the bar's delegate and should not keep the bar alive; the
    // board handlers check it before use.
    std::weak_ptr<MessageInputView> bar;
    std::shared_ptr<FaceBoard> board;

    void messageInputViewSend(MessageInputView&, const std::string& text) override { add("send " + text); }
    void messageInputViewChangeType(MessageInputView& b, uint64_t type) override
    {
        add("type " + std::to_string(type));
        // The order matters: the text view gives up the keyboard, gets its new input view, and
        // takes the keyboard again with it. Becoming first responder anew is also what puts a
        // second "begin" into the log after each "type".
        b.textView->resignFirstResponder();
        // Type 1 brings up the emoji board; a null input view stands for the ordinary keyboard.
        b.textView->setInputView(type == 1 ? board : nullptr);
        b.textView->becomeFirstResponder();
    }
    void messageInputViewMaxText(MessageInputView&, const std::string& text) override
    {
        // Logs bytes, not the characters the limit counts. 59 letters and [微笑], which takes 1 + 3
        // + 3 + 1 = 8 bytes in UTF-8, give 67.
        add("max " + std::to_string(text.size()));
    }
    void messageInputViewDidBeginEditing(MessageInputView&) override { add("begin"); }
    void messageInputViewShowMediaBtnDown() override { add("media"); }
    void messageInputViewShowPhotoUploadBtnDown() override { add("photo"); }
    void messageInputViewShowCameraBtnDown() override { add("camera"); }
    void didSelectedEmonji(FaceBoard&, const std::string& code) override
    {
        // The board doesn't write into the bar itself here: a key reaches the text through this
        // handler.
        if (auto b = bar.lock())
            b->textView->insertText(code);
    }
    void faceBoardDidTapBackSpace(FaceBoard&) override
    {
        // Works on the text view's own units, so one tap on the board's delete key takes a whole
        // emoji code.
        if (auto b = bar.lock())
            b->textView->deleteBackward();
    }
};

struct EmojiBarLog : EmojiMessageInputViewDelegate, CallLog {
    void emojiMessageInputViewChangeType(EmojiMessageInputView&, uint64_t type) override
    {
        add("type " + std::to_string(type));
    }
    void emojiMessageInputViewSend(EmojiMessageInputView&, const std::optional<std::string>& text) override
    {
        // Keeps a missing text apart from an empty one, which would be logged as "send " with
        // nothing after it.
        add("send " + text.value_or("(none)"));
    }
};

struct MessageBarTest : InputBarsTest {
    std::shared_ptr<CommentScreenLog> owner = std::make_shared<CommentScreenLog>();
    // Ties the bar, the board and the log together the way a screen would. The log is the delegate
    // of both, so a tapped key goes from the board to the log and from there into the bar's text
    // view. Call it before the bar is used, since the handlers rely on owner->bar.
    std::shared_ptr<MessageInputView> attach(std::shared_ptr<MessageInputView> bar)
    {
        owner->bar = bar;
        owner->board = std::make_shared<FaceBoard>();
        owner->board->delegate = owner;
        owner->board->inputRichTextView = bar->textView;
        bar->delegate = owner;
        // Set well above 60 so that the typing test can show this count doesn't raise the bar's
        // own limit.
        bar->maxTextCount = 140;
        return bar;
    }
    static std::string faceImage(const MessageInputView& bar)
    {
        return bar.faceButton->imageForState(ControlState::Normal)->name();
    }
};

} // namespace

TEST_F(MessageBarTest, FaceToggleSendAndTheBoardThroughTheScreen)
{
    auto bar = attach(std::make_shared<MessageInputView>(Rect(0, 312, 320, 40)));
    show({bar});
    EXPECT_EQ(bar->inputType, 0u);
    EXPECT_EQ(faceImage(*bar), "face");
    EXPECT_EQ(bar->textView->frame(), Rect(5, 5, 190, 30));
    EXPECT_EQ(bar->textView->layer().cornerRadius, 3);

    ASSERT_TRUE(ui->tap(*bar->textView));
    EXPECT_EQ(owner->take(), (std::vector<std::string>{"begin"}));
    // The images run a step behind: the first tap (to faces) still shows the face.
    ASSERT_TRUE(ui->tap(*bar->faceButton));
    EXPECT_EQ(bar->inputType, 1u);
    EXPECT_EQ(faceImage(*bar), "face");
    EXPECT_EQ(keyboard.inputView(), owner->board);
    ASSERT_TRUE(ui->tap(*owner->board->keys()[0]));
    ASSERT_TRUE(ui->tap(*owner->board->keys()[1]));
    // Two keys were tapped and one deletion takes the second whole, so only the first key's code
    // remains.
    ASSERT_TRUE(ui->tap(*owner->board->deleteButton()));
    EXPECT_EQ(bar->textView->text(), "[撇嘴]");
    ASSERT_TRUE(ui->tap(*bar->faceButton));
    EXPECT_EQ(bar->inputType, 0u);
    // The image name is spelled this way in the code, and the check has to match it letter for
    // letter.
    EXPECT_EQ(faceImage(*bar), "keyborad");
    EXPECT_EQ(keyboard.inputView(), nullptr);

    // Return breaks the line and does not send.
    keyboard.type("好");
    EXPECT_TRUE(keyboard.pressReturn());
    EXPECT_EQ(bar->textView->text(), "[撇嘴]好\n");
    ASSERT_TRUE(ui->tap(*bar->sendButton));
    // Each "type" is followed by a "begin" because the screen's handler takes the keyboard again
    // after swapping the input view. The line break from the return key is part of the text that
    // is sent.
    EXPECT_EQ(
        owner->take(), (std::vector<std::string>{"type 1", "begin", "type 0", "begin", "send [撇嘴]好\n"}));
    // Sending leaves the text in place; emptying the bar is up to the delegate.
    EXPECT_EQ(bar->textView->text(), "[撇嘴]好\n");

    // An empty text is passed on as it is.
    bar->textView->setText("");
    ASSERT_TRUE(ui->tap(*bar->sendButton));
    EXPECT_EQ(owner->take(), (std::vector<std::string>{"send "}));
}

TEST_F(MessageBarTest, TypingStopsAtSixtyWhateverTheScreensCount)
{
    auto bar = attach(std::make_shared<MessageInputView>(Rect(0, 312, 320, 40)));
    show({bar});
    ASSERT_TRUE(ui->tap(*bar->textView));
    keyboard.type(std::string(59, 'a'));
    // A pasted code is one picture: it fits whole or not at all.
    keyboard.paste("[微笑][大哭]");
    // The first picture counts as one and makes 60. The second would be the 61st, so its whole
    // code is dropped.
    EXPECT_EQ(bar->textView->text(), std::string(59, 'a') + "[微笑]");
    // The cut is said once, over the screen, and the screen hears of it.
    EXPECT_EQ(owner->take(), (std::vector<std::string>{"begin", "max 67"}));
    EXPECT_TRUE(ui->showsOverlayText(MessageInputView::kTooLong));
    // Gives the overlay time to go, so that the check after the next keys can tell whether a new
    // one came up.
    ui->advance(3);
    // Keys refused after it are told to the screen but not said again.
    keyboard.type("bc");
    EXPECT_EQ(bar->textView->length(), 60u);
    // One entry for each refused key. Both say 67 because the text has not changed since the
    // paste.
    EXPECT_EQ(owner->take(), (std::vector<std::string>{"max 67", "max 67"}));
    EXPECT_FALSE(ui->showsOverlayText(MessageInputView::kTooLong));

    // Deleting at the limit is taken without a word.
    ui->advance(3);
    keyboard.deleteBackward();
    // One deletion removes all 8 bytes of the code, which takes the count from 60 to 59.
    EXPECT_EQ(bar->textView->text(), std::string(59, 'a'));
    EXPECT_TRUE(owner->take().empty());
    EXPECT_FALSE(ui->showsOverlayText(MessageInputView::kTooLong));
}

TEST_F(MessageBarTest, MediaVariantHasPhotoAndCameraButNoVisibleSend)
{
    auto bar = attach(MessageInputView::initWithMediaFrame(Rect(0, 410, 320, 158)));
    show({bar});
    EXPECT_TRUE(bar->isMediaType);
    EXPECT_EQ(bar->textView->frame(), Rect(5, 5, 220, 30));
    // The media bar still has a send button object, only not on the screen, so code that uses the
    // member finds it set.
    EXPECT_FALSE(ui->isOnScreen(*bar->sendButton));
    EXPECT_TRUE(ui->showing("图片"));
    EXPECT_TRUE(ui->showing("拍摄"));
    ASSERT_TRUE(ui->tap(*bar->addMediaButton));
    for (auto& v : bar->subviews()) {
        auto b = std::dynamic_pointer_cast<Button>(v);
        // The photo and camera buttons are found by ruling out the three buttons the bar names.
        // The loop follows the order of the subviews, so the expected log depends on photo being
        // added before camera.
        if (b && b != bar->faceButton && b != bar->addMediaButton && b != bar->sendButton) {
            ASSERT_TRUE(ui->tap(*b));
        }
    }
    EXPECT_EQ(owner->take(), (std::vector<std::string>{"media", "photo", "camera"}));

    // Without a delegate the face button still switches.
    bar->delegate.reset();
    ASSERT_TRUE(ui->tap(*bar->faceButton));
    EXPECT_EQ(bar->inputType, 1u);
    EXPECT_TRUE(owner->take().empty());
}

TEST_F(MessageBarTest, EmojiToggleBarPassesItsViewsText)
{
    auto bar = std::make_shared<EmojiMessageInputView>(Rect(0, 528, 320, 40));
    auto log = std::make_shared<EmojiBarLog>();
    bar->delegate = log;
    show({bar});
    ASSERT_TRUE(ui->tap(*bar->faceButton));
    EXPECT_EQ(bar->inputType, 1u);
    // The same lag as in the comment bar: the picture for the new type only comes with the next
    // tap.
    EXPECT_EQ(bar->faceButton->imageForState(ControlState::Normal)->name(), "face");
    ASSERT_TRUE(ui->tap(*bar->faceButton));
    EXPECT_EQ(bar->faceButton->imageForState(ControlState::Normal)->name(), "keyborad");
    // No text view has been given to this bar yet, so the delegate gets no text at all, not an
    // empty one.
    ASSERT_TRUE(ui->tap(*bar->sendButton));
    // The bar reads whichever text view it is given at the time of sending; this one isn't even on
    // the screen.
    bar->textView = std::make_shared<RichTextView>();
    bar->textView->setText("发布[微笑]");
    ASSERT_TRUE(ui->tap(*bar->sendButton));
    EXPECT_EQ(log->take(), (std::vector<std::string>{"type 1", "type 0", "send (none)", "send 发布[微笑]"}));
}
