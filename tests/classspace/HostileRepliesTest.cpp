// The class space's pages survive every reply shape no platform should send:
// the feed and an item's comments, the albums of the upload page, and the
// album list, an album's photos and a photo's page.
#include "ClassSpaceFixture.h"

#include "classspace/AlbumsClassDetailBrowerVC.h"
#include "classspace/AlbumsClassDetailViewController.h"
#include "classspace/AlbumsClassViewController.h"
#include "classspace/ClassDiscussionViewController.h"
#include "classspace/CommentListViewController.h"
#include "classspace/UploadImageViewController.h"
#include "clients/community/FDModel.h"
#include "support/HostileReplies.h"

#include "platform/ui/NavigationController.h"

using namespace hs;
using namespace classspacetest;

namespace {

// Opens the class-space pages again and again while the community server gives malformed replies.
// Each test registers one well-formed reply per service method with a sweep, then hands it a
// function that opens the pages asking for those methods and waits for their requests to settle.
// The pages are built anew in every run, so that nothing carries over from the reply before. Apart
// from the run count in the first test, surviving is the whole check.
class ClassSpaceHostileTest : public ClassSpaceTest { };

TEST_F(ClassSpaceHostileTest, TheFeedAndAnItemsComments)
{
    testsupport::HostileReplySweep sweep;
    // The picture's link names the loopback host, so trying to load it does not leave the machine.
    sweep.on(community, "api/class.getDyncamic", Json::array({feedItem("7", "接力赛", "http://127.0.0.1:9/p/7.jpg")}));
    sweep.on(community, "api/mood.getcomments", Json::array({{{"comment_id", 1}, {"text", "赞"}, {"time", "t"},
                                                     {"user", {{"id", 2001}, {"profile_url", ""}, {"name", "王老师"}}}}}));
    const size_t runs = sweep.run([&](const std::string&) {
        auto feed = std::make_shared<ClassDiscussionViewController>();
        show(feed);
        // Inside this function a failed ASSERT ends only the current run; the sweep's caller goes
        // on.
        ASSERT_TRUE(testsupport::settleRequests());
        ui().runPending();
        // The item as the feed holds it, or a mood of its own when the page was refused.
        auto item = feed->records().empty() ? std::make_shared<FDModel>(*FDModel::fromDict(feedItem("1", "说说")))
                                            : feed->records().front();
        // The item is shared with the feed's records, so the link is cleared there as well; that
        // does no harm to later runs, which build their own feed.
        item->href.clear();
        auto comments = std::make_shared<CommentListViewController>();
        comments->setEntity(item);
        navigation->pushViewController(comments, false);
        ASSERT_TRUE(testsupport::settleRequests());
        ui().runPending();
        // Without animation the stack is back at its root at once, ready for the next run to show
        // its feed.
        navigation->popToRootViewController(false);
    });
    // Guards against a sweep that hardly ran: with few or no runs, the test would otherwise pass
    // without having tried anything.
    EXPECT_GT(runs, 50u);
}

TEST_F(ClassSpaceHostileTest, TheUploadPagesAlbums)
{
    testsupport::HostileReplySweep sweep;
    sweep.on(community, "api/photo.getalbums", Json::array({album(5, "小明的假期")}));
    sweep.on(community, "api/photo.addalbum", Json{{"result", 1}});
    sweep.run([&](const std::string&) {
        auto page = std::make_shared<UploadImageViewController>();
        page->setType(1);
        // Type and picture are set before the page is shown, as its requests are waited for
        // straight after.
        page->setImage(picture());
        show(page);
        ASSERT_TRUE(testsupport::settleRequests());
        ui().runPending();
    });
}

TEST_F(ClassSpaceHostileTest, TheAlbumsAnAlbumsPhotosAndAPhotosPage)
{
    // Used twice: as the photo listed in the album's reply, and below as the photo the last page
    // is opened with.
    Json photo = {{"view_count", 1}, {"uid", "3001"}, {"url_tiny", "http://127.0.0.1:9/t.jpg"}, {"caption", "接力赛"},
        {"comment_count", 1}, {"aid", "5"}, {"time", "t"}, {"source", Json::object()}, {"url_head", ""},
        {"url_large", "http://127.0.0.1:9/l.jpg"}, {"pid", "15"}};
    testsupport::HostileReplySweep sweep;
    sweep.on(community, "api/photo.getalbums", Json::array({album(5, "运动会")}));
    sweep.on(community, "api/photo.get", Json::array({photo}));
    sweep.on(community, "api/photo.getComments", Json::array());
    sweep.run([&](const std::string&) {
        auto albums = std::make_shared<AlbumsClassViewController>();
        albums->setType(0);
        show(albums);
        ASSERT_TRUE(testsupport::settleRequests());
        ui().runPending();
        auto grid = std::make_shared<AlbumsClassDetailViewController>();
        // Matches the album id 5 in the albums' reply and the "aid" of the photo.
        grid->setAid(5);
        grid->setUid("3001");
        navigation->pushViewController(grid, false);
        ASSERT_TRUE(testsupport::settleRequests());
        ui().runPending();
        // Built from the well-formed dictionary and not from what the grid received, so the
        // photo's page opens in every run, including those where the grid got no usable photo.
        auto page = std::make_shared<AlbumsClassDetailBrowerVC>(*ClassAlbumsPhoto::fromDict(photo));
        navigation->pushViewController(page, false);
        ASSERT_TRUE(testsupport::settleRequests());
        ui().runPending();
        navigation->popToRootViewController(false);
    });
}

} // namespace
