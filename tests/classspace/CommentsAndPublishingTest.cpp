// An item's comments page and mood publishing against the fake community
// platform.
#include "ClassSpaceFixture.h"

#include "classspace/ClassDiscussionCell.h"
#include "classspace/ClassDiscussionViewController.h"
#include "classspace/CommentCollectionViewCell.h"
#include "classspace/CommentListViewController.h"
#include "classspace/CommentRows.h"
#include "classspace/FeedInput.h"
#include "classspace/TalkPublishViewController.h"
#include "clients/community/FDModel.h"
#include "support/TypedLines.h"
#include "widgets/EmojiManager.h"
#include "widgets/GlintTextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextMeasure.h"

#include <cmath>

using namespace hs;
using namespace classspacetest;

namespace {

// Checks the comments page, the cells that draw feed items and comments, and the page that
// publishes a mood. The page fixtures push their page over a blank screen, keep a hold on it and
// count the calls of the block an opener would hand it. Tests steer a page by replacing the
// platform's reply between one send and the next, then compare what was sent, what is shown and
// what the shared record holds. The cell tests need no open page: they measure a text, configure a
// cell and hold the two against each other.
class CommentsPageTest : public ClassSpaceTest {
protected:
    // The comments' reply has to be set before this is called, since the first load is over when
    // it returns. show() comes first because it puts up the blank screen that the page is pushed
    // over.
    std::shared_ptr<CommentListViewController> openComments(const Json& item)
    {
        entity = std::make_shared<FDModel>(*FDModel::fromDict(item));
        page = std::make_shared<CommentListViewController>();
        page->setEntity(entity);
        page->setUpdateblock([this] { ++updates; });
        show(std::make_shared<platform::ViewController>());
        navigation->pushViewController(page, false);
        ui().finishAnimations();
        settle();
        return page;
    }
    // Waits for loading and sending both, so that after an accepted comment the list read again is
    // covered too. A timeout is recorded as a failure and the test goes on.
    void settle()
    {
        EXPECT_TRUE(until([&] { return !page->loading() && !page->isSending(); }));
        ui().runPending();
    }
    // Goes the person's way: the tap gives the box the keyboard, and the typed text is added to
    // what the box already holds. A failed tap leaves this helper but not the calling test, as
    // ASSERT returns only from the function it stands in.
    void send(const std::string& text)
    {
        UiDriver driver = ui();
        ASSERT_TRUE(driver.tap(*page->inputView()->textView));
        platform::Keyboard::sharedKeyboard().type(text);
        ASSERT_TRUE(driver.tap(*page->inputView()->sendButton));
        settle();
    }
    // Asks the page for row 0, the item's own row, and reads the cell it answers with, so the
    // label is as the page would fill it now and not as an earlier drawing left it.
    std::string countShown()
    {
        auto cell = std::dynamic_pointer_cast<ClassDiscussionCell>(
            page->cellForRowAtIndexPath(*page->tableView(), platform::IndexPath::forRow(0, 0)));
        return cell->pingLunLabel()->text();
    }

