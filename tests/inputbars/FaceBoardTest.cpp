// The emoji keyboard: where its keys sit, what a key and the delete key do to
// each kind of target, and its pages.
#include "InputBarsFixture.h"
#include "support/UiMotion.h"

#include "widgets/EmojiManager.h"
#include "widgets/EmotionAttachmentCell.h"
#include "widgets/FaceBoard.h"
#include "widgets/FaceButton.h"
#include "widgets/GrayPageControl.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/AttachmentTextView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <cstdio>

using namespace hs;
using namespace platform;

namespace {

std::map<std::string, std::string> faceBoardTable(int count)
{
    std::map<std::string, std::string> table;
    for (int i = 1; i <= count; ++i) {
        char code[16], token[16];
        std::snprintf(code, sizeof code, "[c%d]", i);
        std::snprintf(token, sizeof token, "[%03d]", i);
        table[code] = token;
    }
    return table;
}

struct FaceBoardLog : FaceBoardDelegate, CallLog {
    void didSelectedEmonji(FaceBoard&, const std::string& code) override { add("selected " + code); }
    void textViewDidChange(TextView& view) override { add("changed " + view.text()); }
    void faceBoardDidTapBackSpace(FaceBoard&) override { add("backspace"); }
    void faceBoardDidChangeTextViewText(FaceBoard&, TextView* view) override
    {
        add(std::string("did change ") + (view ? view->text() : "(none)"));
    }
};

using FaceBoardTest = InputBarsTest;

} // namespace

TEST(FaceBoardKeys, ThirtyCodesGiveTwentyNineKeysOverTwoPages)
{
    EmojiManager tables(faceBoardTable(30));
    FaceBoard board(tables);
    ASSERT_EQ(board.keys().size(), 29u);
    // The first code has no key; key k shows the code at place k.
    EXPECT_EQ(board.keys()[0]->code, "[c2]");
    EXPECT_EQ(board.keys()[0]->buttonIndex, 1);
    EXPECT_EQ(board.keys()[0]->frame(), Rect(6, 8, 44, 44));
    EXPECT_EQ(board.keys()[6]->frame(), Rect(270, 8, 44, 44));
    EXPECT_EQ(board.keys()[7]->frame(), Rect(6, 52, 44, 44));
    EXPECT_EQ(board.keys()[27]->frame(), Rect(270, 140, 44, 44));
    EXPECT_EQ(board.keys()[28]->frame(), Rect(326, 8, 44, 44));
    EXPECT_EQ(board.keys()[28]->currentImage()->name(), "[030]");

    EXPECT_EQ(board.frame(), Rect(0, 0, 320, 216));
    EXPECT_EQ(board.faceView()->contentSize(), (Size{960, 190}));
    EXPECT_EQ(board.facePageControl()->numberOfPages(), 3);
    EXPECT_EQ(board.facePageControl()->currentPage(), 0);
    EXPECT_EQ(board.deleteButton()->frame(), Rect(272, 182, 38, 28));
    // Page dots, key area, delete key, in that order.
    ASSERT_EQ(board.subviews().size(), 3u);
    EXPECT_EQ(board.subviews()[0], board.facePageControl());
    EXPECT_EQ(board.subviews()[2], board.deleteButton());

    // The board keeps its table in the user defaults.
    EXPECT_EQ(UserDefaults::standard().objectForKey("FaceMap"), Json(tables.emojiTable()));
}

TEST(FaceBoardKeys, TheBundleTableFillsThreePagesExactly)
{
    FaceBoard board;
    ASSERT_EQ(board.keys().size(), 84u);
    EXPECT_EQ(board.keys().front()->code, "[撇嘴]");
    EXPECT_EQ(board.keys().back()->frame(), Rect(910, 140, 44, 44));
    EXPECT_EQ(board.keys().back()->currentImage()->name(), "[085]");
    EXPECT_TRUE(board.keys().back()->currentImage()->hasPixels());
    EXPECT_EQ(UserDefaults::standard().objectForKey("FaceMap").size(), 85u);

    // Nothing to key with fewer than two codes: dots and the delete key stay.
    EmojiManager one(faceBoardTable(1));
    FaceBoard empty(one);
    EXPECT_TRUE(empty.keys().empty());
    EXPECT_EQ(empty.subviews().size(), 3u);
}

