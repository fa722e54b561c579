// The client against the stand-in service: every call is served from the seeded
// demo school and its signatures are checked there.
#include "CommunityFixture.h"

#include "core/LoginerUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "server/StandInService.h"

#include <filesystem>

namespace {

// Each case gets a service and data folder of its own, but the client is one shared object for the
// whole process, so SetUp and TearDown clear its token and user. A case signs in first, since
// later calls run as the user signed in last, and passes its requests through run, which turns the
// client's callbacks into plain return values.
class CommunityServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
        // Kept in a member because TearDown deletes the folder by this path.
        dataFolder_ = platform::AppPaths::makeTemporaryHome() + "/service-data";
        service::ServiceOptions options;
        options.dataFolder = dataFolder_;
        options.quiet = true;
        std::string error;
        // A fatal failure in SetUp makes GoogleTest skip the case's body but still run TearDown,
        // so the entries below are read only from a service that started.
        ASSERT_TRUE(service_.start(options, error)) << error;
        // Points the client's configuration at the running service. This has to follow start and
        // come before the first request; reset in TearDown undoes it.
        for (const auto& [name, value] : service_.entries())
            ServerConfig::setEntry(ServerConfig::indexOf(name), value);
        client().setAccess_token(std::nullopt);
        client().setUserInfo(std::nullopt);
        client().forgetCommunityIds(); // the process-wide table an earlier case filled
    }
    void TearDown() override
    {
        // The positions case stores this secret. Clearing it after each case keeps that session
        // from reaching the next one.
        LoginerUtil::setSecret("accessToken", std::nullopt);
        // The service stops before its folder is deleted, so it is no longer working on the files
        // being removed.
        service_.stop();
        ServerConfig::reset();
        client().setAccess_token(std::nullopt);
        client().setUserInfo(std::nullopt);
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, so a failed
        // delete cannot fail the case.
        std::filesystem::remove_all(dataFolder_, ignored);
    }

    static CommunityClient& client() { return CommunityClient::sharedClient(); }

    // Start receives the callback and must hand it to one client call; T is named by the caller
    // because it cannot be deduced from the lambda. run blocks until the callback fires or the
    // wait gives up, and in the second case returns an error, so the caller's ok() check fails
    // too.
    template<class T, class Start>
    static ServiceResult<T> run(Start start)
    {
        // Shared between this call and the callback: if the wait gives up and run returns, a late
        // reply still writes into a living object and not into a dead stack frame.
        auto result = std::make_shared<std::optional<ServiceResult<T>>>();
        MainLoopWait wait;
        auto done = wait.signal();
        start([result, done](ServiceResult<T> value) {
            // Stored before done is signalled, so the value is there once the wait ends.
            result->emplace(std::move(value));
            done();
        });
        // ASSERT_TRUE would not compile here, because it returns nothing from a function that must
        // return a result.
        EXPECT_TRUE(wait.wait()) << "no result came";
        if (!*result)
            return CallError::unreadable("no result");
        return std::move(**result);
    }

    // Signs in with the one password and third argument used for parents and teachers alike. A
    // failed sign-in is recorded and yields an empty user, so the case runs on; callers that index
    // into the user's classes must check for emptiness first.
    CommunityUserInfo signIn(const std::string& login)
    {
        auto user = run<CommunityUserInfo>([&](auto done) { client().signIn(login, "123456", "3", done); });
        EXPECT_TRUE(user.ok()) << (user.ok() ? "" : user.error().netError.message);
        return user.ok() ? user.value() : CommunityUserInfo();
    }

    std::string dataFolder_;
    service::StandInService service_;
};