    // The same object the page was given, not a copy: a count the page raises can be read here.
    std::shared_ptr<FDModel> entity;
    std::shared_ptr<CommentListViewController> page;
    // Rises when a mood comment is accepted; refused comments and photo comments leave it alone.
    int updates = 0;
};

// The comments made here share the id 1 and the author, so tests tell them apart by text and by
// row.
Json moodComment(const std::string& text)
{
    return {{"comment_id", 1}, {"text", text}, {"time", "2026-09-12 11:00:00"},
        {"user", {{"id", 2001}, {"profile_url", ""}, {"name", "王老师"}}}};
}

// Every comment row, and the item's row above them, draws its text whole
// within itself at the longest the service takes (140 characters): each text
// view as high as it draws its lines, each row as high as its text view.
TEST_F(CommentsPageTest, EveryRowDrawsItsLongestTextWithinItself)
{
    // These break lines in different ways: Chinese without spaces, words with spaces, faces alone,
    // faces among characters, and line breaks. The lengths are the nearest whole repeats: the
    // five-unit face code fits 28 times for exactly 140 units, the eight-character phrase 17 times
    // for 136, and the last text makes 70 lines.
    const std::vector<std::string> texts = {atLongest("孩子们玩得真开心", 140), atLongest("kites fly ", 140),
        atLongest("(#微笑)", 140), atLongest("好(#大笑)", 140), atLongest("一\n", 140)};
    Json comments = Json::array();
    for (const auto& text : texts)
        comments.push_back(moodComment(text));
    community.on("api/mood.getcomments", comments);
    openComments(feedItem("1", atLongest("班级动态今天", 140)));
    auto& table = *page->tableView();
    // One row more than there are comments, because row 0 is the item itself.
    ASSERT_EQ(table.numberOfRowsInSection(0), static_cast<int>(texts.size()) + 1);
    for (int row = 0; row <= static_cast<int>(texts.size()); ++row) {
        SCOPED_TRACE(row);
        const auto path = platform::IndexPath::forRow(row, 0);
        // The row is brought to the top and laid out before its cell is read, so the frames
        // measured belong to this row's text.
        table.scrollToRowAtIndexPath(path, platform::TableViewScrollPosition::Top, false);
        ui().layout();
        auto cell = table.cellForRowAtIndexPath(path);
        ASSERT_TRUE(cell);
        // The item's text has a bar beneath it, so its limit is the bar's upper edge and not the
        // row's end.
        if (auto item = std::dynamic_pointer_cast<ClassDiscussionCell>(cell)) {
            EXPECT_TRUE(drawnWithin(*item->contentLabel(), *item->contentView(), item->bottomView()->frame().y()));
            continue;
        }
        auto* text = dynamic_cast<GlintTextView*>(cell->contentView()->viewWithTag(CommentRows::kTextTag));
        ASSERT_TRUE(text);
        // The limit is the height the table holds for the row, which ties the height reckoned in
        // advance to the lines really drawn.
        EXPECT_TRUE(drawnWithin(*text, *cell->contentView(), table.rectForRowAtIndexPath(path).height()));
    }
    table.scrollToRowAtIndexPath(platform::IndexPath::forRow(1, 0), platform::TableViewScrollPosition::Top, false);
    ui().layout();
    saveScreenshot("classspace-longest-comments.png");
}

// An item of a comment strip is as high as its text view draws the comment.
TEST(CommentCellTest, AnItemIsAsHighAsItsTextDrawnAtTheLongest)
{
    // The codes here are in square brackets, unlike the "(#...)" codes of the mood comments;
    // "[微笑]好" is five units and fits 28 times.
    for (const std::string& text : {atLongest("孩子们玩得真开心", 140), atLongest("kites fly ", 140),
             atLongest("[微笑]好", 140), atLongest("一\n", 140)}) {
        SCOPED_TRACE(text);
        const auto comment = *CommentFDModel::fromDict(Json{{"comment_id", "1"}, {"time", "2026-09-12 11:00:00"},
            {"text", text}, {"user", {{"id", "2001"}, {"nickname", "王老师"}, {"profile_url", ""}}}});
        // The cell gets its frame from the measure alone, so a measure that is too small shows up
        // as text reaching past the item.
        const platform::Size size = CommentCollectionViewCell::itemSize(comment);
        auto cell = std::make_shared<CommentCollectionViewCell>(platform::Rect(platform::Point{}, size));
        cell->configure(comment);
        cell->layoutIfNeeded();
        EXPECT_TRUE(drawnWithin(*cell->content(), *cell, size.height));
    }
}

TEST_F(CommentsPageTest, AMoodCommentRaisesTheItemsCountAndTellsTheFeeds)
{
    community.on("api/mood.getcomments", Json::array({moodComment("孩子们玩得真开心(#微笑)")}));
    std::vector<std::string> heard;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        CommentListViewController::kGetData, [&](const platform::Notification&) { heard.push_back("getData"); });
    openComments(feedItem("1", "放风筝"));
    // An item without a picture is a mood, whose comments are asked for by "id"; a photo item's go
    // by "photo_id".
    EXPECT_EQ(community.lastCall().field("id"), "1");
    // The face is drawn as its picture, not written as its code.
    EXPECT_TRUE(ui().showsContaining("孩子们玩得真开心"));
    EXPECT_FALSE(ui().showsContaining("(#微笑)"));
    EXPECT_EQ(countShown(), "1") << "the comments listed, not the server's 2";
    // A code is measured as three dots, whatever its name: two codes are as high as six dots.
    EXPECT_EQ(CommentListViewController::commentRowHeight("(#微笑)(#大笑)"),
        CommentListViewController::commentRowHeight("......"));

