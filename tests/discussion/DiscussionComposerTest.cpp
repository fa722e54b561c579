// The first-generation composers: a picture uploaded before the post that names
// it, a refused upload posting nothing, the 140-unit limit on every change, the
// empty-text alert, refusals keeping the text, one request per tap, and the
// comment composer and list of one post paging by cursor.
#include "DiscussionScreenTest.h"

#include "discussion/AddCommentVC.h"
#include "discussion/TalkAddCommentVC.h"
#include "discussion/TalkAddViewController.h"
#include "discussion/TwitterCommentViewController.h"
#include "discussion/TwitterVC.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "widgets/FaceBoard.h"
#include "widgets/FaceButton.h"
#include "widgets/FamilySchoolCell.h"
#include "widgets/ShowPhotoViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"

#include <functional>

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;

namespace {

// Drives real composers on a screen and reads what they sent from the terminal. The terminal, the
// navigation and the helpers that show a screen and let requests finish come from the base class.
class DiscussionComposerTest : public DiscussionScreenTest {
protected:
    std::shared_ptr<platform::ViewController> root;
    UiDriver driver;

    // Presented over a plain screen, as the board presents it.
    template<class Screen>
    void present(const std::shared_ptr<Screen>& composer)
    {
        // The plain screen and its driver are made on the first call and reused, so a loop can
        // present one composer after another as long as it dismisses the one before.
        if (!root) {
            root = std::make_shared<platform::ViewController>();
            driver = show(root);
        }
        // The composer is the root of a navigation stack of its own, so that stack, not the
        // composer, is what navigation->presentedViewController() returns.
        navigation->presentViewController(std::make_shared<platform::NavigationController>(composer), false);
        driver.finishAnimations();
    }

    // Sets the whole text and then reports the change by hand, since the limit, the counter and
    // the draft are brought up to date in textViewDidChange. It does not pass through
    // shouldChangeTextInRange, which is why over-long texts can be tried with it.
    static void type(DiscussionComposer& composer, const std::string& text)
    {
        composer.textView()->setText(text);
        composer.textViewDidChange(*composer.textView());
    }

    // Hands the composer a picked picture directly, without opening the picker.
    static void attach(TwitterVC& composer)
    {
        auto picker = std::make_shared<platform::ImagePickerController>();
        platform::PickedMedia media;
        media.originalImage = platform::Image::fromPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 90));
        composer.didFinishPickingMedia(*picker, media);
    }
};

TEST_F(DiscussionComposerTest, APictureIsUploadedFirstAndThePostNamesIt)
{
    terminal.on("discusspic", Json{{"result", 1}, {"desc", ""}, {"picname", "stored-1.jpg"}});
    terminal.on("adddiscuss", Json{{"result", 1}, {"desc", "发送成功"}});
    // The argument is the post being forwarded and is sent as o_id; "0" stands for a new post. It
    // is also part of the draft's key, here "post:7".
    auto composer = std::make_shared<TwitterVC>("7");
    present(composer);
    attach(*composer);
    EXPECT_FALSE(composer->theImageView()->isHidden());
    type(*composer, "  看这张[微笑]\t");
    saveScreenshot("discussion-composer.png");
    composer->send();
    // One request at a time: the button is off and a second tap sends nothing.
    EXPECT_FALSE(composer->sendItem()->isEnabled());
    // The second call comes before any reply was handled, so it meets the composer while its
    // upload is still under way.
    composer->send();
    settle();
    const auto commands = terminal.commands();
    // One upload and one post: the second tap added nothing. The post can only go out after the
    // upload's reply, because it takes its picpath from there.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].commandtype, "discusspic");
    EXPECT_EQ(commands[1].commandtype, "adddiscuss");
    EXPECT_EQ(commands[1].field("picpath"), "stored-1.jpg");
    EXPECT_EQ(commands[1].field("o_id"), "7");
    // The spaces before and the tab after the text are trimmed for sending, while the emoticon's
    // code goes out as text.
    EXPECT_EQ(commands[1].field("content"), "看这张[微笑]");
    ASSERT_NE(driver.topAlert(), nullptr);
    EXPECT_EQ(driver.topAlert()->title(), "发讨论");
    EXPECT_EQ(driver.topAlert()->message(), "发送信息成功");
    driver.answerAlert("确定");
    driver.finishAnimations();
    // Answering the success alert is what closes the composer.
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    // Nothing of a sent post comes back.
    EXPECT_EQ(DiscussionComposer::draftFor("post:7"), "");
}

