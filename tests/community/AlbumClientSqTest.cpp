// The older community album client against the fake service terminal: each
// command's keys (the page size of 15 per page, the album read from "aid"),
// the records of the replies, the two uploads' form and file part, the upright
// redraw, and replies no server should send.
#include "clients/community/AlbumClient_sq.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "support/FakeCommandServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <map>

using namespace hs;
using platform::FormFields;
using platform::Json;
using testsupport::FakeServiceTerminal;

namespace {

// Runs every command through the client's shared instance. Login data comes from the secret store
// and the user defaults, so both are filled before each test; replies are set on the terminal
// before a command is started.
class AlbumClientSqTest : public testing::Test {
protected:
    FakeServiceTerminal terminal;
    AlbumClient_sq& client = AlbumClient_sq::sharedClient();

    void SetUp() override
    {
        // The token is stored where the client reads it and announced to the terminal below; the
        // two must match for the envelope check to pass.
        LoginerUtil::setSecret("accessToken", "svc-token");
        auto& defaults = platform::UserDefaults::standard();
        // These values turn up in the requests without being passed in: the class as "clazz_id",
        // the name as "username", and the album 7 as the "aid" of the comment list.
        defaults.setString("CLASS_ID", "101");
        defaults.setString("userName", "李爸爸");
        defaults.setString("aid", "7");
        terminal.expectToken("svc-token");
    }
    // The secret store outlives the fixture, so the token is taken out again and does not reach
    // the next test.
    void TearDown() override { LoginerUtil::setSecret("accessToken", std::nullopt); }

    // Turns a callback command into a plain return value by running the main loop until the
    // callback fires. T has to be named by the caller, as it cannot be deduced from start. An
    // empty optional means no callback came in time; a failed command still returns a result,
    // which holds the error.
    template<class T, class Start>
    std::optional<ServiceResult<T>> run(Start start)
    {
        // Shared with the callback, which may fire after the wait has given up and this function
        // has returned; it then writes into storage that still exists.
        auto result = std::make_shared<std::optional<ServiceResult<T>>>();
        MainLoopWait wait;
        auto done = wait.signal();
        start([result, done](ServiceResult<T> value) {
            // The value is stored before done is called, since done ends the wait and the result
            // is read right after it.
            result->emplace(std::move(value));
            done();
        });
        EXPECT_TRUE(wait.wait()) << "no result came";
        return *result;
    }

    // A plain grey, partly transparent picture, four bytes a pixel: 8 × 4 pixels take 128 bytes,
    // each 180.
    static platform::ImagePtr picture(int width, int height)
    {
        std::vector<std::uint8_t> rgba(static_cast<size_t>(width * height * 4), 180);
        return platform::Image::fromPixels(width, height, std::move(rgba));
    }

