// The video server's client and the video list with its player: the list
// request, the film and thumbnail addresses, the time without ".0", rows,
// playing, a pull-down that fails, a list that comes while the player covers
// the screen, and every reply in hostile shapes.
#include "clients/resources/VideoClient.h"
#include "core/ServerConfig.h"
#include "resources/CustomMoviePlayerViewController.h"
#include "resources/VideoCell.h"
#include "resources/VideoListViewController.h"
#include "support/HostileReplies.h"
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "support/UiMotion.h"
#include "widgets/InlayLabel.h"
#include "widgets/LPBaseCell.h"
#include "widgets/ShownText.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;

namespace {

// The fixture sets the video base to "/lvs/resource/video" and the client adds "/list". The route
// and the expected request path both use this constant, so it has to stay in step with that base.
constexpr const char* kVideoListPath = "/lvs/resource/video/list";

// The title also names the picture and the film, so a test can work out an address from it: "春游"
// gives "/video/2014/春游.flv". The picture's path has no leading slash and the film's has one,
// which makes the client join both kinds to the root.
Json video(const std::string& title, const std::string& createdAt, const std::string& description = "")
{
    return Json{{"title", title}, {"imageUrl", "thumb/" + title + ".jpg"}, {"createdAt", createdAt},
        {"videoUrl", "/video/2014/" + title + ".flv"}, {"description", description}, {"froms", "阳光小学"}};
}

// The list, the thumbnails and the films all hang on one base address, which is pointed at a
// loopback server before a screen exists. The route reads `reply` anew for each request, so a test
// sets it, opens the screen, then changes it and refreshes to get the next answer.
class VideoScreensTest : public ScreenTest {
protected:
    // The old base is saved in the initializer list, before the body overwrites the entry.
    VideoScreensTest() : previousBase_(ServerConfig::entry(ServerConfig::kVideoBaseURL))
    {
        ServerConfig::setEntry(ServerConfig::kVideoBaseURL, server.url("/lvs/resource/video"));
        server.route("POST", kVideoListPath, [this](const auto&) { return LoopbackReply::json(reply); });
    }
    ~VideoScreensTest() override { ServerConfig::setEntry(ServerConfig::kVideoBaseURL, previousBase_); }

    // Set `reply` first, because showing the screen already sends the first list request. The
    // animations are finished only after the reply has been taken in, so the rows can be tapped on
    // return.
    UiDriver open()
    {
        screen = std::make_shared<VideoListViewController>();
        UiDriver ui = show(screen);
        EXPECT_TRUE(settled(1));
        ui.finishAnimations();
        return ui;
    }
    // `requests` counts from the start of the test, not from the last call. Thumbnails go to the
    // same server and add to the count, hence "at least"; settling afterwards covers whatever is
    // still under way.
    bool settled(size_t requests)
    {
        return MainLoopWait::until([&] { return server.requestCount() >= requests; })
            && testsupport::settleRequests();
    }

    testsupport::LoopbackHttpServer server;
    // By default a good reply with no videos, so a screen opened without further setup shows an
    // empty table and no failure.
    Json reply = Json{{"code", "0"}, {"msg", Json::array()}};
    std::shared_ptr<VideoListViewController> screen;

private:
    std::string previousBase_;
};

TEST_F(VideoScreensTest, TheListIsOnePostWithoutFieldsAndTheAddressesFollowTheServerRoot)
{
    reply = Json{{"code", "0"}, {"msg", Json::array({video("a", "2014-05-06 10:11:12.0")})}};
    std::optional<ServiceResult<VideoList>> result;
    MainLoopWait wait;
    VideoClient::sharedClient().getVideoList([&, signal = wait.signal()](ServiceResult<VideoList> r) {
        result.emplace(std::move(r));
        signal();
    });
    ASSERT_TRUE(wait.wait());
    ASSERT_TRUE(result && result->ok());
    ASSERT_EQ(result->value().list.size(), 1u);
    const auto request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kVideoListPath);
    // The request is a POST with nothing in it, so the server gets no page or filter.
    EXPECT_TRUE(request.body.empty());
    EXPECT_EQ(request.header("Accept"), "application/json");

