// The rich text input of the bars on the bundle's emoji table: codes in,
// pictures shown, codes out, and a count that never cuts a character or code.
#include "InputBarsFixture.h"

#include "widgets/EmojiManager.h"

#include "platform/ui/RichTextView.h"

using namespace hs;
using namespace platform;

namespace {

struct RichTextViewTest : InputBarsTest {
    std::shared_ptr<RichTextView> view = std::make_shared<RichTextView>(Rect(10, 100, 300, 60));
    void SetUp() override
    {
        view->setEmojiMapping(EmojiManager::sharedInstance().emojiTable());
        view->setReturnKeyType(ReturnKeyType::Send);
        view->setEnablesReturnKeyAutomatically(true);
        show({view});
        ASSERT_TRUE(ui->tap(*view));
    }
};

} // namespace

TEST_F(RichTextViewTest, CodesShowAsPicturesAndReadBackAsCodes)
{
    EXPECT_FALSE(keyboard.isReturnKeyEnabled());
    keyboard.type("早");
    EXPECT_TRUE(keyboard.isReturnKeyEnabled());
    view->insertText("[太阳]");
    keyboard.paste("[OK](微笑)");
    EXPECT_EQ(view->text(), "早[太阳][OK](微笑)");
    EXPECT_EQ(view->imageCount(), 2u);
    EXPECT_EQ(view->length(), 7u);
    const AttributedString shown = view->attributedText();
    size_t pictures = 0;
    for (const auto& run : shown.runs())
        if (run.attributes.attachment) {
            EXPECT_TRUE(run.attributes.attachment->hasPixels());
            ++pictures;
        }
    EXPECT_EQ(pictures, 2u);

    // Backward: a character, a whole picture, and so on.
    for (const char* expected :
        {"早[太阳][OK](微笑", "早[太阳][OK](微", "早[太阳][OK](", "早[太阳][OK]", "早[太阳]", "早", ""}) {
        keyboard.deleteBackward();
        EXPECT_EQ(view->text(), expected);
    }
    EXPECT_FALSE(keyboard.isReturnKeyEnabled());
}

TEST_F(RichTextViewTest, TheCountStopsAtWholeCharactersAndCodes)
{
    view->setMaximumCount(4);
    keyboard.paste("a😀[微笑]b");
    EXPECT_EQ(view->text(), "a😀[微笑]");
    view->setText("ab");
    keyboard.paste("c😀");
    EXPECT_EQ(view->text(), "abc");
    keyboard.deleteBackward();
    keyboard.paste("[微笑][大哭]");
    EXPECT_EQ(view->text(), "ab[微笑][大哭]");
    keyboard.type("x");
    EXPECT_EQ(view->text(), "ab[微笑][大哭]");
}
