// The class space's pages survive every reply shape no platform should send:
// the feed and an item's comments, and the albums of the upload page.
#include "ClassSpaceFixture.h"

#include "classspace/ClassDiscussionViewController.h"
#include "classspace/CommentListViewController.h"
#include "classspace/UploadImageViewController.h"
#include "clients/community/FDModel.h"
#include "support/HostileReplies.h"

#include "platform/ui/NavigationController.h"

using namespace hs;
using namespace classspacetest;

namespace {

class ClassSpaceHostileTest : public ClassSpaceTest { };

TEST_F(ClassSpaceHostileTest, TheFeedAndAnItemsComments)
{
    testsupport::HostileReplySweep sweep;
    sweep.on(community, "api/class.getDyncamic", Json::array({feedItem("7", "接力赛", "http://127.0.0.1:9/p/7.jpg")}));
    sweep.on(community, "api/mood.getcomments", Json::array({{{"comment_id", 1}, {"text", "赞"}, {"time", "t"},
                                                     {"user", {{"id", 2001}, {"profile_url", ""}, {"name", "王老师"}}}}}));
    const size_t runs = sweep.run([&](const std::string&) {
        auto feed = std::make_shared<ClassDiscussionViewController>();
        show(feed);
        ASSERT_TRUE(testsupport::settleRequests());
        ui().runPending();
        // The item as the feed holds it, or a mood of its own when the page was refused.
        auto item = feed->records().empty() ? std::make_shared<FDModel>(*FDModel::fromDict(feedItem("1", "说说")))
                                            : feed->records().front();
        item->href.clear();
        auto comments = std::make_shared<CommentListViewController>();
        comments->setEntity(item);
        navigation->pushViewController(comments, false);
        ASSERT_TRUE(testsupport::settleRequests());
        ui().runPending();
        navigation->popToRootViewController(false);
    });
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
        page->setImage(picture());
        show(page);
        ASSERT_TRUE(testsupport::settleRequests());
        ui().runPending();
    });
}

} // namespace