TEST(FaceBoardDelete, RemovesTheLastCodeOrCharacter)
{
    struct Case {
        std::string text;
        bool im;
        std::string expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"ab[x]", false, "ab"},
             {"ab]", false, "ab"},
             {"[a]b", false, "[a]"},
             {"ab)", false, "ab"},
             {"hi(#a)", true, "hi"},
             {"hi[x]", true, "hi[x"},
             {"a)", true, "a"},
             {"", false, ""},
             {"", true, ""},
             // A character outside the basic plane goes whole.
             {"好😀", false, "好"},
             {"😀", true, ""},
             // So does one the eye sees as one: a skin tone, a flag, a joined family, an accent.
             {"好👍🏽", false, "好"},
             {"好🇨🇳", true, "好"},
             {"好👨‍👩‍👧", false, "好"},
             {"cafe\u0301", false, "caf"},
         }) {
        EXPECT_EQ(FaceBoard::textAfterDelete(c.text, c.im), c.expected) << c.text << (c.im ? " IM" : "");
    }
}

TEST_F(FaceBoardTest, KeysAndDeleteEditPlainTargetsAndTellTheDelegate)
{
    auto board = std::make_shared<FaceBoard>();
    auto log = std::make_shared<FaceBoardLog>();
    board->delegate = log;
    board->setFrame(Rect(0, 352, 320, 216));
    show({board});

    // No target: a key does nothing.
    ASSERT_TRUE(ui->tap(*board->keys()[0]));
    EXPECT_TRUE(log->take().empty());

    auto field = std::make_shared<TextField>(Rect(0, 0, 100, 30));
    auto notes = std::make_shared<TextView>(Rect(0, 0, 100, 60));
    board->inputTextField = field;
    board->inputTextView = notes;
    ASSERT_TRUE(ui->tap(*board->keys()[0]));
    ASSERT_TRUE(ui->tap(*board->keys()[8]));
    EXPECT_EQ(field->text(), "[撇嘴][大哭]");
    EXPECT_EQ(notes->text(), "[撇嘴][大哭]");
    EXPECT_EQ(log->take(), (std::vector<std::string>{"changed [撇嘴]", "changed [撇嘴][大哭]"}));

    // The text view's text decides; both targets get the result.
    notes->setText("ab[x]");
    ASSERT_TRUE(ui->tap(*board->deleteButton()));
    EXPECT_EQ(notes->text(), "ab");
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(log->take(), (std::vector<std::string>{"backspace", "did change ab"}));

    // The older chat texts: "emotion_flag" "IM" deletes "(...)" codes.
    UserDefaults::standard().setString("emotion_flag", "IM");
    board->inputTextView.reset();
    field->setText("hi(#a)");
    ASSERT_TRUE(ui->tap(*board->deleteButton()));
    EXPECT_EQ(field->text(), "hi");
    EXPECT_EQ(log->take(), (std::vector<std::string>{"backspace", "did change (none)"}));

    // An empty text stays empty and the delegate still hears of it.
    field->setText("");
    ASSERT_TRUE(ui->tap(*board->deleteButton()));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(log->take(), (std::vector<std::string>{"backspace", "did change (none)"}));
}

TEST_F(FaceBoardTest, ABoardAndTheTargetsThatShowItAsTheirKeyboardGoTogether)
{
    // Each target keeps the board as its input view; the board must not keep
    // them in turn, or neither is ever released.
    std::weak_ptr<FaceBoard> goneBoard;
    std::weak_ptr<RichTextView> goneRich;
    std::weak_ptr<TextView> goneText;
    std::weak_ptr<TextField> goneField;
    {
        auto board = std::make_shared<FaceBoard>();
        auto rich = std::make_shared<RichTextView>(Rect(0, 0, 200, 30));
        auto text = std::make_shared<TextView>(Rect(0, 0, 200, 30));
        auto field = std::make_shared<TextField>(Rect(0, 0, 200, 30));
        board->inputRichTextView = rich;
        board->inputTextView = text;
        board->inputTextField = field;
        rich->setInputView(board);
        text->setInputView(board);
        field->setInputView(board);
        goneBoard = board;
        goneRich = rich;
        goneText = text;
        goneField = field;
    }
    EXPECT_TRUE(goneBoard.expired());
    EXPECT_TRUE(goneRich.expired());
    EXPECT_TRUE(goneText.expired());
    EXPECT_TRUE(goneField.expired());
}

TEST_F(FaceBoardTest, ARichTextTargetIsEditedByTheDelegate)
{
    auto board = std::make_shared<FaceBoard>();
    auto log = std::make_shared<FaceBoardLog>();
    board->delegate = log;
    auto rich = std::make_shared<RichTextView>(Rect(0, 0, 200, 30));
    board->inputRichTextView = rich;
    board->setFrame(Rect(0, 352, 320, 216));
    show({board});
    ASSERT_TRUE(ui->tap(*board->keys()[2]));
    EXPECT_EQ(log->take(), (std::vector<std::string>{"selected [发呆]"}));
    EXPECT_EQ(rich->text(), "");
    ASSERT_TRUE(ui->tap(*board->deleteButton()));
    EXPECT_EQ(log->take(), (std::vector<std::string>{"backspace", "did change (none)"}));
}