TEST_F(DiscussionComposerTest, ARefusedUploadPostsNothingAndKeepsTheForm)
{
    // A post would succeed if it were sent, so its absence below comes from the composer alone.
    terminal.on("adddiscuss", Json{{"result", 1}, {"desc", "发送成功"}});
    struct Case {
        const char* name;
        Json reply;
        const char* message;
    };
    // A refusal shows the server's own words. A success that names no picture is treated as a
    // failed upload too, with the composer's own message, since the post would have nothing to
    // refer to.
    for (const Case& c : {Case{"refused", Json{{"result", 0}, {"desc", "图片过大"}}, "图片过大"},
             Case{"no name", Json{{"result", 1}, {"desc", ""}}, "图片上传失败"}}) {
        SCOPED_TRACE(c.name);
        terminal.on("discusspic", c.reply);
        auto composer = std::make_shared<TwitterVC>("0");
        present(composer);
        attach(*composer);
        type(*composer, "运动会");
        composer->send();
        settle();
        ASSERT_NE(driver.topAlert(), nullptr);
        EXPECT_EQ(driver.topAlert()->title(), "提示");
        EXPECT_EQ(driver.topAlert()->message(), c.message);
        driver.answerAlert("确定");
        EXPECT_TRUE(terminal.commands("adddiscuss").empty());
        EXPECT_EQ(composer->textView()->text(), "运动会");
        EXPECT_NE(composer->picture(), nullptr);
        // The button has to come back after a failure, or the kept form could not be sent again.
        EXPECT_TRUE(composer->sendItem()->isEnabled());
        // Leaving without sending keeps the text and the picture as the draft for "0", which the
        // composer after the loop opens with.
        navigation->dismissViewController(false);
        driver.finishAnimations();
    }
    // The form left unsent comes back.
    auto again = std::make_shared<TwitterVC>("0");
    present(again);
    EXPECT_EQ(again->textView()->text(), "运动会");
    EXPECT_NE(again->picture(), nullptr);
}

TEST_F(DiscussionComposerTest, TheLimitHoldsOnEveryChange)
{
    auto composer = std::make_shared<TwitterVC>("0");
    present(composer);
    // The limit counts UTF-16 units, not characters or bytes, so one "😀" costs two.
    const auto units = [&] { return platform::Utf16::length(composer->textView()->text()); };
    EXPECT_EQ(composer->textnum()->text(), "140字");

    // A paste past the limit is cut; a character of two units is not split.
    type(*composer, std::string(139, 'a') + "😀😀");
    // 139 units and one "😀" would make 141. Cutting at 140 would leave half of a surrogate pair,
    // so the whole character goes and one unit stays free.
    EXPECT_EQ(units(), 139u);
    EXPECT_EQ(composer->textnum()->text(), "1字");
    type(*composer, std::string(200, 'b'));
    EXPECT_EQ(units(), 140u);
    EXPECT_EQ(composer->textnum()->text(), "0字");

    // Typing at the end is refused, deleting is not.
    EXPECT_FALSE(composer->shouldChangeTextInRange(*composer->textView(), {140, 0}, "c"));
    // The range is a start and a length: {139, 1} with no new text takes the last unit away.
    // Refusing every change at the limit would leave the user unable to shorten the text.
    EXPECT_TRUE(composer->shouldChangeTextInRange(*composer->textView(), {139, 1}, ""));

    // An emoticon that does not fit is refused whole; one that fits is taken.
    type(*composer, std::string(137, 'a'));
    // The board writes into the composer's text view, which it holds weakly, and the composer sees
    // the result only in textViewDidChange. "[微笑]" is four units, so 137 + 4 = 141 is one too
    // many. A plain cut would leave "[微笑" behind, so the text goes back to what it was before.
    composer->faceBoard()->inputTextView.lock()->setText(composer->textView()->text() + "[微笑]");
    composer->textViewDidChange(*composer->textView());
    EXPECT_EQ(composer->textView()->text(), std::string(137, 'a'));
    // Now 130 + 4 = 134 units fit, and the counter shows the 6 left.
    type(*composer, std::string(130, 'a'));
    composer->faceBoard()->inputTextView.lock()->setText(composer->textView()->text() + "[微笑]");
    composer->textViewDidChange(*composer->textView());
    EXPECT_EQ(composer->textView()->text(), std::string(130, 'a') + "[微笑]");
    EXPECT_EQ(composer->textnum()->text(), "6字");
}