    // The text fields and the one file part of the last multipart command.
    struct Upload {
        std::map<std::string, std::string> fields;
        std::optional<testsupport::RecordedPart> file;
    };
    // A part with a file name is the file, each other part a text field. Were there two files, the
    // later one would be kept.
    Upload lastUpload() const
    {
        Upload upload;
        for (const auto& part : terminal.lastCommand().request.parts) {
            if (part.fileName.empty())
                upload.fields[part.name] = part.content;
            else
                upload.file = part;
        }
        return upload;
    }
};

// The two albums differ on purpose: the first has a numeric id and every key, the second a text id
// and neither url, description nor size.
Json albumsReply()
{
    return {{"result", 1},
        {"msglist",
            {{{"aid", 3}, {"name", "运动会"}, {"url", "http://127.0.0.1/a.png"}, {"description", "秋季"},
                 {"size", 4}},
                {{"aid", "5"}, {"name", "春游"}}}}};
}

TEST_F(AlbumClientSqTest, ListingCommandsSendTheirKeysWithFifteenRowsAPage)
{
    // A command with the exact keys it must send. The send function hides the record type of each
    // command, so that commands with different results fit into one table.
    struct Case {
        const char* commandType;
        FormFields keys;
        std::function<void(AlbumClient_sq&, std::function<void()>)> send;
    };
    // A later page is asked for as a longer first page: "page_size" is 15 times the page, so 15,
    // 30 and 45 for pages 1, 2 and 3, while "msgid" stays at what the caller gave or 0. The id
    // 9000000000 does not fit into 32 bits and must arrive whole. The comment text starts with a
    // space and holds an ampersand, neither of which may be trimmed or split.
    const std::vector<Case> cases = {
        {"getalbums", {{"msgid", "0"}, {"page_size", "15"}, {"clazz_id", "101"}},
            [](AlbumClient_sq& c, auto signal) {
                c.getalbums(1, [signal](auto) { signal(); });
            }},
        {"getalbums", {{"msgid", "0"}, {"page_size", "30"}, {"clazz_id", "101"}},
            [](AlbumClient_sq& c, auto signal) {
                c.getalbums(2, [signal](auto) { signal(); });
            }},
        {"getalbumsdetail",
            {{"aid", "3"}, {"pids", ""}, {"msgid", "0"}, {"page_size", "45"}, {"clazz_id", "101"}},
            [](AlbumClient_sq& c, auto signal) {
                c.getalbumDetail(3, "3", "", [signal](auto) { signal(); });
            }},
        // The album is the one chosen before, not one passed in.
        {"getalbumcomment",
            {{"aid", "7"}, {"msgid", "9000000000"}, {"page_size", "30"}, {"photo_id", "12"}},
            [](AlbumClient_sq& c, auto signal) {
                c.albumcommentlist(2, "12", 9000000000LL, [signal](auto) { signal(); });
            }},
        {"addalbumcomment",
            {{"photo_id", "12"}, {"content", " 好 & 美"}, {"username", "李爸爸"}, {"sendorigin", "a03"}},
            [](AlbumClient_sq& c, auto signal) {
                c.addalbumcomment("12", " 好 & 美", [signal](auto) { signal(); });
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.commandType) + " " + platform::describe(Json(c.keys)));
        // Drops what earlier rounds recorded, so that lastCommand below can only be this round's.
        terminal.clear();
        // A bare result is enough here; the test looks at the request and only needs the callback
        // to come.
        terminal.on(c.commandType, {{"result", 1}});
        MainLoopWait wait;
        c.send(client, wait.signal());
        ASSERT_TRUE(wait.wait());
        const auto command = terminal.lastCommand();
        EXPECT_EQ(command.commandtype, c.commandType);
        EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
        // Comparing whole maps catches a key too many as well as one too few or a wrong value.
        EXPECT_EQ(command.ownFields(), (std::map<std::string, std::string>(c.keys.begin(), c.keys.end())));
    }
}

TEST_F(AlbumClientSqTest, ListRepliesBecomeRecordsInReplyOrder)
{
    terminal.on("getalbums", albumsReply());
    auto albums = run<AlbumList_sq>([&](auto done) { client.getalbums(1, done); });
    ASSERT_TRUE(albums && albums->ok());
    const auto& list = albums->value().albumList;
    ASSERT_EQ(list.size(), 2u);
    // Numbers in the reply become text: id 3 reads as "3" and size 4 as "4". The second album's
    // text id passes as it is, and its absent url reads as an empty string.
    EXPECT_EQ(list[0].aid, "3");
    EXPECT_EQ(list[0].desc, "秋季");
    EXPECT_EQ(list[0].size, "4");
    EXPECT_EQ(list[1].aid, "5");
    EXPECT_EQ(list[1].url, "");

    terminal.on("getalbumsdetail",
        {{"result", 1},
            {"msglist",
                {{{"pid", 8}, {"caption", "接力"}, {"comment_count", 2}, {"url_tiny", "t"}, {"href", "h"},
                    {"text", "x"}, {"view_count", 9}}}}});
    auto photos = run<AlbumDetailList_sq>([&](auto done) { client.getalbumDetail(1, "3", "", done); });
    ASSERT_TRUE(photos && photos->ok());
    ASSERT_EQ(photos->value().albumList.size(), 1u);
    const auto& photo = photos->value().albumList[0];
    EXPECT_EQ(photo.pid, "8");
    EXPECT_EQ(photo.comment_count, "2");
    // The reply does carry all three keys. Joining the fields makes one check of it, since the sum
    // is empty only when each of them is.
    EXPECT_EQ(photo.href + photo.text + photo.view_count, "") << "never read from a reply";

    // A null or absent list is an empty page; a list of another type cannot be read.
    for (const Json& reply : {Json{{"result", 1}, {"msglist", nullptr}}, Json{{"result", 0}}}) {
        // The result code does not decide here: 0 without a list is as much an empty page as 1
        // with a null list.
        terminal.on("getalbumcomment", reply);
        auto comments = run<AlbumCommentList_sq>([&](auto done) { client.albumcommentlist(1, "8", 0, done); });
        ASSERT_TRUE(comments && comments->ok()) << reply.dump();
        EXPECT_TRUE(comments->value().albumList.empty());
    }
    // Text where the list belongs is an error, and it still has to reach the callback.
    terminal.on("getalbumcomment", {{"result", 1}, {"msglist", "none"}});
    auto unreadable = run<AlbumCommentList_sq>([&](auto done) { client.albumcommentlist(1, "8", 0, done); });
    ASSERT_TRUE(unreadable);
    EXPECT_FALSE(unreadable->ok());
}

TEST_F(AlbumClientSqTest, PhotoUploadSendsTheEnvelopeAndTheFieldsInTheFormAndArrivesUpright)
{
    terminal.on("send_photo", {{"result", "1"}, {"desc", "上传成功"}});
    // Taken in portrait: 8 × 4 pixels shown turned a quarter.
    auto turned = picture(8, 4)->withOrientation(platform::ImageOrientation::Right);
    auto reply = run<IMUploadResult_sq>([&](auto done) { client.uploadPic(turned, "春游 & 合影", "3", done); });
    ASSERT_TRUE(reply && reply->ok());
    EXPECT_EQ(reply->value().result, "1");
    const auto command = terminal.lastCommand();
    EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
    const Upload upload = lastUpload();
    // In an upload the command name and the envelope travel as form parts, beside the fields of
    // the command itself.
    EXPECT_EQ(upload.fields.at("commandtype"), "send_photo");
    EXPECT_EQ(upload.fields.at("caption"), "春游 & 合影");
    EXPECT_EQ(upload.fields.at("aid"), "3");
    EXPECT_EQ(upload.fields.at("clazz_id"), "101");
    EXPECT_EQ(upload.fields.at("username"), "李爸爸");
    EXPECT_EQ(upload.fields.at("sendorigin"), "a03");
    ASSERT_TRUE(upload.file);
    EXPECT_EQ(upload.file->name, "fileupload");
    EXPECT_EQ(upload.file->fileName, "upload.jpg");
    EXPECT_EQ(upload.file->contentType, "image/jpg");
    // Decodes the bytes that were sent. Orientation Up together with a size of 4 × 8 shows that
    // the pixels themselves were turned, so a reader that ignores orientation marks sees the
    // picture right.
    auto sent = platform::Image::fromData(
        std::vector<std::uint8_t>(upload.file->content.begin(), upload.file->content.end()));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->orientation(), platform::ImageOrientation::Up);
    EXPECT_EQ(sent->size().width, 4);
    EXPECT_EQ(sent->size().height, 8);
}