// The attachment target: a key puts one attachment character with an emoji
// cell ("[%03d]" of the key's place) at the editor's selection.
TEST_F(FaceBoardTest, AnAttachmentTargetTakesEachKeyAsAnEmojiCellAtTheSelection)
{
    auto board = std::make_shared<FaceBoard>();
    auto editor = std::make_shared<AttachmentTextView>(Rect(0, 0, 200, 60));
    editor->setText("ab");
    board->inputAttachmentTextView = editor;
    board->setFrame(Rect(0, 352, 320, 216));
    show({board, editor});

    auto nameAt = [&](size_t index) {
        auto found = editor->cells().find(index);
        if (found == editor->cells().end())
            return std::string("(none)");
        auto cell = std::dynamic_pointer_cast<EmotionAttachmentCell>(found->second);
        return cell && cell->fileWrapperObject() ? cell->fileWrapperObject()->fileName : std::string("(empty)");
    };
    ASSERT_TRUE(ui->tap(*board->keys()[4]));
    EXPECT_EQ(editor->text(), "ab\uFFFC");
    EXPECT_EQ(nameAt(2), "[005]");
    editor->setSelectedRange({1, 0});
    ASSERT_TRUE(ui->tap(*board->keys()[0]));
    EXPECT_EQ(editor->text(), "a\uFFFCb\uFFFC");
    EXPECT_EQ(nameAt(1), "[001]");
    EXPECT_EQ(nameAt(3), "[005]") << "a cell moves with its character";
    // A selection is replaced, its cell with it.
    editor->setSelectedRange({3, 1});
    ASSERT_TRUE(ui->tap(*board->keys()[1]));
    EXPECT_EQ(editor->text(), "a\uFFFCb\uFFFC");
    EXPECT_EQ(nameAt(3), "[002]");
    EXPECT_EQ(editor->cells().size(), 2u);

    auto cell = std::dynamic_pointer_cast<EmotionAttachmentCell>(editor->cells().at(1));
    ASSERT_TRUE(cell);
    const std::string path = cell->fileWrapperObject()->filePath;
    EXPECT_TRUE(path.ends_with("[001].png")) << path;
    const Size size = cell->attachmentSize();
    EXPECT_GT(size.width, 0);
    EXPECT_EQ(size, cell->attachmentImage()->size());
    // Drawing the editor tells each cell where its box stands.
    EXPECT_EQ(cell->cellRect(), Rect());
    ViewRenderer::renderPixels(*editor);
    EXPECT_EQ(cell->cellRect().size, size);
    EXPECT_GT(cell->cellRect().x(), 0) << "after the first character";
    EXPECT_TRUE(editor->bounds().contains(cell->cellRect().center()));
}

TEST_F(FaceBoardTest, PagesFollowTheKeyAreaAndTheDots)
{
    auto board = std::make_shared<FaceBoard>();
    board->setFrame(Rect(0, 352, 320, 216));
    show({board});
    auto& dots = *board->facePageControl();
    auto dotImage = [&](size_t i) {
        return std::dynamic_pointer_cast<ImageView>(dots.subviews().at(i))->image()->name();
    };
    ASSERT_EQ(dots.subviews().size(), 3u);
    EXPECT_EQ(dotImage(0), "inactive_page_image");
    EXPECT_EQ(dotImage(1), "active_page_image");

    // Dragged to 650 and let go, the area settles on page 2 and the dots follow.
    board->faceView()->setContentOffset({650, 0});
    board->faceView()->delegate()->scrollViewDidEndDecelerating(*board->faceView());
    EXPECT_EQ(dots.currentPage(), 2);
    EXPECT_EQ(dotImage(2), "inactive_page_image");
    EXPECT_EQ(dotImage(0), "active_page_image");

    // A swipe to the left moves a page on.
    board->faceView()->setContentOffset({0, 0});
    UiMotion(*ui).fling(*board->faceView(), -200, 0);
    ui->advance(2);
    EXPECT_EQ(board->faceView()->contentOffset().x, 320);
    EXPECT_EQ(dots.currentPage(), 1);

    // A tap on the dots' left half goes back a page and scrolls there.
    const Rect dotsRect = ui->visibleRect(dots);
    ui->tapAt(Point{dotsRect.x() + 10, dotsRect.y() + 10});
    ui->advance(1);
    EXPECT_EQ(dots.currentPage(), 0);
    EXPECT_EQ(board->faceView()->contentOffset().x, 0);
    EXPECT_EQ(dotImage(0), "inactive_page_image");
}