TEST_F(DiscussionComposerTest, AKeyInTheMiddleOfAFullTextIsRefusedWithItsReason)
{
    auto composer = std::make_shared<TwitterVC>("0");
    present(composer);
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    // Keys go to the first responder, so the composer must have given its text view the focus on
    // appearing.
    ASSERT_TRUE(composer->textView()->isFirstResponder());
    // The two halves use different letters, so a text that lost its last character to make room
    // for a new one would show at once.
    const std::string full = std::string(70, 'a') + std::string(70, 'z');
    type(*composer, full);
    composer->textView()->setSelectedRange({70, 0});

    // A key, and a paste or commit of what does not fit, change nothing: the
    // text keeps its last character and the caret stays where it was.
    for (const std::string typed : {"b", "中文"}) {
        keyboard.type(typed);
        EXPECT_EQ(composer->textView()->text(), full);
        EXPECT_EQ(composer->textView()->selectedRange(), (platform::Utf16Range{70, 0}));
        EXPECT_TRUE(driver.showsOverlayText(DiscussionComposer::kTooLong));
        // Lets the message of this round disappear, so that the next round, and the check after
        // the two deletions, do not see an old one.
        driver.advance(3);
    }
    // With room for two, a paste in the middle keeps its first two characters there.
    keyboard.deleteBackward();
    keyboard.deleteBackward();
    EXPECT_FALSE(driver.showsOverlayText(DiscussionComposer::kTooLong));
    // The deletions took two letters before the caret, leaving 138 units with the caret at 68. Of
    // the four characters pasted, 140 - 138 = 2 fit. They go in at the caret, which ends at 70,
    // and the text is full again.
    keyboard.paste("一二三四");
    EXPECT_EQ(composer->textView()->text(), std::string(68, 'a') + "一二" + std::string(70, 'z'));
    EXPECT_EQ(composer->textView()->selectedRange(), (platform::Utf16Range{70, 0}));
    EXPECT_EQ(composer->textnum()->text(), "0字");
    EXPECT_TRUE(driver.showsOverlayText(DiscussionComposer::kTooLong));
}

TEST_F(DiscussionComposerTest, BlankTextIsRefusedAndARefusedPostKeepsIt)
{
    auto composer = std::make_shared<TwitterVC>("0");
    present(composer);
    // The blank check comes before any request, as the command count after the loop shows.
    for (const std::string blank : {"", " \t "}) {
        SCOPED_TRACE("[" + blank + "]");
        type(*composer, blank);
        composer->send();
        ASSERT_NE(driver.topAlert(), nullptr);
        EXPECT_EQ(driver.topAlert()->message(), "内容不能为空");
        driver.answerAlert("确定");
    }
    EXPECT_EQ(terminal.commandCount(), 0u);

    terminal.on("adddiscuss", Json{{"result", 0}, {"desc", "内容含有敏感词"}});
    // A line break does not count as blank: only an empty text and one of spaces and tabs are
    // refused above, and this one is sent unchanged.
    type(*composer, "\n");
    composer->send();
    settle();
    ASSERT_EQ(terminal.commands("adddiscuss").size(), 1u);
    EXPECT_EQ(terminal.lastCommand().field("content"), "\n");
    EXPECT_EQ(terminal.lastCommand().field("picpath"), "");
    ASSERT_NE(driver.topAlert(), nullptr);
    EXPECT_EQ(driver.topAlert()->message(), "内容含有敏感词");
    driver.answerAlert("确定");
    EXPECT_EQ(composer->textView()->text(), "\n");

    // A failing server gives no description to show, so the user sees a passing message in place
    // of an alert, and the composer stays open.
    terminal.on("adddiscuss", [](const auto&) { return LoopbackReply::text("down", "text/html", 500); });
    composer->send();
    settle();
    EXPECT_TRUE(driver.showsOverlayText("通讯失败"));
    EXPECT_NE(navigation->presentedViewController(), nullptr);
}