TEST_F(CommunityServiceTest, AParentSignsInPostsAMoodAndReadsTheFeedsAndComments)
{
    const CommunityUserInfo user = signIn("parent01");
    EXPECT_EQ(user.id, "3001");
    // Fatal, because clazz[0] is read further down.
    ASSERT_FALSE(user.clazz.empty());

    // The text holds & and =, which separate fields in a form body, next to multi-byte characters.
    // Getting it back unchanged shows that it was escaped on the way.
    auto mood = run<Json>([&](auto done) { client().addMood("今天天气真好 a&b=c", user.clazz[0].id, done); });
    ASSERT_TRUE(mood.ok());
    EXPECT_EQ(mood.value()["result"], 1);
    auto feed = run<std::optional<std::vector<FDModel>>>(
        [&](auto done) { client().fetchClassDynamicWithType("1", user.clazz[0].id, 0, "1", "10", done); });
    // Two checks, since a successful result may still carry no list, and the next line
    // dereferences it.
    ASSERT_TRUE(feed.ok() && feed.value());
    // The mood just posted is expected first, so the feed runs from the newest entry.
    EXPECT_EQ(feed.value()->front().title, "今天天气真好 a&b=c");
    feed = run<std::optional<std::vector<FDModel>>>(
        [&](auto done) { client().fetchFriendDynamicWithType("1", 2, "1", "10", done); });
    ASSERT_TRUE(feed.ok() && feed.value());

    // feed was reassigned above, so this id comes from the friend feed and not from the class
    // feed.
    const std::string moodId = feed.value()->front().source_id;
    ASSERT_TRUE(run<Json>([&](auto done) { client().addComment(moodId, "赞(#微笑)", user.id, done); }).ok());
    auto comments
        = run<std::vector<MoodCommentModel>>([&](auto done) { client().getMoodComment(moodId, done); });
    ASSERT_TRUE(comments.ok());
    ASSERT_EQ(comments.value().size(), 1u);
    EXPECT_EQ(comments.value()[0].text, "赞(#微笑)");

    // getUseridByRemoteid takes no login name as an argument, so the name is put in the defaults
    // before the call.
    platform::UserDefaults::standard().setObject("login_name", "parent01");
    auto id = run<Json>([&](auto done) { client().getUseridByRemoteid(done); });
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(id.value()["info"]["userid"], "3001");
}