    // A refusal without a reason gets the page's own words. With a "desc", as in the next reply,
    // the platform's words are shown instead. Both times the text stays in the box and the
    // record's count stays 2.
    community.on("api/mood.addComment", Json{{"result", 0}});
    send("赞");
    EXPECT_TRUE(ui().showsOverlayText("发送失败"));
    EXPECT_EQ(page->inputView()->textView->text(), "赞") << "kept for another try";
    EXPECT_EQ(entity->comments.count, 2);
    community.on("api/mood.addComment", Json{{"result", 0}, {"desc", "无权查看该说说"}});
    ui().advance(1.5);
    ASSERT_TRUE(ui().tap(*page->inputView()->sendButton));
    settle();
    EXPECT_TRUE(ui().showsOverlayText("无权查看该说说")) << "the platform's reason";
    EXPECT_EQ(page->inputView()->textView->text(), "赞");

    // Both replies are in place before the tap, since an accepted comment makes the page read the
    // list again.
    community.on("api/mood.addComment", Json{{"result", 1}});
    community.on("api/mood.getcomments", Json::array({moodComment("孩子们玩得真开心"), moodComment("赞")}));
    ui().advance(1.5);
    ASSERT_TRUE(ui().tap(*page->inputView()->sendButton));
    settle();
    const auto sent = community.calls("api/mood.addComment").back();
    EXPECT_TRUE(sent.ok()) << sent.describeProblems();
    EXPECT_EQ(sent.field("id"), "1");
    // This is the id of the item's author; the signed-in user is 3001.
    EXPECT_EQ(sent.field("uid"), "2001");
    EXPECT_EQ(sent.field("content"), "赞");
    EXPECT_EQ(page->inputView()->textView->text(), "");
    // The record goes from the server's 2 to 3. It is raised by one, not set to the number of
    // comments listed, which is 2 by now.
    EXPECT_EQ(entity->comments.count, 3) << "the feed's record too";
    // "changecaoData" raises the count of its own item only.
    auto& center = platform::NotificationCenter::defaultCenter();
    // The copy has the same ids and texts but is another object, so the match is by identity:
    // posting the copy leaves 3, posting the record itself makes 4.
    center.post(CommentListViewController::kChangeCount, std::make_shared<FDModel>(*entity));
    EXPECT_EQ(entity->comments.count, 3) << "another item's comment";
    center.post(CommentListViewController::kChangeCount, entity);
    EXPECT_EQ(entity->comments.count, 4);
    // Three sends were made and one was accepted, so the opener's block ran once and the feeds
    // were told once.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"getData"}));
    ASSERT_TRUE(until([&] { return page->arrayList() && page->arrayList()->size() == 2; }));
    // The label follows the list of two, although the record's count stands at 4 after the posted
    // change.
    EXPECT_EQ(countShown(), "2");
}

// After six comments the seventh, the person's own, lies below the fold: the
// list ends on it once the service took it.
TEST_F(CommentsPageTest, ASentCommentIsShownAtTheEndOfAListLongerThanThePage)
{
    Json comments = Json::array();
    for (int i = 1; i <= 6; ++i)
        comments.push_back(moodComment("第" + std::to_string(i) + "条评论：孩子们今天在操场上放风筝，玩得真开心"));
    community.on("api/mood.getcomments", comments);
    openComments(feedItem("1", "放风筝"));
    auto& table = *page->tableView();
    // Row 0 is the item and rows 1 to 6 are the old comments, so the new one is row 7. That row
    // does not exist until the list has been read again.
    const auto newest = platform::IndexPath::forRow(7, 0);
    // A row counts as visible if it lies wholly between the scroll offset and the table's foot
    // less its bottom inset, with half a point allowed for rounding. Running animations are
    // finished first, as the offset may still be moving.
    auto visible = [&] {
        ui().finishAnimations();
        ui().layout();
        const platform::Rect row = table.rectForRowAtIndexPath(newest);
        const double top = table.contentOffset().y;
        return row.y() >= top && row.maxY() <= top + table.bounds().height() - table.contentInset().bottom + 0.5;
    };
    // The page has loaded its six comments by now; the replies are changed so that the read after
    // the send brings seven.
    community.on("api/mood.addComment", Json{{"result", 1}});
    comments.push_back(moodComment("这是我的新评论"));
    community.on("api/mood.getcomments", comments);
    send("这是我的新评论");
    ASSERT_EQ(table.numberOfRowsInSection(0), 8);
    EXPECT_TRUE(visible()) << "the newest comment is on the page";
    // Its text is above the bar, not under it.
    auto cell = table.cellForRowAtIndexPath(newest);
    ASSERT_TRUE(cell);
    auto* text = cell->contentView()->viewWithTag(CommentRows::kTextTag);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->displayText(), "这是我的新评论");
    // Text and bar sit in different branches of the view tree, so both are converted into one
    // common space before their edges are compared.
    const platform::Rect onScreen = text->convertRectToView(text->bounds(), nullptr);
    const platform::Rect bar = page->inputView()->convertRectToView(page->inputView()->bounds(), nullptr);
    EXPECT_LE(onScreen.maxY(), bar.y() + 0.5);
    saveScreenshot("classspace-comments-newest.png");
}