TEST_F(DiscussionComposerTest, CommentsPageByCursorAndASentCommentReloadsThem)
{
    serveCommentPages(40, 21);
    auto list = std::make_shared<TwitterCommentViewController>("7");
    driver = show(list);
    settle();
    driver.layout();
    auto asks = terminal.commands("getdiscusscommentlist");
    ASSERT_EQ(asks.size(), 1u);
    // Cursor "0" asks for the newest page.
    EXPECT_EQ(asks[0].ownFields(), (std::map<std::string, std::string>{{"id", "7"}, {"msgid", "0"}, {"page_size", "20"}}));
    ASSERT_EQ(list->records().size(), 20u);
    // A tap on the load-more row below `row` rows; the list's requests so far.
    const auto tapLoadMore = [&](int row) {
        // The load-more row comes right after the records, so its index equals their number: 20
        // records take rows 0 to 19.
        const platform::IndexPath path = platform::IndexPath::forRow(row, 0);
        EXPECT_TRUE(list->isLoadMoreRow(path)) << row;
        list->didSelectRowAtIndexPath(*list->tableView(), path);
        settle();
        return terminal.commands("getdiscusscommentlist");
    };
    asks = tapLoadMore(20);
    ASSERT_EQ(asks.size(), 2u);
    // The cursor is the comment id of the last row shown, so the next page goes on from there
    // whatever was added at the top meanwhile.
    EXPECT_EQ(asks[1].field("msgid"), "21");
    EXPECT_EQ(asks[1].field("page_size"), "20");
    // The second page brought a single comment. It is appended to the first twenty, and a page
    // this short does not take the load-more row away.
    ASSERT_EQ(list->records().size(), 21u);
    EXPECT_EQ(list->records().back().comment_id, "3");
    // A row's report names its comment.
    EXPECT_EQ(list->OnCommentId(20), "weiboComment:3");
    // A further page without rows says so and keeps its row for another try.
    asks = tapLoadMore(21);
    ASSERT_EQ(asks.size(), 3u);
    EXPECT_EQ(asks[2].field("msgid"), "3");
    EXPECT_TRUE(driver.showsOverlayText("已没有更多数据"));
    EXPECT_EQ(list->records().size(), 21u);
    EXPECT_TRUE(list->isLoadMoreRow(platform::IndexPath::forRow(21, 0)));
    // The 21 records and the load-more row.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 22);

    // The composer of the post: always a plain comment, and the list reloads after it.
    terminal.on("adddiscusscomment", Json{{"result", 1}, {"desc", "评论成功"}});
    list->newCommit();
    driver.finishAnimations();
    // The list makes the composer itself, so the test has to fetch it out of the stack that was
    // presented.
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(navigation->presentedViewController());
    ASSERT_NE(stack, nullptr);
    auto composer = std::dynamic_pointer_cast<AddCommentVC>(stack->topViewController());
    ASSERT_NE(composer, nullptr);
    type(*composer, "说得好");
    composer->send();
    EXPECT_FALSE(composer->sendItem()->isEnabled());
    settle();
    const auto sent = terminal.commands("adddiscusscomment");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ownFields(),
        (std::map<std::string, std::string>{{"id", "7"}, {"content", "说得好"}, {"forwardflag", "0"},
            {"username", "王老师"}, {"clazz_id", "101"}, {"sendorigin", "I01"}}));
    ASSERT_NE(driver.topAlert(), nullptr);
    EXPECT_EQ(driver.topAlert()->message(), "发送信息成功");
    driver.answerAlert("确定");
    // Sent once: the field is empty, so a second tap cannot send it again.
    EXPECT_EQ(composer->textView()->text(), "");
    // The first page, two taps on load-more and the reload after the comment make four.
    EXPECT_EQ(terminal.commands("getdiscusscommentlist").size(), 4u);
}

