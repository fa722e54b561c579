// The learning side's commands against the stand-in service, sent by the
// program's own clients: the study resources in the terminal envelope on the
// community file host, the video list with its thumbnails, the store lookup of
// the market, and the older net disk's upload into the user's personal disk.
#include "ServiceFixture.h"

#include "clients/account/OAuthClient_sq.h"
#include "clients/resources/StoreLookupClient.h"
#include "clients/resources/StudyResClient.h"
#include "clients/resources/VideoClient.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Deployment.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/MainLoopWait.h"

using namespace hs;
using platform::Json;

namespace {

// Runs the study-resource, video, store-lookup and older upload clients against the fixture's
// service and checks their answers, in places against the database too. SetUp points the store
// lookup at the service's files port, and TearDown takes that back and clears both stored tokens,
// since these settings outlive a test object. The upload reports its end by a notification, which
// the upload helper turns into a return value. Where a session matters, the refusal is tried first
// and the accepted call after it.
class LearningServiceTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // The address is built from the port of service_, so the base SetUp has to run first.
        StoreLookupClient::setBaseAddress("http://127.0.0.1:" + std::to_string(service_->port("files")));
    }
    void TearDown() override
    {
        // The base address is set on the class, not on an object, and would otherwise carry over
        // into later tests.
        StoreLookupClient::resetBaseAddress();
        LoginerUtil::setSecret("accessToken", std::nullopt);
        LoginerUtil::setSecret(StudyResClient::kTokenKey, std::nullopt);
        ServiceFixture::TearDown();
    }

    // The object "hideUploadingMsg" carried ("<none>" without one).
    std::string upload(const std::string& folder, const std::string& path)
    {
        std::string outcome;
        MainLoopWait wait;
        // The observer is added before the upload starts; added afterwards, it could miss the
        // notification of an upload that ends quickly, and the wait would run out.
        auto token = platform::NotificationCenter::defaultCenter().addObserver(
            StudyResClient::kUploadFinishedNotification,
            [&, signal = wait.signal()](const platform::Notification& note) {
                outcome = note.object.has_value() ? note.objectText() : "<none>";
                signal();
            });
        StudyResClient::sharedClient().uploadfile(folder, path);
        EXPECT_TRUE(wait.wait());
        return outcome;
    }
};

TEST_F(LearningServiceTest, TheStudyResourcesArePagedAndTheDetailCountsTheLook)
{
    // The refusal is an ordinary answer: the call is ok and the result field says "0".
    auto refused = runCall<StudyResList>([](auto done) {
        StudyResClient::sharedClient().getStudyResList("1", "数学", "小学一年级", "", 10, "1", "", 1, done);
    });
    ASSERT_TRUE(refused && refused->ok());
    EXPECT_EQ(refused->value().result, "0") << "without a session the list is refused";

    signInAs("parent01");
    std::vector<std::string> ids;
    // The twelve rows come ten to a page: ten, then two, then none. The third request shows that a
    // page past the end adds nothing and repeats nothing.
    for (int page = 1; page <= 3; ++page) {
        auto list = runCall<StudyResList>([page](auto done) {
            StudyResClient::sharedClient().getStudyResList("1", "数学", "小学一年级", "", 10, "1", "", page, done);
        });
        ASSERT_TRUE(list && list->ok());
        EXPECT_EQ(list->value().result, "1");
        for (const auto& row : list->value().list)
            ids.push_back(row.res_id.value_or(""));
    }
    EXPECT_EQ(ids.size(), 12u) << "twelve first-year maths exercises, ten a page";
    // Grade is left empty here, so subject and search text alone have to narrow the list down to
    // one row.
    auto search = runCall<StudyResList>([](auto done) {
        StudyResClient::sharedClient().getStudyResList("1", "数学", "", "", 10, "3", "第十二单元", 1, done);
    });
    ASSERT_TRUE(search && search->ok());
    ASSERT_EQ(search->value().list.size(), 1u);
    EXPECT_EQ(search->value().list[0].res_name, "第十二单元口算练习");

    const std::string id = ids.front();
    // Read before the detail call, because that call itself raises the count.
    const long long views = count("SELECT view_count FROM learning_resources WHERE id = " + id);
    auto detail = runCall<StudyResDetail>([&](auto done) { StudyResClient::sharedClient().getStudyResDetail(id, done); });
    ASSERT_TRUE(detail && detail->ok());
    EXPECT_EQ(detail->value().result, "1");
    EXPECT_EQ(detail->value().res_id, id);
    // The reply already includes this look: with n stored before, both the reply and the row must
    // say n + 1.
    EXPECT_EQ(detail->value().view_count, std::to_string(views + 1));
    EXPECT_EQ(count("SELECT view_count FROM learning_resources WHERE id = " + id), views + 1);
    // An id that does not exist is also answered normally, with result "0", rather than failing
    // the call.
    auto missing = runCall<StudyResDetail>([](auto done) { StudyResClient::sharedClient().getStudyResDetail("999", done); });
    ASSERT_TRUE(missing && missing->ok());
    EXPECT_EQ(missing->value().result, "0");
}