TEST_F(CommentsPageTest, APhotoItemsCommentsAreItsPicturesAndNothingIsPosted)
{
    Json comment = {{"comment_id", 3}, {"time", "2026-09-11 08:30:00"}, {"text", "照片拍得真好"}, {"source", "手机"},
        {"user", Json::parse(R"({"type":3,"id":"3002","profile_url":"","sex":"男","clazz":[],"province_add":"",
            "login_name":"parent02","name":"张小红家长","remote_id":"3002","nickname":"张小红家长","tel":"","dn":""})")}};
    community.on("api/photo.getComments", Json::array({comment}));
    community.on("api/photo.addComment", Json{{"result", 1}});
    openComments(feedItem("7", "接力赛", "http://127.0.0.1:9/p/7.jpg"));
    EXPECT_EQ(community.lastCall().field("photo_id"), "7");
    EXPECT_TRUE(ui().showing("张小红家长"));

    // Two six-per-em spaces and a plain one. The blank check lets the text pass because of the
    // six-per-em spaces, which are then taken out, so a single plain space is sent.
    send("\u2006\u2006 ");
    // The bar grows upward with its lines, within bounds, and back when they go.
    ui().advance(1.5);
    ASSERT_TRUE(ui().tap(*page->inputView()->textView));
    // Without the keyboard's shift: bounds and centre.
    auto place = [&] {
        // Gives the bar's height and its foot, the centre plus half the height. Growing upward
        // means that the first number rises while the second stays the same.
        const auto& bar = *page->inputView();
        return std::make_pair(bar.bounds().height(), bar.center().y + bar.bounds().height() / 2);
    };
    const auto rest = place();
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    // Eight lines with a return after each are more than the bar has room for, so the limit on its
    // height is tested and not just its growth.
    for (int line = 0; line < 8; ++line) {
        keyboard.type("第" + std::to_string(line) + "行");
        keyboard.pressReturn();
    }
    ui().finishAnimations();
    const auto grown = place();
    EXPECT_GT(grown.first, rest.first);
    EXPECT_LE(grown.first, rest.first + FeedInput::kTallestText - FeedInput::kTextHeightAtRest);
    EXPECT_EQ(grown.second, rest.second) << "it grows upward";
    page->inputView()->textView->setText("");
    keyboard.type("短");
    ui().finishAnimations();
    // Height and foot must both be exactly the resting ones, so that nothing is left over from the
    // growth.
    EXPECT_EQ(place(), rest);
    page->inputView()->textView->setText(""); // the person deletes it
    page->inputView()->textView->resignFirstResponder();
    ui().finishAnimations();

    // One call in all: the lines typed to make the bar grow were never sent.
    const auto sent = community.calls("api/photo.addComment");
    ASSERT_EQ(sent.size(), 1u) << "six-per-em spaces are no blanks";
    EXPECT_EQ(sent[0].field("content"), " ");
    // A photo comment was accepted, yet the opener's block did not run and the record keeps the
    // server's 2, unlike after a mood comment.
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(entity->comments.count, 2);
    ui().advance(1.5);
    // A space and a tab are blanks both, so the page refuses them itself and the number of calls
    // stays at one.
    send(" \t");
    EXPECT_TRUE(ui().showsOverlayText("评论不能为空"));
    EXPECT_EQ(community.calls("api/photo.addComment").size(), 1u);
}

TEST(CommentCellTest, TheStripAndItemMeasuresAndAReusedAvatar)
{
    auto comment = [](const std::string& text, const std::string& avatar = "") {
        return *CommentFDModel::fromDict(Json{{"comment_id", "1"}, {"time", "2026-09-12 11:00:00"}, {"text", text},
            {"user", {{"id", "2001"}, {"nickname", "王老师"}, {"profile_url", avatar}}}});
    };
    // The height of one line in the strip's font and width, measured here so that the sums below
    // don't depend on the font's exact figures.
    const double line = platform::TextMeasure::measure("赞", platform::Font("HelveticaNeue", 12), 140).height;
    EXPECT_EQ(CommentCollectionViewCell::calculationCellSize({}), (platform::Size{140, 0}));
    // Each comment takes 36 points besides its text, and its text height is rounded up on its own:
    // two one-line comments make 72 plus twice the rounded line.
    EXPECT_EQ(CommentCollectionViewCell::calculationCellSize({comment("赞"), comment("好")}),
        (platform::Size{140, 72 + 2 * std::ceil(line)}));
    // Codes count as "..." in the strip; an item is measured 250 wide on its raw text.
    EXPECT_EQ(CommentCollectionViewCell::calculationCellSize({comment("(#微笑)(#微笑)(#微笑)")}),
        CommentCollectionViewCell::calculationCellSize({comment(".........")}));
    EXPECT_EQ(CommentCollectionViewCell::itemSize(comment("赞")).width, 250);
    // An item's strip: 250 wide, as high as the strip of its listed comments (not its count).
    Json item = feedItem("7", "动态");
    // The count says 9 but two comments are listed, so a strip sized by the count would come out
    // far too high.
    item["comments"] = {{"count", 9}, {"comment", Json::array()}};
    for (const char* text : {"赞", "(#微笑)(#微笑)(#微笑)"})
        item["comments"]["comment"].push_back({{"comment_id", "1"}, {"time", "2026-09-12 11:00:00"},
            {"text", text}, {"user", {{"id", "2001"}, {"nickname", "王老师"}, {"profile_url", ""}}}});
    // The height is the 140-wide strip measure, with the three codes of the second comment
    // standing for nine dots; only the width is replaced by 250.
    EXPECT_EQ(CommentCollectionViewCell::calculationCollectionViewSize(*FDModel::fromDict(item)),
        (platform::Size{250, CommentCollectionViewCell::calculationCellSize({comment("赞"), comment(".........")}).height}));

    auto cell = std::make_shared<CommentCollectionViewCell>(platform::Rect(0, 0, 250, 90));
    cell->configure(comment("赞(#微笑)", "http://127.0.0.1:9/a.png"));
    EXPECT_EQ(cell->owner()->text(), "王老师");
    EXPECT_EQ(cell->content()->text(), "赞(#微笑)");
    cell->configure(comment("好", "http://127.0.0.1:9/b.png"));
    EXPECT_EQ(platform::RemoteImage::url(*cell->icon()), "http://127.0.0.1:9/a.png");
}

TEST(CommentCellTest, TheClassFeedAnswersAnItemsCommentStripWithItsCommentsInCellsDequeuedAsCell)
{
    Json item = feedItem("7", "动态");
    item["comments"] = {{"count", 9}, {"comment", Json::array()}};
    for (const auto& [name, text] : {std::pair{"王老师", "赞"}, {"李妈妈", "拍得真好(#微笑)"}})
        item["comments"]["comment"].push_back({{"comment_id", "1"}, {"time", "2026-09-12 11:00:00"},
            {"text", text}, {"user", {{"id", "2001"}, {"nickname", name}, {"profile_url", ""}}}});
    const auto model = std::make_shared<const FDModel>(*FDModel::fromDict(item));
    auto feed = std::make_shared<ClassDiscussionViewController>();
    // The feed makes the strip, names itself as its data source and has to know later which item
    // the strip belongs to, as the questions below pass nothing but the strip and an index path.
    auto strip = feed->commentStrip(model, platform::Point(68, 150));
    EXPECT_EQ(strip->frame(),
        platform::Rect(
            68, 150, 250, CommentCollectionViewCell::calculationCollectionViewSize(*model).height));
    EXPECT_EQ(strip->dataSource(), feed);
    strip->reloadData();
    EXPECT_EQ(strip->numberOfSections(), 1);
    ASSERT_EQ(strip->numberOfItemsInSection(0), 2) << "the listed comments, not the count";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto path = platform::IndexPath::forRow(i, 0);
        // The feed is asked directly, as the collection would ask it, so its own answer is tested
        // and not what happens to be on screen.
        auto cell = std::dynamic_pointer_cast<CommentCollectionViewCell>(
            feed->cellForItemAtIndexPath(*strip, path));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "cell");
        EXPECT_EQ(cell->owner()->text(), model->comments.comment[static_cast<size_t>(i)].user.nickname);
        EXPECT_EQ(cell->content()->text(), model->comments.comment[static_cast<size_t>(i)].text);
        EXPECT_EQ(cell->time()->text(), "2026-09-12 11:00:00");
        // Sizes come through the strip's delegate and must be the cell's own measure; otherwise a
        // text could be cut off in its item.
        EXPECT_EQ(strip->delegate()->sizeForItemAtIndexPath(*strip, path),
            CommentCollectionViewCell::itemSize(model->comments.comment[static_cast<size_t>(i)]));
    }
    // Any other collection is no strip: nothing to answer.
    platform::CollectionView other;
    EXPECT_EQ(feed->numberOfItemsInSection(other, 0), 0);
}