TEST_F(DiscussionComposerTest, AnUnsentPostIsNotShownToTheNextUser)
{
    platform::UserDefaults::standard().setString("login_name", "parent01");
    auto composer = std::make_shared<TwitterVC>("7");
    present(composer);
    type(*composer, "只给我自己看的草稿");
    navigation->dismissViewController(false);
    driver.finishAnimations();
    // Makes sure a draft was really kept. Without this the empty draft of the second user would
    // prove nothing.
    ASSERT_EQ(DiscussionComposer::draftFor("post:7"), "只给我自己看的草稿");

    // The post and its key are the same as before; only the login name has changed, so drafts must
    // be told apart by user as well.
    platform::UserDefaults::standard().setString("login_name", "parent02");
    EXPECT_EQ(DiscussionComposer::draftFor("post:7"), "");
    composer = std::make_shared<TwitterVC>("7");
    present(composer);
    EXPECT_EQ(composer->textView()->text(), "");
}

TEST_F(DiscussionComposerTest, APostSentWhileTheComposerWasLeftDoesNotComeBackAsADraft)
{
    terminal.on("adddiscuss", Json{{"result", 1}, {"desc", "发送成功"}});
    auto composer = std::make_shared<TwitterVC>("8");
    present(composer);
    // The blanks at both ends are trimmed for sending, so the text in the field is not equal to
    // the content sent. The draft must be recognised as sent all the same.
    type(*composer, "  已经发出的话 ");
    composer->send();
    navigation->dismissViewController(false);
    driver.finishAnimations();
    // Gives up the test's own reference before the reply is handled in settle(). Clearing the
    // draft must not depend on the composer still being on screen or held by someone.
    composer.reset();
    settle();
    ASSERT_EQ(terminal.commands("adddiscuss").size(), 1u);
    EXPECT_EQ(DiscussionComposer::draftFor("post:8"), "") << "the sent post came back to be sent again";
}

} // namespace

// A typo in the middle is mended and an emoticon put in the middle of a post
// where the caret was moved, with the keyboard's keys and the board's key.
TEST_F(DiscussionComposerTest, TheCaretMovesAndAnEmoticonGoesInWhereItIs)
{
    auto composer = std::make_shared<TwitterVC>("0");
    present(composer);
    auto textView = composer->textView();
    platform::Keyboard& keyboard = platform::Keyboard::sharedKeyboard();
    ASSERT_TRUE(driver.tap(*textView));
    keyboard.type("今天天汽很好");
    // The caret goes from 6 to 4, just behind the wrong character. The deletion takes that one
    // away at index 3 and the right one is typed in its place.
    keyboard.moveCaret(platform::CaretMove::Left);
    keyboard.moveCaret(platform::CaretMove::Left);
    keyboard.deleteBackward();
    keyboard.type("气");
    EXPECT_EQ(textView->text(), "今天天气很好");

    ASSERT_TRUE(driver.tapId("emoticon-toggle"));
    // The code is read from the key itself, so the test does not depend on which emoticon comes
    // first on the board.
    const auto keys = driver.allOfType<FaceButton>();
    ASSERT_FALSE(keys.empty());
    ASSERT_TRUE(driver.tap(*keys.front()));
    EXPECT_EQ(textView->text(), "今天天气" + keys.front()->code + "很好");
    // The caret ends behind the inserted code, not at the end of the text: a code of four units
    // would put it at 4 + 4 = 8.
    EXPECT_EQ(textView->selectedRange().location, platform::Utf16::length("今天天气" + keys.front()->code));
}

