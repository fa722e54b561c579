// The two-tile rows: which works a row holds and their tags, what a tile
// shows for null, missing and bundle pictures and titles, and touches that
// open a work or are cancelled by the table.
#include "activity/MyTouPiaoVC.h"
#include "activity/MyUploadVC.h"
#include "activity/ZuoPingCell.h"
#include "activity/ZuoPingDetailVC.h"
#include "clients/activity/WorkInfo_sq.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Touch.h"
#include "works/WorksFixture.h"

using namespace hs;
using platform::Json;

namespace {

// Checks the two-tile rows at three levels: a cell filled by hand, a single tile built from a
// parsed work, and the user's own list screens fed by scripted replies. A tile's tag is its work's
// index in the whole list, and the delegate receives that tag when a touch is completed. The
// delegate here records the tags in order, so a test can tell both which tile fired and how often.
// The screen tests wait on the main loop and count recorded requests, which add up until the
// terminal is cleared.
class TileDelegate : public ZuoPingViewDelegate {
public:
    void zuoPingViewDidTouchDown(int tag) override { tags.push_back(tag); }
    std::vector<int> tags;
};

class WorkTilesTest : public WorksFixture {
protected:
    template<class Screen>
    std::shared_ptr<Screen> openMine(const Json& answer)
    {
        terminal.on("getworks", answer);
        auto screen = std::make_shared<Screen>();
        show(screen);
        EXPECT_TRUE(MainLoopWait::until([&] { return !screen->works().empty() || ui().topAlert(); }));
        ui().layout();
        return screen;
    }

    static bool refreshing(ZuoPingListVC& screen)
    {
        auto header = platform::PullRefreshView::of(*screen.tableView(), platform::PullRefreshView::Kind::Header);
        return header && header->isRefreshing();
    }

    // Gives null when the table has no cell of this type at the row, so the index must be one the
    // list fills.
    static std::shared_ptr<ZuoPingCell> row(ZuoPingListVC& screen, int index)
    {
        return std::dynamic_pointer_cast<ZuoPingCell>(
            screen.tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(index, 0)));
    }
};

} // namespace

// The tag is twice the row plus the column, so row 3 gives 6 and 7. The second tile starts at 165:
// a margin of 10, a width of 145 and a gap of 10. The right work is passed by pointer, and null
// means the row has one tile.
TEST_F(WorkTilesTest, ARowHoldsItsTwoWorksTaggedByIndexAndTheLastMayHoldOne)
{
    auto delegate = std::make_shared<TileDelegate>();
    const auto left = WorkInfo_sq::fromDict(work(1, "左"));
    const auto right = WorkInfo_sq::fromDict(work(2, "右"));
    auto cell = std::make_shared<ZuoPingCell>();
    cell->fill(left, &right, 3, delegate);
    ASSERT_EQ(cell->tiles().size(), 2u);
    EXPECT_EQ(cell->tiles()[0]->tag(), 6);
    EXPECT_EQ(cell->tiles()[1]->tag(), 7);
    EXPECT_EQ(cell->tiles()[0]->frame(), platform::Rect(10, 10, 145, 150));
    EXPECT_EQ(cell->tiles()[1]->frame(), platform::Rect(165, 10, 145, 150));
    // Filled again for another row: only the new row's tile is left.
    cell->fill(right, nullptr, 0, delegate);
    ASSERT_EQ(cell->tiles().size(), 1u);
    EXPECT_EQ(cell->tiles()[0]->tag(), 0);
    EXPECT_EQ(cell->tiles()[0]->titleLabel()->text(), "右");
    size_t tiles = 0;
    // Counts the tiles among the real subviews as well, because a tile dropped from tiles() but
    // left in the view would still be drawn and touched.
    for (const auto& view : cell->contentView()->subviews())
        tiles += std::dynamic_pointer_cast<ZuoPingView>(view) ? 1 : 0;
    EXPECT_EQ(tiles, 1u);
}