TEST(CommentCellTest, AFeedRowsTextShowsNamesAndTopicsAsLinksButNotEmotionCodesOrAddressParts)
{
    // One title with a name, a topic, two face codes and an address that holds both a "#" and an
    // "@", so the kinds of links compete for the same characters.
    Json item = feedItem("7", "@王老师 今天的#运动会#真精彩(#微笑)(#大笑) 照片在 http://a.cn/p#x@y");
    ClassDiscussionCell cell;
    cell.configCellWithModel(*FDModel::fromDict(item), platform::IndexPath::forRow(0, 0));
    auto& text = *cell.contentLabel();
    text.layoutIfNeeded();
    std::vector<std::string> links;
    // Faces are runs of the rich text as well, but they are pictures and not links, so they are
    // left out of the comparison.
    for (const auto& run : text.richTextRunsArray())
        if (run->type() != GlintTextBaseRun::Emoji)
            links.push_back(run->originalText());
    // The address comes first although it stands last in the text: the runs are not in reading
    // order. The "#x@y" at its end makes no link of its own.
    EXPECT_EQ(links, (std::vector<std::string>{"http://a.cn/p#x@y", "@王老师", "#运动会#"}));
    // A chat text keeps its "@" and "#" plain.
    GlintTextView plain(platform::Rect(0, 0, 242, 60));
    plain.setText("@王老师 #运动会#");
    plain.layoutIfNeeded();
    EXPECT_TRUE(plain.richTextRunsArray().empty());
}