TEST_F(DiscussionComposerTest, ThePictureIsSeenLargeAndDeletedOnlyWhenTheUserConfirms)
{
    terminal.on("discusspic", Json{{"result", 1}, {"desc", ""}, {"picname", "stored-2.jpg"}});
    // Both kinds are handled as TwitterVC, whose picture handling they share. Functions are stored
    // in place of composers, so each round starts with a new one.
    const std::vector<std::pair<const char*, std::function<std::shared_ptr<TwitterVC>()>>> composers = {
        {"post", [] { return std::make_shared<TwitterVC>("0"); }},
        {"talk", [] { return std::make_shared<TalkAddViewController>(); }},
    };
    for (const auto& [name, make] : composers) {
        SCOPED_TRACE(name);
        auto composer = make();
        present(composer);
        attach(*composer);
        settle();
        ASSERT_NE(composer->picture(), nullptr);
        EXPECT_FALSE(composer->deleteMark()->isHidden());

        // A tap on the preview ends editing and shows the picture large, in a stack of its own.
        ASSERT_TRUE(driver.tapId("composer-picture"));
        driver.finishAnimations();
        EXPECT_FALSE(composer->textView()->isFirstResponder());
        auto large = driver.topScreenAs<ShowPhotoViewController>();
        ASSERT_TRUE(large);
        EXPECT_EQ(large->navigationController()->viewControllers().front(), large);
        // The large view shows the very picture the composer holds, not another copy.
        EXPECT_EQ(large->image(), composer->picture());
        // Its "删除" asks first; "取消" keeps the picture, "确定" deletes it.
        large->clickedButtonAtIndex(*std::make_shared<platform::AlertView>("删除", "", "取消"), 0);
        // Button 0 is "取消", so the picture must still be there.
        EXPECT_NE(composer->picture(), nullptr);
        ASSERT_TRUE(driver.tap("删除"));
        ASSERT_NE(driver.topAlert(), nullptr);
        driver.answerAlert("确定");
        driver.finishAnimations();
        // Confirming closes the large view as well, and both the preview and its delete mark
        // disappear with the picture.
        EXPECT_EQ(driver.topScreen(), composer);
        EXPECT_EQ(composer->picture(), nullptr);
        EXPECT_TRUE(composer->theImageView()->isHidden());
        EXPECT_TRUE(composer->deleteMark()->isHidden());

        // The delete mark asks too: "删除" and its second button.
        attach(*composer);
        // The first half deleted the picture, so a new one was attached for the delete mark.
        settle();
        ASSERT_TRUE(driver.tapId("composer-picture-delete"));
        ASSERT_NE(driver.topAlert(), nullptr);
        EXPECT_EQ(driver.topAlert()->title(), "删除");
        driver.answerAlert("取消");
        EXPECT_NE(composer->picture(), nullptr);
        ASSERT_TRUE(driver.tapId("composer-picture-delete"));
        driver.answerAlert("确定");
        EXPECT_EQ(composer->picture(), nullptr);
        // Without a picture the preview opens nothing.
        composer->deletePic();
        driver.finishAnimations();
        EXPECT_EQ(driver.topScreen(), composer);
        navigation->dismissViewController(false);
        driver.finishAnimations();
    }
}

TEST_F(DiscussionComposerTest, ADeletionConfirmedOnAnotherComposersPictureKeepsThisOne)
{
    auto composer = std::make_shared<TwitterVC>("0");
    present(composer);
    attach(*composer);
    // Another page's large picture, confirmed there.
    auto other = std::make_shared<ShowPhotoViewController>();
    driver.topScreen()->presentViewController(std::make_shared<platform::NavigationController>(other), false);
    driver.finishAnimations();
    // Button 1 confirms the deletion, just as in the composer's own large view. The composer must
    // only act on the view it opened itself, or it would lose its picture to a deletion meant for
    // another.
    other->clickedButtonAtIndex(*std::make_shared<platform::AlertView>("删除", "", "取消"), 1);
    driver.finishAnimations();
    EXPECT_NE(composer->picture(), nullptr);
}