// The steps build on each other: the first list gives the album id, the upload into that album
// gives the photo id, and the comment and the deletion use that photo.
TEST_F(CommunityServiceTest, AlbumsPhotosUploadsResourcesAndTheNetDiskAreServed)
{
    const CommunityUserInfo teacher = signIn("teacher01");
    auto albums = run<std::vector<ClassPhotoGetAlbumsModel>>(
        [&](auto done) { client().getPhotoAlbumsClassFolderList("101", 1, done); });
    ASSERT_TRUE(albums.ok());
    ASSERT_FALSE(albums.value().empty());
    const int aid = albums.value()[0].aid;

    // 4 by 4 pixels with four channels each, 64 bytes in all.
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 120);
    auto picture = platform::Image::fromPixels(4, 4, std::move(rgba));
    auto upload = run<Json>([&](auto done) { client().uploadPhoto(picture, std::nullopt, aid, aid, done); });
    ASSERT_TRUE(upload.ok());
    EXPECT_EQ(upload.value()["result"], 1);
    auto photos = run<std::vector<ClassAlbumsPhoto>>(
        [&](auto done) { client().getPhotoAlbumsClassPictureList(aid, 1, done); });
    ASSERT_TRUE(photos.ok());
    // At least one photo from before and the new one, which is expected at the back.
    ASSERT_GE(photos.value().size(), 2u);
    // A reference into photos, which therefore has to stay unchanged until the deletion below has
    // used mine.
    const ClassAlbumsPhoto& mine = photos.value().back();
    EXPECT_EQ(mine.uid, teacher.id);
    // The personalPhotos reading of the same page holds the same photos with integer ids.
    auto personalPhotos = run<std::vector<PersonAlbumsPhoto>>(
        [&](auto done) { client().getPhotoAlbumsPersonPictureList(aid, 1, done); });
    ASSERT_TRUE(personalPhotos.ok());
    ASSERT_EQ(personalPhotos.value().size(), photos.value().size());
    EXPECT_EQ(std::to_string(personalPhotos.value().back().pid), mine.pid);
    EXPECT_EQ(personalPhotos.value().back().aid, aid);
    EXPECT_EQ(std::to_string(personalPhotos.value().back().uid), teacher.id);

    // The comment calls take the id as a number, while this model holds it as text.
    const int pid = std::stoi(mine.pid);
    ASSERT_TRUE(run<Json>([&](auto done) { client().addPhotoComment(pid, "真棒&=", done); }).ok());
    auto photoComments
        = run<std::vector<PhotoCommentModel>>([&](auto done) { client().getPhotoComment(pid, done); });
    ASSERT_TRUE(photoComments.ok());
    ASSERT_EQ(photoComments.value().size(), 1u);
    EXPECT_EQ(photoComments.value()[0].text, "真棒&=");
    // Deleted only after its comments were read. The call names the uploader as well as the photo.
    auto deleted = run<Json>([&](auto done) { client().delphoto(teacher.id, mine.pid, done); });
    ASSERT_TRUE(deleted.ok());
    EXPECT_EQ(deleted.value()["result"], 1);

    auto created = run<Json>([&](auto done) { client().addPhotoAlbume("我的相册", "描述", done); });
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(created.value()["result"], 1);
    auto personal = run<std::vector<PersonPhotoGetAlbumsModel>>(
        [&](auto done) { client().getPhotoAlbumsPersonFolderList(1, done); });
    ASSERT_TRUE(personal.ok());
    // Exactly one: the album created just above is the teacher's only personal album.
    ASSERT_EQ(personal.value().size(), 1u);

    for (auto* path : {"avatar", "qln"}) {
        SCOPED_TRACE(path);
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        auto avatar = std::string(path) == "avatar"
            ? run<Json>([&](auto done) { client().uploadAvatar(picture, done); })
            : run<Json>([&](auto done) { client().uploadAvatarQln(picture, teacher.id, done); });
        ASSERT_TRUE(avatar.ok());
        EXPECT_EQ(avatar.value()["result"], 1);
    }
    ASSERT_TRUE(
        run<Json>([&](auto done) { client().uploadFile(picture, "课件", "101", "1.jpg", done); }).ok());
    auto disk = run<std::vector<NetDiskItemModel>>([&](auto done) { client().getNetDiskList("101", done); });
    ASSERT_TRUE(disk.ok());
    // The class's two seeded files, then the upload.
    ASSERT_EQ(disk.value().size(), 3u);
    EXPECT_EQ(disk.value().back().file_desc, "课件");

    auto resources = run<std::optional<std::vector<LearnResourceItem>>>(
        [&](auto done) { client().getResourceList("", "1", "数学", "小学一年级", 1, 0, done); });
    ASSERT_TRUE(resources.ok() && resources.value());
    ASSERT_FALSE(resources.value()->empty());
    auto detail = run<std::optional<ResourceObj>>(
        [&](auto done) { client().getResourceDetail(resources.value()->front().res_id, done); });
    ASSERT_TRUE(detail.ok() && detail.value());
    // The id found in the list must lead to the same resource in the detail call.
    EXPECT_EQ(detail.value()->res_name, resources.value()->front().res_name);
}

TEST_F(CommunityServiceTest, AClassSeesItsAlbumsAndOnlyTheUploaderOrTheClassTeacherDeletesAPhoto)
{
    // A failed request gives an empty list, just as a class without albums would, so a refusal
    // shows up as empty here.
    auto albumNames = [&](const std::string& classId) {
        std::vector<std::string> names;
        auto albums = run<std::vector<ClassPhotoGetAlbumsModel>>(
            [&](auto done) { client().getPhotoAlbumsClassFolderList(classId, 1, done); });
        if (albums.ok())
            for (const auto& album : albums.value())
                names.push_back(album.ownername + "的" + album.name + " " + std::to_string(album.size));
        return names;
    };
    // Returns the service's own result, or -1 when no usable reply came. An expected 0 therefore
    // proves that the service answered and refused.
    auto deletes = [&](const std::string& uid, const std::string& pid) {
        auto reply = run<Json>([&](auto done) { client().delphoto(uid, pid, done); });
        return reply.ok() ? platform::jsonInt(reply.value(), "result") : -1;
    };
    auto photoIds = [&](int aid) {
        std::vector<std::string> ids;
        auto photos = run<std::vector<ClassAlbumsPhoto>>(
            [&](auto done) { client().getPhotoAlbumsClassPictureList(aid, 1, done); });
        if (photos.ok())
            for (const auto& photo : photos.value())
                ids.push_back(photo.pid);
        return ids;
    };

    // Each signIn changes who the following calls act for, so the order of these three blocks
    // matters: photos 6 and 4 are gone after the blocks that delete them.
    signIn("parent02"); // class 101 only
    EXPECT_EQ(albumNames("101"), (std::vector<std::string>{"王老师的运动会 3", "李小明家长的春游 2"}));
    EXPECT_TRUE(albumNames("102").empty()) << "another class's albums are refused";
    EXPECT_EQ(deletes("3001", "5"), 0) << "a classmate's photo";
    EXPECT_EQ(deletes("3002", "5"), 0) << "a wrong uploader named";

    signIn("parent01");
    EXPECT_EQ(deletes("3002", "4"), 0) << "another parent's photo in a class album";
    EXPECT_EQ(deletes("3001", "6"), 1) << "the uploader";

    signIn("teacher01");
    EXPECT_EQ(deletes("3001", "4"), 0) << "the uploader must be named";
    EXPECT_EQ(deletes("3002", "4"), 1) << "the class's teacher";
    EXPECT_EQ(deletes("3001", "2"), 0) << "a personal album is not the class's";
    EXPECT_EQ(photoIds(1), (std::vector<std::string>{"1", "3"}));
    // The albums began with 3 and 2 photos. The two accepted deletions, 6 and 4, leave 2 and 1,
    // and photo 5 outlasts both refused attempts on it.
    EXPECT_EQ(photoIds(3), (std::vector<std::string>{"5"}));
    auto comments = run<std::vector<PhotoCommentModel>>([&](auto done) { client().getPhotoComment(5, done); });
    ASSERT_TRUE(comments.ok());
    ASSERT_EQ(comments.value().size(), 1u);
    EXPECT_EQ(comments.value()[0].user.name, "王老师");
}