class PublishTest : public ClassSpaceTest {
protected:
    // Without a class id the mood is sent with an empty "clazz_id". The blank screen beneath gives
    // the page something to close back to.
    std::shared_ptr<TalkPublishViewController> openPublish(std::optional<std::string> classId)
    {
        page = std::make_shared<TalkPublishViewController>();
        page->setClass_id(std::move(classId));
        page->setUploadBlock([this] { ++uploads; });
        show(std::make_shared<platform::ViewController>());
        navigation->pushViewController(page, false);
        ui().finishAnimations();
        return page;
    }

    std::shared_ptr<TalkPublishViewController> page;
    // Counts the runs of the block given to setUploadBlock, which is due when the page closes
    // after a success and not when the reply arrives.
    int uploads = 0;
};

TEST_F(PublishTest, EmotionCodesCountOneAndLongTextsAreCutWithAToast)
{
    const auto& emoji = EmojiManager::sharedInstance().emojiTable();
    ASSERT_FALSE(emoji.empty());
    // Takes whichever code the table lists first, so the test does not hang on one particular
    // face.
    const std::string code = emoji.begin()->first;
    auto repeat = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    struct Case {
        std::string text;
        size_t count;
    };
    // The second text is 60 letters and ten codes, hence 70. A code that is never closed counts
    // unit by unit, five here, and a character outside the basic plane counts as its two UTF-16
    // units.
    const Case cases[] = {
        {repeat("字", 140), 140},
        {repeat("a", 60) + repeat("(#微笑)", 5) + repeat(code, 5), 70},
        {"(#未闭合", 5},
        {"😀", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TalkPublishViewController::countOf(c.text, emoji), c.count) << c.text;
    // A cut never splits a code or a character.
    EXPECT_EQ(TalkPublishViewController::cut(repeat("a", 139) + "(#微笑)", emoji, 139), repeat("a", 139));
    // 139 letters and a two-unit character make 141. The character is dropped whole, leaving 139
    // and not 140 with half a surrogate pair at the end.
    EXPECT_EQ(TalkPublishViewController::cut(repeat("a", 139) + "😀", emoji, 140), repeat("a", 139));

    openPublish("101");
    UiDriver driver = ui();
    ASSERT_TRUE(driver.tap(*page->textView()));
    platform::Keyboard::sharedKeyboard().type(repeat("好", 100));
    EXPECT_EQ(page->counter()->text(), "您还可以输入40字");
    // Only 40 units are left after the 100 typed, so 40 of the 60 pasted characters are kept and
    // the rest is cut.
    platform::Keyboard::sharedKeyboard().paste(repeat("多", 60));
    EXPECT_EQ(page->textView()->text(), repeat("好", 100) + repeat("多", 40));
    EXPECT_EQ(page->counter()->text(), "您还可以输入0字");
    // Said above the keys, where the person typing sees it.
    EXPECT_TRUE(driver.showsOverlayText("字数不得超过140字"));
    saveScreenshot("classspace-mood-too-long-keys-up.png");

    // In the middle of the full text a key is refused where it is typed: the
    // text's end stays, and so does the caret.
    const std::string full = page->textView()->text();
    // With the caret at 50, cutting the text at its end would let the "Z" in and push out the last
    // character. The text must come out unchanged instead.
    page->textView()->setSelectedRange({50, 0});
    platform::Keyboard::sharedKeyboard().type("Z");
    EXPECT_EQ(page->textView()->text(), full);
    EXPECT_EQ(page->textView()->selectedRange().location, 50u);
}

TEST_F(PublishTest, APublishKeepsTheTextUntilItIsTakenThenRunsTheOpenersActionAndCloses)
{
    openPublish(std::nullopt);
    UiDriver driver = ui();
    // Nothing has been typed, so the page answers by itself and no call reaches the platform.
    ASSERT_TRUE(driver.tapId("publish"));
    EXPECT_TRUE(driver.showsOverlayText("内容不能为空"));
    EXPECT_TRUE(community.calls().empty());

    // A connection closed without a reply is a network failure, which has its own words, apart
    // from those for a refusal.
    community.on("api/mood.add", [](const testsupport::CommunityCall&) { return testsupport::LoopbackReply::closeConnection(); });
    driver.advance(1.5);
    ASSERT_TRUE(driver.tap(*page->textView()));
    // The comments page refuses a space and a tab; a mood of two spaces does go out to the
    // platform.
    platform::Keyboard::sharedKeyboard().type("  ");
    ASSERT_TRUE(driver.tapId("publish"));
    ASSERT_TRUE(until([&] { return !page->isSending(); }));
    driver.runPending();
    EXPECT_EQ(community.lastCall().field("content"), "  ") << "blanks are a mood here";
    EXPECT_EQ(community.lastCall().field("clazz_id"), "");
    EXPECT_TRUE(driver.showsOverlayText("发布失败,请检查网络"));
    EXPECT_EQ(page->textView()->text(), "  ");

    community.on("api/mood.add", Json{{"result", 1}});
    driver.advance(1.5);
    // The second try uses the bar's button where the first used "publish". It sends the text the
    // failed try left in the box.
    ASSERT_TRUE(driver.tap(*page->bar()->sendButton));
    ASSERT_TRUE(until([&] { return !page->isSending(); }));
    driver.runPending();
    EXPECT_TRUE(driver.showsOverlayText("发布成功"));
    // The reply is in but the page is still showing its success toast. The block runs once the
    // clock has moved on 1.5 seconds and the closing animation has ended.
    EXPECT_EQ(uploads, 0);
    driver.advance(1.5);
    driver.finishAnimations();
    EXPECT_EQ(uploads, 1);
    EXPECT_NE(driver.topScreen(), page);
}

TEST_F(PublishTest, ARefusedMoodShowsTheServicesWordsAndKeepsTheScreenAndText)
{
    openPublish(std::string("101"));
    UiDriver driver = ui();
    ASSERT_TRUE(driver.tap(*page->textView()));
    platform::Keyboard::sharedKeyboard().type("不是我的班");
    // The text is typed once and serves both rounds, so the second round also proves that the
    // first refusal left it in place.
    for (const Json& refusal : {Json{{"result", 0}, {"desc", "无权发表到该班级"}}, Json{{"result", 0}}}) {
        community.on("api/mood.add", refusal);
        driver.advance(1.5);
        ASSERT_TRUE(driver.tapId("publish"));
        ASSERT_TRUE(until([&] { return !page->isSending(); }));
        driver.runPending();
        const std::string said = refusal.contains("desc") ? "无权发表到该班级" : "发布失败";
        EXPECT_TRUE(driver.showsOverlayText(said)) << refusal.dump();
        EXPECT_FALSE(driver.showsOverlayText("发布成功")) << refusal.dump();
        if (refusal.contains("desc"))
            saveScreenshot("classspace-publish-refused.png");
        // After a success this much time closes the page; after a refusal the page must still be
        // on top with its text.
        driver.advance(1.5);
        driver.finishAnimations();
        EXPECT_EQ(driver.topScreen(), page) << refusal.dump();
        EXPECT_EQ(uploads, 0);
        EXPECT_EQ(page->textView()->text(), "不是我的班");
    }
}

} // namespace