TEST_F(DiscussionComposerTest, ABackgroundTapPutsTheKeyboardAwayOnEveryComposer)
{
    // The factories cover the four composer classes, with and without pictures, through their
    // common base.
    const std::vector<std::pair<const char*, std::function<std::shared_ptr<DiscussionComposer>()>>> composers = {
        {"post", [] { return std::make_shared<TwitterVC>("0"); }},
        {"talk", [] { return std::make_shared<TalkAddViewController>(); }},
        {"comment", [] { return std::make_shared<AddCommentVC>("7"); }},
        {"talk comment", [] { return std::make_shared<TalkAddCommentVC>("7"); }},
    };
    for (const auto& [name, make] : composers) {
        SCOPED_TRACE(name);
        auto composer = make();
        present(composer);
        ASSERT_TRUE(composer->textView()->isFirstResponder());
        // The text's frame, stretched from its row 15.
        auto frame = composer->TVBackView()->image();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->topCapHeight(), 15);
        EXPECT_EQ(frame->leftCapWidth(), 0);
        // Null for a composer that is not a TwitterVC, and the checks of the emoticon board are
        // then skipped.
        auto withFaces = std::dynamic_pointer_cast<TwitterVC>(composer);
        if (withFaces) {
            // The toggle makes the board the text view's input view in place of the keys. Its icon
            // shows what the next tap will bring, so the keyboard icon stands there while the
            // board is up.
            withFaces->addEmoticon();
            ASSERT_EQ(composer->textView()->inputView(), withFaces->faceBoard());
            EXPECT_EQ(withFaces->key_btn()->currentImage(), platform::Image::named(TwitterVC::kKeyboardIcon));
        }
        ASSERT_TRUE(driver.tapId("composer-background"));
        EXPECT_FALSE(composer->textView()->isFirstResponder());
        if (withFaces) {
            // The board is put away with it, and the toggle offers it again.
            EXPECT_EQ(composer->textView()->inputView(), nullptr);
            EXPECT_EQ(withFaces->key_btn()->currentImage(), platform::Image::named(TwitterVC::kEmoticonIcon));
            withFaces->addEmoticon();
            // The toggle must start again from the keys. Had it remembered the board as still
            // open, this tap would have switched back to the keyboard.
            EXPECT_EQ(composer->textView()->inputView(), withFaces->faceBoard());
        }
        navigation->dismissViewController(false);
        driver.finishAnimations();
    }
}

TEST_F(DiscussionComposerTest, ATouchBetweenTheControlsClosesTheKeyboardOnEveryComposer)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<DiscussionComposer>()> make;
        const char* title; // the post composer sets none
    };
    const std::vector<Case> composers = {
        {"post", [] { return std::make_shared<TwitterVC>("0"); }, ""},
        {"forward", [] { return std::make_shared<TwitterVC>("7"); }, ""},
        {"talk", [] { return std::make_shared<TalkAddViewController>(); }, "写讨论"},
        {"comment", [] { return std::make_shared<AddCommentVC>("7"); }, "发评论"},
        {"talk comment", [] { return std::make_shared<TalkAddCommentVC>("7"); }, "发表评论"},
    };
    for (const Case& c : composers) {
        SCOPED_TRACE(c.name);
        auto composer = c.make();
        present(composer);
        EXPECT_EQ(composer->title(), c.title);
        const platform::Rect frame = composer->TVBackView()->frame();
        // The points to touch are worked out from the frames as laid out, so they move with the
        // layout. On the rim one unit is taken off, because the far edge no longer belongs to the
        // rectangle.
        const platform::Rect counter = composer->textnum()->frame();
        // In the page's own coordinates: beside the text's frame, above it, on
        // its rim, on the counter, and on the blank row between the counter
        // and the picture button, above the keys.
        const std::vector<platform::Point> between = {
            {frame.x() / 2, frame.midY()},
            {frame.midX(), frame.y() / 2},
            {frame.maxX() - 1, frame.maxY() - 1},
            {counter.midX(), counter.midY()},
            {counter.x() - 20, counter.maxY() + 6},
        };
        for (const platform::Point& point : between) {
            SCOPED_TRACE(::testing::Message() << point.x << ", " << point.y);
            // The tap for the point before took the focus away, so it is given back each time.
            // Otherwise the check after the tap would pass without the tap having done anything.
            composer->textView()->becomeFirstResponder();
            driver.finishAnimations();
            ASSERT_TRUE(composer->textView()->isFirstResponder());
            // The points are in the page's coordinates, while tapAt is given the place on the
            // screen. The conversion takes a rectangle, hence the one of size 1 x 1.
            const platform::Rect shown
                = composer->view()->convertRectToView(platform::Rect(point, {1, 1}), nullptr);
            // A point under the keyboard would press a key and never reach the page.
            ASSERT_LT(shown.y(), platform::Keyboard::sharedKeyboard().frame().y());
            driver.tapAt(shown.origin);
            EXPECT_FALSE(composer->textView()->isFirstResponder());
        }
        // The named operation does the same.
        composer->textView()->becomeFirstResponder();
        composer->dismissKeyBoard();
        EXPECT_FALSE(composer->textView()->isFirstResponder());
        navigation->dismissViewController(false);
        driver.finishAnimations();
    }
}