    VideoInfo info;
    info.imageUrl = "img/a.jpg";
    const struct {
        const char* videoUrl;
        const char* played;
    } cases[] = {{"/video/2014/a.flv", "/lvs/mp4/2014/a.mp4"}, {"/video/x/video/b.flv.flv", "/lvs/mp4/x/mp4/b.mp4.mp4"},
        {"/films/c.mp4", "/lvs/films/c.mp4"}, {"", "/lvs"}};
    // The root is the base without "/resource/video", here "/lvs". Each "/video" in the film's
    // path becomes "/mp4" and each ".flv" becomes ".mp4", not just the first. So
    // "/video/x/video/b.flv.flv" turns into "/lvs/mp4/x/mp4/b.mp4.mp4", a path with neither is
    // only joined to the root, and an empty one gives the root itself.
    for (const auto& c : cases) {
        info.videoUrl = c.videoUrl;
        EXPECT_EQ(VideoClient::playAddress(info), server.url(c.played)) << c.videoUrl;
    }
    // The slash between root and path is added, as the thumbnail's path came without one.
    EXPECT_EQ(VideoClient::thumbnailAddress(info), server.url("/lvs/img/a.jpg"));

    // Only a ".0" at the very end is cut. "1.05" contains one in its middle and stays whole, "0"
    // lacks the dot, and ".0" alone leaves nothing.
    const std::pair<const char*, const char*> times[] = {{"2014-05-06 10:11:12.0", "2014-05-06 10:11:12"},
        {"2014-05-06 10:11:12", "2014-05-06 10:11:12"}, {".0", ""}, {"0", "0"}, {"", ""}, {"1.05", "1.05"}};
    for (const auto& [given, shown] : times)
        EXPECT_EQ(VideoClient::shownTime(given), shown) << given;
}

// A table of video rows taken as the video list takes them, `rows` of one video.
struct VideoRowsSource : platform::TableViewDataSource {
    // Set to 0 and followed by a reload, this sends the shown row back to the reuse queue.
    int rows = 1;
    VideoInfo shown;
    int numberOfRowsInSection(platform::TableView&, int) override { return rows; }
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath&) override
    {
        // The same way in as the list's own, so a row that waits in the queue is taken before a
        // new one is made from the nib.
        auto row = LPBaseCell::cellForTableView<VideoCell>(table, LPBaseCell::nib<VideoCell>());
        row->setupCell(shown);
        return row;
    }
};

TEST_F(VideoScreensTest, AReusedRowShowsNothingOfItsLastVideo)
{
    // Gathers every non-empty label text below a row, walking the view tree with a list of views
    // still open instead of recursion. The order is not the order on screen, which does not matter
    // to checks for empty or not empty.
    auto texts = [](platform::View& row) {
        std::vector<std::string> found;
        std::vector<platform::View*> open{&row};
        while (!open.empty()) {
            platform::View* view = open.back();
            open.pop_back();
            if (auto* label = dynamic_cast<platform::Label*>(view); label && !label->text().empty())
                found.push_back(label->text());
            for (const auto& sub : view->subviews())
                open.push_back(sub.get());
        }
        return found;
    };
    auto source = std::make_shared<VideoRowsSource>();
    source->shown.title = "春游";
    source->shown.froms = "学校";
    auto table = std::make_shared<platform::TableView>(platform::Rect(0, 0, 320, 400));
    table->setDataSource(source);
    table->reloadData();
    // Holding the row here keeps it alive after it leaves the table, so the later comparison is
    // between objects and cannot be fooled by a new row at the same address.
    auto shown = std::dynamic_pointer_cast<VideoCell>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(shown);
    EXPECT_FALSE(texts(*shown).empty());
    // The row leaves the table and comes back from the reuse queue, cleared.
    source->rows = 0;
    table->reloadData();
    auto reused = LPBaseCell::cellForTableView<VideoCell>(*table, LPBaseCell::nib<VideoCell>());
    // Without this the last check would prove little, since a freshly made row has no old texts to
    // lose.
    ASSERT_EQ(reused, shown);
    EXPECT_EQ(texts(*reused), std::vector<std::string>{});
}