// A text of a megabyte reaches the layout only as far as the row shows it: the
// lines within the text's height limit, in the measure and in the text view.
TEST(CommentCellTest, AVeryLongTextIsLaidOutOnlyAsFarAsTheRowShowsIt)
{
    std::string title;
    // size() counts bytes, and each of these characters takes three in UTF-8, so the title holds
    // roughly 350,000 characters.
    while (title.size() < 1024 * 1024)
        title += "班级动态";
    ClassDiscussionCell cell;
    const auto model = FDModel::fromDict(feedItem("7", title));
    const double height = ClassDiscussionCell::getContentHeight(title);
    EXPECT_LE(height, ClassDiscussionCell::kTextHeightLimit + 1);
    // The lower bound matters as much as the upper one: the height must come close to the limit,
    // so a measure that gave up early would fail.
    EXPECT_GT(height, ClassDiscussionCell::kTextHeightLimit - 40);
    cell.configCellWithModel(*model, platform::IndexPath::forRow(0, 0));
    auto& text = *cell.contentLabel();
    text.layoutIfNeeded();
    const auto& lines = text.lines();
    ASSERT_FALSE(lines.empty());
    const platform::Rect shown = text.bounds();
    // Every line laid out starts within the view; the text goes on past the last.
    EXPECT_LT(lines.back().origin.y - platform::TextLayout::ascender(text.font()), shown.maxY());
    // The end of the last line tells how much text was laid out: fewer than 6,000 units of some
    // 350,000.
    const std::size_t laidOut = lines.back().range.location + lines.back().range.length;
    EXPECT_LT(laidOut, 6000u);

    const auto comment = *CommentFDModel::fromDict(Json{{"comment_id", "1"}, {"time", "2026-09-12 11:00:00"},
        {"text", title}, {"user", {{"id", "2001"}, {"nickname", "王老师"}, {"profile_url", ""}}}});
    // Takes off the 36 points an item has besides its text, leaving the text's height to compare
    // with the cell's own limit.
    const double item = CommentCollectionViewCell::itemSize(comment).height - 36;
    EXPECT_LE(item, CommentCollectionViewCell::kTextHeightLimit);
    EXPECT_GT(item, CommentCollectionViewCell::kTextHeightLimit - 40);
}

TEST_F(PublishTest, TheLineBeingTypedStaysAboveTheBarOnTheKeys)
{
    openPublish("101");
    UiDriver driver = ui();
    auto& box = *page->textView();
    ASSERT_TRUE(driver.tap(box));
    ASSERT_TRUE(platform::Keyboard::sharedKeyboard().isVisible());
    // The emoji bar rides on the keys, in front of the box's foot.
    auto face = driver.findById("faceButton");
    // The bar is reached through its face button, as that button's parent view.
    ASSERT_TRUE(face && face->superview());
    platform::View* bar = face->superview();
    // Types 16 lines into the box. The bar's upper edge is handed over as a function, so it can be
    // worked out afresh at each check and follows the bar should it move.
    typeLinesKeepingTheCaretInSight(
        driver.window(), box, 16, [&] { return bar->convertRectToView(bar->bounds(), nullptr).y(); });
}