TEST_F(CommunityServiceTest, PositionsAndIdLookupsAreServedAndAWrongSignatureIsRefused)
{
    const CommunityUserInfo parent = signIn("parent03");
    // The positions server answers 陈家长's children to 陈家长's own service session.
    LoginerUtil::setSecret("accessToken", service_.context().store.issueToken("terminal", 3003));
    auto positions
        = run<std::vector<PositionModel>>([&](auto done) { client().getPositions("陈家长", done); });
    ASSERT_TRUE(positions.ok());
    ASSERT_EQ(positions.value().size(), 2u);
    // The last positions are today's; today's route has four points in report
    // order, and an earlier day keeps its own.
    const std::string day = positions.value()[0].reportDate.substr(0, 10);
    // The first ten characters of a report date are its day, as in 2026-09-12. The request joins
    // the child, the day and a number with bars.
    auto history = run<std::vector<PositionModel>>([&](auto done) {
        client().getPositionHistory(positions.value()[0].child_dn + "|" + day + "|20", done);
    });
    ASSERT_TRUE(history.ok());
    ASSERT_EQ(history.value().size(), 4u);
    EXPECT_EQ(history.value().back().reportDate, positions.value()[0].reportDate);
    // Compared as text, which follows time because the dates begin with the year, then the month
    // and the day.
    EXPECT_LT(history.value().front().reportDate, history.value().back().reportDate);
    auto earlier = run<std::vector<PositionModel>>([&](auto done) {
        client().getPositionHistory(positions.value()[0].child_dn + "|2026-09-12|20", done);
    });
    ASSERT_TRUE(earlier.ok());
    EXPECT_EQ(earlier.value().size(), 1u);

    // getgetCommunityIdV2 takes no callback, so the case keeps the table as it was before the call
    // and waits for it to differ.
    const auto before = client().idsTable();
    client().getgetCommunityIdV2("2001,", "3001,3002,");
    ASSERT_TRUE(MainLoopWait::until(
        "the fill's table", [&] { return client().idsTable() != before; },
        [&] { return std::to_string(client().idsTable()->size()) + " kinds in the table"; }));
    EXPECT_EQ(client().getCommunityWithId("2001"), "2001");
    EXPECT_EQ(client().getCommunityWithId("3002"), "3002");

    // A token the service never issued: the call ends, refused.
    client().setAccess_token("forged");
    auto refused = run<Json>([&](auto done) { client().addMood("x", std::nullopt, done); });
    // The refusal arrives as a readable reply, so ok() is true and the error stands in the body.
    ASSERT_TRUE(refused.ok());
    EXPECT_EQ(refused.value()["error"], "invalid_token");
}

} // namespace