TEST_F(VideoScreensTest, RowsShowTheVideosAndATapPlaysTheMp4Copy)
{
    // The second video has "1" for its time, which is no date. It must be shown as it stands.
    reply = Json{{"code", "0"},
        {"msg", Json::array({video("春游", "2014-05-06 10:11:12.0", "孩子们在公园里[微笑]"), video("运动会", "1")})}};
    UiDriver ui = open();
    EXPECT_EQ(ui.navigationTitle(), "视频分享");
    ASSERT_EQ(screen->videos().size(), 2u);
    EXPECT_TRUE(ui.showing("春游"));
    EXPECT_TRUE(ui.showing("时间:2014-05-06 10:11:12"));
    EXPECT_TRUE(ui.showing("时间:1"));
    EXPECT_TRUE(ui.showing("来自:阳光小学"));
    saveScreenshot("video-list.png");

    ASSERT_TRUE(ui.tap("春游"));
    ui.finishAnimations();
    auto player = std::dynamic_pointer_cast<CustomMoviePlayerViewController>(navigation->presentedViewController());
    ASSERT_TRUE(player);
    // The row's film was given as "/video/2014/春游.flv"; the player gets the converted address.
    EXPECT_EQ(player->movieURL(), server.url("/lvs/mp4/2014/春游.mp4"));
    EXPECT_TRUE(ui.showing("加载中..."));
    // Nothing plays until the film reports that it can. That report both starts playback and takes
    // the loading text away.
    player->player()->reportLoadState(platform::MovieLoadState::Playable, 30);
    EXPECT_EQ(player->player()->playbackState(), platform::MoviePlaybackState::Playing);
    EXPECT_FALSE(ui.showing("加载中..."));
    saveScreenshot("video-playing.png");
    // A film that reaches its end closes the player without a tap.
    player->player()->finishPlayback(platform::MovieFinishReason::PlaybackEnded);
    ui.finishAnimations();
    EXPECT_FALSE(navigation->presentedViewController());

    // "完成" leaves a film that plays, and one that never loaded.
    for (const bool loads : {true, false}) {
        // In the second round no load state is reported, so the player is still waiting for its
        // film when "完成" is tapped.
        ASSERT_TRUE(ui.tap("运动会"));
        ui.finishAnimations();
        player = std::dynamic_pointer_cast<CustomMoviePlayerViewController>(navigation->presentedViewController());
        ASSERT_TRUE(player);
        if (loads)
            player->player()->reportLoadState(platform::MovieLoadState::Playable);
        ASSERT_TRUE(ui.tapId("movie-done"));
        ui.finishAnimations();
        EXPECT_FALSE(navigation->presentedViewController()) << loads;
    }
}

// A description of a megabyte of emoji codes: each row parses and lays out no
// more of it than a row shows (cut before its codes are looked for), once for
// its height and once in the row; the list keeps the whole description. The
// list opens, scrolls and plays.
TEST_F(VideoScreensTest, AMegabyteDescriptionIsCutBeforeItsCodesAreParsed)
{
    std::string description;
    // One code is 8 bytes in UTF-8, two brackets and two characters of three bytes each, so 131072
    // of them make exactly 1048576 bytes.
    while (description.size() < 1024 * 1024)
        description += "[微笑]";
    Json list = Json::array();
    // Rows 0, 2 and 4 get the huge description and the others a short one, so scrolling passes
    // between both kinds.
    for (int i = 0; i < 6; ++i)
        list.push_back(video("视频" + std::to_string(i), "2014-05-06 10:11:12.0", i % 2 ? "短的" : description));
    reply = Json{{"code", "0"}, {"msg", list}};
    UiDriver ui = open();
    ASSERT_EQ(screen->videos().size(), 6u);
    EXPECT_EQ(screen->videos()[0].description, description) << "the list keeps the whole description";
    EXPECT_TRUE(ui.showing("视频0"));

    // Each code of the cut description is one picture; the row is as high as
    // the cut description makes it.
    const std::string cut = ShownText::cut(description, VideoCell::kMaxShownLength);
    auto& table = *screen->tableView();
    // The height is worked out apart from the row's content. Both have to cut the text at the same
    // length, or the row would be too high or too low for what it draws.
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath(platform::IndexPath{0, 0}).height(), VideoCell::cellHeight(cut));
    const auto labels = ui.allOfType<InlayLabel>();
    ASSERT_FALSE(labels.empty());
    for (const auto& label : labels) {
        EXPECT_LE(label->attributedText().length(), VideoCell::kMaxShownLength + 1) << "the description and its blank";
        // A code takes four characters, its brackets included, so a text of n characters has room
        // for at most n / 4 pictures. A limit of 200, for example, would allow 50.
        EXPECT_LE(label->images().size(), VideoCell::kMaxShownLength / 4);
    }
    // Guards the two limits above, which a label without any picture would meet as well.
    EXPECT_FALSE(labels.front()->images().empty());

    EXPECT_TRUE(UiMotion(ui).scrollToEndAndBack(table));
    ASSERT_TRUE(ui.tap("视频0"));
    ui.finishAnimations();
    EXPECT_TRUE(std::dynamic_pointer_cast<CustomMoviePlayerViewController>(navigation->presentedViewController()));
}

