// The mood feed's pages: its load-more row stays after each further page, and
// a page that brings no mood, the first one too, says "没有数据" and keeps the
// moods shown.
#include "ClassSpaceFixture.h"

#include "classspace/CommentListViewController.h"
#include "classspace/TalkTableViewController.h"

#include "platform/foundation/NotificationCenter.h"

#include "platform/ui/NavigationController.h"

using namespace hs;
using namespace classspacetest;

namespace {

// Plays the paging of the mood feed against a community server whose reply depends on the page
// asked for. The tests set `feed`, show it and wait for the first 20 moods, then use tapLoadMore
// to ask for further pages. Checks compare the moods held with the table's rows, which are one
// more because of the load-more row.
class MoodFeedPagesTest : public ClassSpaceTest {
protected:
    // Asks the feed as the table's data source, so rows out of sight count too: 20 moods give 21
    // rows.
    int rows() { return feed->numberOfRowsInSection(*feed->tableView(), 0); }

    // Taps the load-more row as a person would, and waits for its page.
    void tapLoadMore()
    {
        // The load-more row is the last one, index 20 of 21 rows. It has to be scrolled into view
        // and laid out before its text can be tapped.
        feed->tableView()->scrollToRowAtIndexPath(
            platform::IndexPath::forRow(rows() - 1, 0), platform::TableViewScrollPosition::Bottom, false);
        ui().layout();
        ASSERT_TRUE(ui().tap("点击加载更多"));
        ASSERT_TRUE(until([&] { return !feed->isLoading(); }));
        ui().runPending();
    }

    // Null until a test sets it; both helpers above need it.
    std::shared_ptr<TalkTableViewController> feed;
};

} // namespace

TEST_F(MoodFeedPagesTest, AShortPageKeepsTheRowAndAnEmptyOneSaysThereIsNoMore)
{
    // Page 1 brings 20 moods and page 2 three more, numbered from 21, which makes 23 moods and 24
    // rows. Every other page is an empty list.
    community.on("api/friend.getDyncamic", [](const testsupport::CommunityCall& call) {
        const std::string page = call.field("page");
        if (page == "1")
            return testsupport::LoopbackReply::json(feedPage(20));
        if (page == "2")
            return testsupport::LoopbackReply::json(feedPage(3, 21));
        return testsupport::LoopbackReply::json(Json::array());
    });
    feed = std::make_shared<TalkTableViewController>();
    show(feed);
    ASSERT_TRUE(until([&] { return feed->records().size() == 20; }));
    ui().runPending();
    EXPECT_EQ(rows(), 21);

    tapLoadMore();
    EXPECT_EQ(community.lastCall().field("page"), "2");
    EXPECT_EQ(feed->records().size(), 23u);
    EXPECT_EQ(rows(), 24) << "the row stays after a short page";
    EXPECT_FALSE(ui().showsOverlayText("没有数据"));

    tapLoadMore();
    EXPECT_EQ(community.lastCall().field("page"), "3");
    EXPECT_TRUE(ui().showsOverlayText("没有数据"));
    EXPECT_EQ(feed->records().size(), 23u) << "the moods shown stay";
    EXPECT_EQ(rows(), 24);
}

TEST_F(MoodFeedPagesTest, AFirstPageWithoutMoodsSaysSoAndKeepsTheMoodsAndThePaging)
{
    // The handler reads this by reference, so the test can turn the replies empty and back while
    // the feed stays open.
    bool empty = false;
    community.on("api/friend.getDyncamic", [&](const testsupport::CommunityCall& call) {
        if (empty)
            return testsupport::LoopbackReply::json(Json::array());
        return testsupport::LoopbackReply::json(feedPage(20, call.field("page") == "1" ? 1 : 21));
    });
    feed = std::make_shared<TalkTableViewController>();
    show(feed);
    ASSERT_TRUE(until([&] { return feed->records().size() == 20; }));
    ui().runPending();
    tapLoadMore();
    ASSERT_EQ(feed->records().size(), 40u);

    // A comment sent from an item's comments reloads the first page, which has no mood now.
    empty = true;
    // Taken before the notification is posted. Waiting for isLoading alone could succeed at once,
    // before the reload has even begun; a higher call count proves that a request went out.
    const size_t calls = community.calls().size();
    platform::NotificationCenter::defaultCenter().post(CommentListViewController::kGetData);
    ASSERT_TRUE(until([&] { return community.calls().size() > calls && !feed->isLoading(); }));
    ui().runPending();
    EXPECT_EQ(community.lastCall().field("page"), "1");
    EXPECT_TRUE(ui().showsOverlayText("没有数据"));
    EXPECT_EQ(feed->records().size(), 40u) << "the moods shown stay";
    EXPECT_EQ(rows(), 41) << "and so does the load-more row";
    EXPECT_FALSE(feed->tableView()->visibleCells().empty()) << "on screen";
    EXPECT_FALSE(ui().shows("还没有人发表说说"));

    empty = false;
    ui().advance(2); // the toast goes
    ui().runPending();
    tapLoadMore();
    // The 40 moods shown are pages 1 and 2, so the next is 3. Had the empty reload of page 1 moved
    // the paging back, this would ask for page 2 again.
    EXPECT_EQ(community.lastCall().field("page"), "3") << "the paging goes on after the moods shown";
}