TEST_F(LearningServiceTest, TheVideoListNamesItsThumbnailsAndTheStoreLookupItsApplications)
{
    auto videos = runCall<VideoList>([](auto done) { VideoClient::sharedClient().getVideoList(done); });
    ASSERT_TRUE(videos && videos->ok());
    const VideoList& list = videos->value();
    EXPECT_EQ(list.code, "0");
    ASSERT_EQ(list.list.size(), 3u);
    EXPECT_EQ(list.list[0].title, "课本剧《小蝌蚪找妈妈》") << "newest first";
    EXPECT_EQ(VideoClient::playAddress(list.list[0]), VideoClient::videoRoot() + "/lvs/mp4/2026/tadpoles.mp4");
    // Cutting off the root leaves the path alone, which is then requested directly from the
    // service's files port. This relies on the thumbnail address beginning with videoRoot().
    const std::string thumbnail = VideoClient::thumbnailAddress(list.list[0]).substr(VideoClient::videoRoot().size());
    const std::string answer = rawExchange(
        service_->port("files"), "GET " + thumbnail + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(statusOf(answer), 200) << thumbnail;
    // A PNG file begins with one byte outside ASCII followed by the letters PNG, hence the three
    // characters from index 1.
    EXPECT_EQ(bodyOf(answer).substr(1, 3), "PNG");

    auto market = runCall<std::optional<ItunesModel>>(
        [](auto done) { StoreLookupClient::sharedClient().lookup(done); });
    ASSERT_TRUE(market && market->ok());
    // The answer is an optional inside a result, so it needs its own check after ok() before it is
    // read through.
    ASSERT_TRUE(market->value());
    EXPECT_EQ(market->value()->resultCount, 3);
    ASSERT_EQ(market->value()->results.size(), 3u);
    EXPECT_EQ(market->value()->results[0].trackName, "星桥学苑");
    EXPECT_EQ(market->value()->results[0].trackId, "1000000001");
}

TEST_F(LearningServiceTest, TheOlderUploadGoesIntoTheTokenOwnersPersonalDisk)
{
    // The file's name matters later: the last query looks for the stored row by it.
    const std::string path = platform::AppPaths::tmp() + "/周末手抄报.txt";
    ASSERT_TRUE(platform::FileSystem::writeAtomically(path, "手抄报的文字", 0600));
    auto& defaults = platform::UserDefaults::standard();
    // With a token the service does not know, the notification carries the message asking the user
    // to sign in again.
    LoginerUtil::setSecret(StudyResClient::kTokenKey, "not-a-token");
    EXPECT_EQ(upload("0", path), "登录已失效,请重新登录");

    // Signed in as the program signs in: the token goes where the sign-in keeps it,
    // the credential store; the defaults store holds none.
    auto grant = runCall<OAuthToken_sq>(
        [](auto done) { OAuthClient_sq::sharedClient().signIn("parent01", "123456", done); });
    ASSERT_TRUE(grant && grant->ok());
    LoginerUtil::setSecret(StudyResClient::kTokenKey, grant->value().access_token);
    EXPECT_TRUE(defaults.objectForKey(StudyResClient::kTokenKey).is_null());
    // Someone else's id in the form does not choose the disk: the token does.
    defaults.setObject("id", "2001");
    // The token is valid by now, so this refusal is about folder "9" and not about the session.
    EXPECT_EQ(upload("9", path), "分类不存在");
    // Counted after the refused uploads, so the growth of one belongs to the accepted upload
    // alone.
    const long long before = count("SELECT COUNT(*) FROM community_netdisk");
    EXPECT_EQ(upload("1", path), StudyResClient::kUploadSucceeded);
    EXPECT_EQ(count("SELECT COUNT(*) FROM community_netdisk"), before + 1);
    // Folder "1" of the call is stored as class_id 0 with the description shown here. The owner is
    // matched by login name, which proves the row went to parent01 although the "id" default says
    // 2001.
    EXPECT_EQ(count("SELECT COUNT(*) FROM community_netdisk d JOIN users u ON u.id = d.owner_id "
                    "WHERE u.login_name = 'parent01' AND d.class_id = 0 AND d.file_name = '周末手抄报.txt' "
                    "AND d.file_desc = '教育专区'"),
        1);
}

} // namespace