// A web address is handed to the remote loader with the default picture shown meanwhile, and a
// plain name is shown as a bundle picture with nothing to load. Empty, null and missing all end at
// the default picture.
TEST_F(WorkTilesTest, ATileShowsItsPictureTitleVotesAndRank)
{
    const struct {
        const char* name;
        Json picture; // the reply's "work_img"; null: absent
        bool absent;
        const char* remote; // the address loaded, or nullptr
        const char* image; // the image shown (until a remote one arrives)
    } cases[] = {
        {"an address", "http://127.0.0.1:9/w.png", false, "http://127.0.0.1:9/w.png", "defaultVideo.png"},
        {"a bundle picture", "classic_votes.png", false, nullptr, "classic_votes.png"},
        {"an empty text", "", false, nullptr, "defaultVideo.png"},
        {"a null", nullptr, false, nullptr, "defaultVideo.png"},
        {"no key", nullptr, true, nullptr, "defaultVideo.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json dict = work(5, "春晓", 12, 2);
        dict["work_img"] = c.picture;
        // The loop has just stored a null under the key, so it must be erased to make the missing
        // case differ from the null one.
        if (c.absent)
            dict.erase("work_img");
        auto tile = std::make_shared<ZuoPingView>(WorkInfo_sq::fromDict(dict));
        EXPECT_EQ(platform::RemoteImage::url(*tile->imageView()), c.remote ? c.remote : "");
        ASSERT_TRUE(tile->imageView()->image());
        EXPECT_EQ(tile->imageView()->image()->name(), c.image);
        EXPECT_EQ(tile->votesLabel()->text(), "12");
        EXPECT_EQ(tile->rankLabel()->text(), "NO :2");
    }
    // Null title and rank: the text "null" and rank 0.
    Json nulls = work(6, "");
    nulls["work_title"] = nullptr;
    nulls["work_rank"] = nullptr;
    auto tile = std::make_shared<ZuoPingView>(WorkInfo_sq::fromDict(nulls));
    EXPECT_EQ(tile->titleLabel()->text(), "null");
    EXPECT_EQ(tile->rankLabel()->text(), "NO :0");
}

// A title shows whole inside its tile's border, a wide one drawn smaller.
TEST_F(WorkTilesTest, ATitleShowsWholeWithinItsTile)
{
    for (const char* title : {"画", "我最喜欢的书", "读《小猪唏哩呼噜》"}) {
        SCOPED_TRACE(title);
        auto tile = std::make_shared<ZuoPingView>(WorkInfo_sq::fromDict(work(1, title)));
        const platform::Label& label = *tile->titleLabel();
        // The width is measured in the font the label is really drawn with after fitting, since
        // the nominal font may be too wide. The half point allows for rounding.
        EXPECT_LE(platform::TextMeasure::measure(label.text(), platform::TextPainter::fittedFont(label)).width,
            label.frame().width() + 0.5);
        EXPECT_GE(label.frame().x(), 0);
        EXPECT_LE(label.frame().maxX(), ZuoPingView::kWidth);
    }
}

// A touch has to begin, not be cancelled, and then end. The first round is cancelled, so its end
// reports nothing; the second reports tag 4 once, and a further end without a new beginning adds
// no entry.
TEST_F(WorkTilesTest, ATouchOpensOnlyWhenItEndsOnTheTile)
{
    auto delegate = std::make_shared<TileDelegate>();
    auto tile = std::make_shared<ZuoPingView>(WorkInfo_sq::fromDict(work(1, "画")));
    tile->setTag(4);
    tile->delegate = delegate;
    platform::Touch touch;
    touch.location = platform::Point(20, 20);
    tile->touchesBegan(touch);
    tile->touchesCancelled(touch); // the table took the touch to scroll
    tile->touchesEnded(touch);
    EXPECT_TRUE(delegate->tags.empty());
    tile->touchesBegan(touch);
    tile->touchesEnded(touch);
    EXPECT_EQ(delegate->tags, std::vector<int>{4});
    tile->touchesEnded(touch); // no touch began again
    EXPECT_EQ(delegate->tags.size(), 1u);
}

// Both lists send the same request apart from the type, "3" for uploads and "4" for votes. The
// whole map is compared, so a city field, which the vote screen does send, would fail here.
TEST_F(WorkTilesTest, TheUsersOwnListsAskForTheirTypeAndOpenTheDetailUnderTheirTitle)
{
    const struct {
        const char* name;
        bool uploads;
        const char* type;
        const char* title;
        const char* detailTitle;
    } cases[] = {
        {"uploads", true, "3", "我的上传", "我的上传详情"},
        {"votes", false, "4", "我的投票", "我的投票详情"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        terminal.clear();
        std::shared_ptr<ZuoPingListVC> screen;
        if (c.uploads)
            screen = openMine<MyUploadVC>(reply(works(5)));
        else
            screen = openMine<MyTouPiaoVC>(reply(works(5)));
        const auto asked = terminal.commands("getworks").at(0);
        EXPECT_TRUE(asked.envelopeOk()) << asked.describeProblems();
        EXPECT_EQ(asked.ownFields(),
            (std::map<std::string, std::string>{{"type", c.type}, {"event_id", "1"}, {"work_type", "1"},
                {"page", "1"}, {"page_size", "1000"}}));
        EXPECT_EQ(ui().navigationTitle(), c.title);
        // Five works: three rows, the last with one tile.
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
        EXPECT_EQ(row(*screen, 2)->tiles().size(), 1u);
        // A refused detail is enough, because the id and the title checked below do not come from
        // the reply.
        terminal.on("getworkdetail", Json{{"result", 0}, {"desc", ""}});
        // The fifth work stands alone in the third row, so this also covers opening a work from a
        // row with one tile.
        ASSERT_TRUE(ui().tap("作品5"));
        ui().finishAnimations();
        auto detail = ui().topScreenAs<ZuoPingDetailVC>();
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->info().m_strWorkId, "5");
        EXPECT_EQ(ui().navigationTitle(), c.detailTitle);
        navigation->popViewController(false);
        ui().finishAnimations();
    }
}

// These lists keep their three works when a reply brings none, where the vote screen goes empty.
// The refused reply raises the same alert as the empty one, not its own description.
TEST_F(WorkTilesTest, AnEmptyReplyKeepsTheListShownAndStopsThePullDown)
{
    auto screen = openMine<MyUploadVC>(reply(works(3)));
    // An empty list and a refused one (which has none) alike.
    for (const Json& answer : {reply(Json::array()), reply(Json::array(), 0, "失败")}) {
        SCOPED_TRACE(answer.dump());
        terminal.on("getworks", answer);
        const size_t before = terminal.commands("getworks").size();
        // Called directly in place of a pull by the user. The count taken just before makes the
        // wait look for exactly one new request, whatever earlier passes sent.
        screen->headerStartRereshing(*screen->tableView());
        ASSERT_TRUE(MainLoopWait::until(
            [&] { return terminal.commands("getworks").size() == before + 1 && !refreshing(*screen); }));
        ASSERT_TRUE(MainLoopWait::until([&] { return ui().topAlert() != nullptr; }));
        EXPECT_EQ(ui().topAlert()->message(), "暂无数据！");
        // The alert has to be gone before the next pass, or its wait for an alert would be met by
        // this old one.
        ui().answerAlert(0);
        EXPECT_EQ(screen->works().size(), 3u);
    }
}
