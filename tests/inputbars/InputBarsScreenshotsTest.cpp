// Pictures of the emoji board and of every input bar in its states, written
// into the build's screenshots folder to be checked by eye. The checks only
// make sure each picture was written at the phone's size.
#include "InputBarsFixture.h"

#include "support/BuildPaths.h"
#include "widgets/ChatMessageInputView.h"
#include "widgets/CommentKeyboardView.h"
#include "widgets/EmojiMessageInputView.h"
#include "widgets/FaceButton.h"
#include "widgets/GrayPageControl.h"
#include "widgets/MessageInputView.h"
#include "widgets/PlaceholderTextView.h"
#include "widgets/QuickInputBar.h"

#include "platform/render/ViewRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <filesystem>

using namespace hs;
using namespace platform;

namespace {

// Draws the input bars in a window and writes each state to a PNG. Every test builds its bars at
// fixed places, puts them through taps, typing or pasting, and hands a name to shoot, which
// settles the screen before drawing it. The chat bar test is one long sequence: each picture
// starts from the state the last one left, so its steps can't be reordered. The base fixture puts
// the keyboard down after every test.
struct InputBarsShots : InputBarsTest {
    void SetUp() override { screen->view()->setBackgroundColor(Color(0.93, 0.93, 0.95)); }
    void shoot(const std::string& name)
    {
        ui->finishAnimations();
        ui->layout();
        const std::filesystem::path folder = testsupport::screenshotDirectory();
        const std::string path = (folder / ("inputbars-" + name + ".png")).string();
        // A failed ASSERT leaves only this helper, so the calling test goes on to its next
        // picture. At scale 2 the window's 320 points become the 640 pixels checked below.
        ASSERT_TRUE(ViewRenderer::writePNG(*window, path, 2)) << path;
        auto image = Image::fromFile(path);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), 640);
    }
};

} // namespace

TEST_F(InputBarsShots, ChatBarInEachState)
{
    auto bar = std::make_shared<ChatMessageInputView>(Rect(0, 312, 320, 40));
    show({bar});
    ASSERT_TRUE(ui->tap(*bar->textView));
    keyboard.type("明天见");
    bar->textView->insertText("[微笑]");
    shoot("chat-keyboard");

    ASSERT_TRUE(ui->tap(*bar->faceButton));
    for (size_t k : {0, 12, 20})
        ASSERT_TRUE(ui->tap(*bar->faceBoard->keys()[k]));
    shoot("emoji-board");

    // The tap turns the board's page; time is moved on before the picture so that the new page is
    // drawn and not the turn.
    ASSERT_TRUE(ui->tap(*bar->faceBoard->facePageControl()));
    ui->advance(1);
    shoot("emoji-board-page2");

    ASSERT_TRUE(ui->tap(*bar->multiMediabutton));
    shoot("chat-media");

    ASSERT_TRUE(ui->tap(*bar->voiceButton));
    // Moves the bar by hand to the bottom: 528 + 40 = 568, the same lower edge as the quick bar's
    // 513 + 55.
    bar->setFrame(Rect(0, 528, 320, 40));
    shoot("chat-voice");
}

TEST_F(InputBarsShots, CommentBarsAtRest)
{
    auto hint = std::make_shared<PlaceholderTextView>(Rect(10, 26, 300, 76));
    hint->setFont(Font::systemFont(15));
    hint->setPlaceholder("请输入您的意见或建议，我们会尽快处理");
    // Set after the hint on purpose: a changed hint is only taken up when the text is next set.
    hint->setText("");
    auto message = std::make_shared<MessageInputView>(Rect(0, 110, 320, 40));
    message->textView->setText("作业收到了[强][鼓掌]");
    auto media = MessageInputView::initWithMediaFrame(Rect(0, 160, 320, 158));
    auto toggle = std::make_shared<EmojiMessageInputView>(Rect(0, 328, 320, 40));
    // The gap above leaves room to grow. One growth lifts the top by 22, to 378, still below the
    // toggle bar's end at 368.
    auto comment = std::make_shared<CommentKeyboardView>(Rect(0, 400, 320, 44));
    auto quick = std::make_shared<QuickInputBar>(Rect(0, 513, 320, 55));
    quick->textField()->setPlaceholder("评论");
    show({hint, message, media, toggle, comment, quick});
    ASSERT_TRUE(ui->tap(*comment->textView));
    keyboard.type("这是一条很长很长的评论一直写到超过一行");
    // The quick bar rises with any keyboard, the comment bar's too, so the keyboard must be down
    // for it to rest at 513 in the picture.
    window->endEditing(true);
    shoot("bars");
}

TEST_F(InputBarsShots, QuickBarAboveTheKeyboard)
{
    auto quick = std::make_shared<QuickInputBar>(Rect(0, 513, 320, 55));
    show({quick});
    ASSERT_TRUE(ui->tap(*quick->textField()));
    keyboard.type("写得真好");
    shoot("quick-bar");
}

TEST_F(InputBarsShots, ChatBarSaysWhereItsTextStops)
{
    auto bar = std::make_shared<ChatMessageInputView>(Rect(0, 312, 320, 40));
    show({bar});
    ASSERT_TRUE(ui->tap(*bar->textView));
    keyboard.paste(std::string(10'000, 'a'));
    // Each pasted letter counts as one, so the cut lands exactly on the limit.
    EXPECT_EQ(bar->textView->length(), ChatMessageInputView::kTextLimit);
    EXPECT_TRUE(ui->showsOverlayText(ChatMessageInputView::kTooLong));
    shoot("chat-too-long");
}