TEST_F(VideoScreensTest, ARowDrawsItsBackgroundAndAsksAgainForAThumbnailThatFailed)
{
    reply = Json{{"code", "0"}, {"msg", Json::array({video("春游", "1", "孩子们在公园里")})}};
    UiDriver ui = open();
    // Asks the data source directly, which returns a row already filled with the first video, so
    // its parts can be looked at one by one.
    auto row = std::dynamic_pointer_cast<VideoCell>(
        screen->cellForRowAtIndexPath(*screen->tableView(), platform::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    // The row holds its delegate weakly. The screen is cast to the delegate type first because
    // that base part may lie at another address than the screen itself.
    EXPECT_EQ(row->delegate.lock().get(), static_cast<VideoCellDelegate*>(screen.get()));
    ASSERT_NE(row->bgImage()->image(), nullptr);
    EXPECT_EQ(row->bgImage()->image()->leftCapWidth(), 10);
    EXPECT_EQ(row->bgImage()->image()->topCapHeight(), 10);
    const double height = VideoCell::cellHeight("孩子们在公园里");
    // The background has to grow with the description, so it is compared with the height computed
    // for the same text.
    EXPECT_DOUBLE_EQ(row->bgImage()->frame().height(), height);
    EXPECT_TRUE(row->contentImage()->isHidden());
    EXPECT_EQ(row->countLB()->text(), "");
    EXPECT_DOUBLE_EQ(row->setTFHeightWithImage(false, false), height - 74);

    // The thumbnail's address fails (the server knows no such path); filled
    // again, the row asks again.
    ASSERT_TRUE(testsupport::settleRequests());
    // Thumbnails are told from list requests by "thumb", with which `video` begins each picture
    // path. The comparison counts as 0 or 1.
    const auto thumbnails = [&] {
        size_t count = 0;
        for (const auto& request : server.requests())
            count += request.path.find("thumb") != std::string::npos;
        return count;
    };
    ASSERT_GE(thumbnails(), 1u) << "the first fill asked";
    // Taken once the earlier requests have settled, so that a rise in the count can only come from
    // filling the row again.
    const size_t before = thumbnails();
    row->setupCell(screen->videos()[0]);
    ASSERT_TRUE(MainLoopWait::until([&] { return thumbnails() > before; }));
    ASSERT_TRUE(testsupport::settleRequests());
}

TEST_F(VideoScreensTest, AFailedPullKeepsTheListAndAListThatComesUnderThePlayerIsDropped)
{
    reply = Json{{"code", "0"}, {"msg", Json::array({video("春游", "2014-05-06")})}};
    UiDriver ui = open();
    ASSERT_EQ(screen->videos().size(), 1u);

    // A closed connection may be tried once more on a fresh one: close both.
    server.enqueue(LoopbackReply::closeConnection());
    server.enqueue(LoopbackReply::closeConnection());
    // A pull-down differs from a plain `refresh` in that `loading()` has to be ended again, after
    // a failure as much as after a list.
    screen->startLoading();
    ASSERT_TRUE(settled(2));
    EXPECT_TRUE(ui.showsOverlayText("通讯失败"));
    EXPECT_FALSE(screen->loading()) << "a failure ends the pull-down too";
    EXPECT_EQ(screen->videos().size(), 1u);

    ui.advance(2);
    ui.finishAnimations();
    ASSERT_TRUE(ui.tap("春游"));
    ui.finishAnimations();
    // An empty list makes the drop visible: if it were taken, the row on screen would vanish.
    reply = Json{{"code", "0"}, {"msg", Json::array()}};
    screen->refresh();
    ASSERT_TRUE(settled(3));
    EXPECT_EQ(screen->videos().size(), 1u) << "covered by the player, the list stays";
    ui.advance(2);

    // Other screens post the same name with their own lists.
    navigation->dismissViewController(false);
    ui.finishAnimations();
    // The posted object is a list of texts and not of videos, so the screen has to look at its
    // type before using it.
    platform::NotificationCenter::defaultCenter().post(
        VideoListViewController::kListChangedNotification, std::vector<std::string>{"other"});
    EXPECT_EQ(screen->videos().size(), 1u);
    // The server still answers with the empty list that was dropped under the player. With the
    // player gone the same reply is taken.
    screen->startLoading();
    ASSERT_TRUE(settled(4));
    EXPECT_TRUE(screen->videos().empty()) << "an empty list empties the table";
    EXPECT_FALSE(ui.showsOverlayText("通讯失败"));
}

TEST_F(VideoScreensTest, AListThatComesWhileTheScreenIsStillComingInIsShown)
{
    reply = Json{{"code", "0"}, {"msg", Json::array({video("春游", "2014-05-06"), video("运动会", "1")})}};
    // A plain screen at the bottom gives the list something to be pushed onto; `open` would show
    // it as the first screen, without the transition under test.
    UiDriver ui = show(std::make_shared<platform::ViewController>());
    screen = std::make_shared<VideoListViewController>();
    navigation->pushViewController(screen, true);
    // The reply lands during the push, before the screen has appeared.
    ASSERT_TRUE(settled(1));
    // Must come after the reply has settled. Finishing the push first would let the screen appear
    // before its list and test nothing new.
    ui.finishAnimations();
    EXPECT_EQ(screen->videos().size(), 2u) << "the first reply is kept";
    EXPECT_TRUE(ui.showing("春游"));
    EXPECT_FALSE(screen->loading());
}

TEST_F(VideoScreensTest, APullDownShowsTheNewListAndClosesTheHeader)
{
    reply = Json{{"code", "0"}, {"msg", Json::array({video("春游", "2014-05-06")})}};
    UiDriver ui = open();
    // Changed after the first list was shown, so the second video can only come from the
    // pull-down.
    reply = Json{{"code", "0"}, {"msg", Json::array({video("春游", "2014-05-06"), video("运动会", "1")})}};
    auto table = screen->tableView();
    // The pull is made by touch and not through `startLoading`, so the distance needed to set off
    // a refresh is covered too.
    UiMotion(ui).drag(*table, 0, 160);
    ASSERT_TRUE(settled(2));
    ui.finishAnimations();
    // Time passes between two rounds of finishing animations, so a closing that starts only later
    // has ended as well before the offsets are read.
    ui.advance(1);
    ui.finishAnimations();
    EXPECT_EQ(screen->videos().size(), 2u);
    EXPECT_FALSE(screen->loading());
    EXPECT_DOUBLE_EQ(table->contentInset().top, 0);
    EXPECT_GE(table->contentOffset().y, 0)
        << "the header is closed again; offset " << table->contentOffset().y;
}

TEST_F(VideoScreensTest, EveryHostileListReplyLeavesTheScreenWorking)
{
    testsupport::HostileReplySweep sweep;
    // The sweep now answers at the list's path, so `reply` plays no part in this test. It is given
    // a good reply to start from.
    sweep.route(server, "POST", kVideoListPath,
        Json{{"code", "0"}, {"msg", Json::array({video("春游", "2014-05-06 10:11:12.0", "描述")})}});
    sweep.run([&](const std::string&) {
        // A new screen for each round, so nothing left by one odd reply can hide or cause a
        // failure in the next.
        auto list = std::make_shared<VideoListViewController>();
        UiDriver ui = show(list);
        EXPECT_TRUE(testsupport::settleRequests());
        // Lays out whatever rows the reply produced, since a bad value may do harm only when its
        // row is drawn up.
        ui.layout();
    });
}

} // namespace