namespace {

// What a draft test needs to know of one kind of composer. The draft key is the kind and the id of
// the post it belongs to, as in "comment:7", and the command is the one whose reply ends the
// sending.
struct ComposerCase {
    const char* name;
    std::function<std::shared_ptr<DiscussionComposer>()> make;
    const char* draftKey;
    const char* command;
};

// Answers an alert or toast a sent composer leaves, and closes it.
void closeComposer(UiDriver& driver, platform::ViewController& navigation)
{
    if (driver.topAlert())
        driver.answerAlert("确定");
    // Done whether or not the answer above has already closed the composer, so that the next round
    // starts from the plain screen.
    navigation.dismissViewController(false);
    driver.finishAnimations();
}

TEST_F(DiscussionComposerTest, TextTypedWhileACommentGoesOutStaysTheDraft)
{
    // The comment composers leave the field open while the comment goes out.
    const std::vector<ComposerCase> cases = {
        {"comment", [] { return std::make_shared<AddCommentVC>("7"); }, "comment:7", "adddiscusscomment"},
        {"talk comment", [] { return std::make_shared<TalkAddCommentVC>("7"); }, "talkcomment:7",
            "adddiscusscomment"},
    };
    terminal.on("adddiscusscomment", Json{{"result", 1}, {"desc", "发送成功"}});
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto composer = entry.make();
        present(composer);
        type(*composer, "第一句");
        // The reply is only handled in settle(), so the text typed next arrives while the comment
        // is still on its way.
        composer->send();
        type(*composer, "第一句，还有第二句");
        settle();
        // The reply may clear the draft only if the text is still the one that was sent. Here it
        // has grown since, so all of it stays, including the first sentence that already went out.
        EXPECT_EQ(DiscussionComposer::draftFor(entry.draftKey), "第一句，还有第二句")
            << "what was typed while the comment went out is lost when the page is left";
        closeComposer(driver, *navigation);
    }
}

TEST_F(DiscussionComposerTest, AReplyLandingAfterAnotherUserSignedInLeavesThatUsersDraft)
{
    // Both users write to the same post, so their drafts have the same key and differ only by the
    // login name.
    const std::vector<ComposerCase> cases = {
        {"post", [] { return std::make_shared<TwitterVC>("7"); }, "post:7", "adddiscuss"},
        {"talk", [] { return std::make_shared<TalkAddViewController>(); }, "talk:0", "adddiscuss"},
        {"comment", [] { return std::make_shared<AddCommentVC>("7"); }, "comment:7", "adddiscusscomment"},
        {"talk comment", [] { return std::make_shared<TalkAddCommentVC>("7"); }, "talkcomment:7",
            "adddiscusscomment"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        terminal.on(entry.command, Json{{"result", 1}, {"desc", "发送成功"}});
        platform::UserDefaults::standard().setString("login_name", "parent01");
        auto composer = entry.make();
        present(composer);
        type(*composer, "甲的话");
        // Sent by the first user. The reply stays unhandled until settle(), when the second user
        // is already signed in.
        composer->send();

        platform::UserDefaults::standard().setString("login_name", "parent02");
        auto other = entry.make();
        // Loads the view, and with it the text field, without presenting the page, so the first
        // composer stays on screen while its reply is due.
        other->view();
        // This composer is never presented or left, so its draft has to be kept by the change of
        // the text alone.
        type(*other, "乙的草稿");
        settle();
        // Read under the second user's name. The late reply must clear the draft of the user who
        // sent, not of the one signed in when it lands.
        EXPECT_EQ(DiscussionComposer::draftFor(entry.draftKey), "乙的草稿");
        closeComposer(driver, *navigation);
    }
}

} // namespace