TEST_F(AlbumClientSqTest, AvatarUploadNamesItsPartAsTheServiceTakesIt)
{
    terminal.on("send_avatar", {{"result", 1}, {"desc", "更新成功"}});
    auto reply = run<ResultMsg>([&](auto done) { client.profileimage(picture(6, 6), done); });
    ASSERT_TRUE(reply && reply->ok());
    const Upload upload = lastUpload();
    EXPECT_EQ(upload.fields.at("commandtype"), "send_avatar");
    // An avatar has no caption, and the key is left out altogether, not sent empty.
    EXPECT_FALSE(upload.fields.count("caption"));
    ASSERT_TRUE(upload.file);
    EXPECT_EQ(upload.file->name, "fileupload");
    EXPECT_EQ(upload.file->fileName, "news_image.jpg");
    EXPECT_EQ(upload.file->contentType, "image/png");
}

TEST_F(AlbumClientSqTest, UploadRepliesThatAreNoJsonReadAsEmptyRecordsAndNothingIsSentWithoutPixels)
{
    terminal.on("send_photo", [](const testsupport::ServiceCommand&) {
        return testsupport::LoopbackReply::text("<html>ok</html>", "text/html");
    });
    // The transfer went through, so this counts as success with an empty record. Callers learn
    // nothing from ok() alone here and have to look at the result field.
    auto reply = run<IMUploadResult_sq>([&](auto done) { client.uploadPic(picture(4, 4), "", "3", done); });
    ASSERT_TRUE(reply && reply->ok());
    EXPECT_EQ(reply->value().result, "");

    // Clears the record of the first upload, so the count of 0 below speaks of the second alone.
    terminal.clear();
    // Without a picture the client fails the call itself, through the same callback, before any
    // request goes out.
    auto none = run<IMUploadResult_sq>([&](auto done) { client.uploadPic(nullptr, "", "3", done); });
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->ok());
    EXPECT_EQ(terminal.commandCount(), 0u);
}

TEST_F(AlbumClientSqTest, EveryReplyShapeReachesItsCallbackOnce)
{
    testsupport::HostileReplySweep sweep;
    // Each command is registered with one good reply, from which the sweep sets up the shapes it
    // runs the function below against.
    sweep.command(terminal, "getalbums", albumsReply())
        .command(terminal, "getalbumsdetail", {{"result", 1}, {"msglist", {{{"pid", 1}, {"url_tiny", "u"}}}}})
        .command(terminal, "getalbumcomment", {{"result", 1}, {"msglist", {{{"comment_id", 1}, {"text", "t"}}}}})
        .command(terminal, "addalbumcomment", {{"result", 1}, {"desc", "ok"}})
        .command(terminal, "send_photo", {{"result", 1}, {"desc", "ok"}});
    // Starts all five commands at once for one shape of reply. The run helper would not do,
    // because it stops at the first callback and could not see a second one.
    sweep.run([&](const std::string&) {
        int calls = 0;
        auto count = [&calls](auto) { ++calls; };
        client.getalbums(1, count);
        client.getalbumDetail(1, "3", "", count);
        client.albumcommentlist(1, "1", 0, count);
        client.addalbumcomment("1", "hi", count);
        client.uploadPic(picture(2, 2), "", "3", count);
        // Waits until no request is left, which lets a repeated callback still be counted. It also
        // keeps the counter alive for as long as a callback may write to it, since that is a local
        // captured by reference.
        ASSERT_TRUE(testsupport::settleRequests());
        EXPECT_EQ(calls, 5);
    });
}

} // namespace
