// What the album client of the first-generation class albums puts on the wire
// and what reaches its callbacks: each command's name, keys and envelope, the
// records of every reply shape, the multipart upload with its envelope and
// fields as parts and the file last, and the upright redraw of every
// orientation, checked by pixels.
#include "clients/classspace/AlbumClient.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "support/FakeCommandServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>

using namespace hs;

using platform::Json;
using testsupport::FakeServiceTerminal;
using testsupport::LoopbackReply;

namespace {

// The token both ends are given: SetUp stores it as the secret and tells the terminal to expect
// it, and the command test compares it with the token each command carried.
constexpr const char* kAlbumToken = "album-token";

// The framework builds a new fixture for each test, so the terminal starts anew while the client
// is one shared object that outlives them all. Whatever a test needs from stored state therefore
// has to be set in SetUp, not left over from an earlier test.
class AlbumClientTest : public testing::Test {
protected:
    FakeServiceTerminal terminal;
    AlbumClient& client = AlbumClient::sharedClient();

    void SetUp() override
    {
        // These stored values reappear in the expected fields of the command test: classid as
        // clazz_id, userName as username and id as user_id. Changing one here means changing the
        // table there too.
        LoginerUtil::setSecret("accessToken", std::string(kAlbumToken));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("classid", "101");
        defaults.setString("userName", "李小明家长");
        defaults.setString("id", "3001");
        terminal.expectToken(std::string(kAlbumToken));
    }

    // Turns one callback call into a plain return value by running until the callback has
    // signalled. T can't be deduced from a lambda, so callers name it, as in run<AlbumList>. If
    // the wait fails, the result is an empty optional and the test goes on, so callers must assert
    // the optional before they look inside it.
    template<class T>
    std::optional<ServiceResult<T>> run(const std::function<void(AlbumClient::Reply<T>)>& send)
    {
        std::optional<ServiceResult<T>> outcome;
        MainLoopWait wait;
        auto signal = wait.signal();
        send([&, signal](ServiceResult<T> result) {
            // The result is stored before the signal is given, so a wait that ends by the signal
            // finds the outcome filled.
            outcome.emplace(std::move(result));
            signal();
        });
        EXPECT_TRUE(wait.wait());
        return outcome;
    }

    // A 3 x 2 picture whose six pixels differ, in the given orientation.
    static platform::ImagePtr marked(platform::ImageOrientation orientation)
    {
        std::vector<std::uint8_t> rgba;
        // The red bytes become 0, 40, 80, 120, 160 and 200: all fit in a byte, and markAt gets the
        // pixel's number back by dividing by 40.
        for (int i = 0; i < 6; ++i)
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(40 * i), 0, 0, 255});
        return platform::Image::fromPixels(3, 2, std::move(rgba))->withOrientation(orientation);
    }
    // Reads the red byte of a pixel, four bytes to a pixel. In a picture 2 wide, x 1 and y 2 give
    // (2 * 2 + 1) * 4 = 20, and a red of 200 there is mark 5. The division rounds down, so 199
    // would read as 4: use it only on pixels kept exactly. It doesn't check x and y, so the caller
    // must know the size first.
    static int markAt(const platform::Image& image, int x, int y)
    {
        return image.rgba()[static_cast<size_t>((y * image.pixelWidth() + x) * 4)] / 40;
    }
};

TEST_F(AlbumClientTest, EachCommandSendsItsNameKeysAndEnvelope)
{
    // The replies only have to let each call finish; this test judges the requests. The three list
    // commands get an empty msglist, the two adding commands just a result and a text.
    for (const char* command : {"getalbums", "getalbumsdetail", "getalbumcomment"})
        terminal.on(command, Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array()}});
    for (const char* command : {"addclazzalbum", "addalbumcomment"})
        terminal.on(command, Json{{"result", 1}, {"desc", "ok"}});
    // The commands answer with different record types, so each send takes a plain end function and
    // wraps it in a lambda that accepts whatever result comes and drops it. That lets one table
    // hold them all.
    struct Case {
        const char* commandType;
        std::function<void(std::function<void()>)> send;
        std::map<std::string, std::string> fields;
    };
    // The first row asks for class 102 while the stored class is 101, so it passes only if the
    // argument is what gets sent.
    const Case cases[] = {
        {"getalbums",
            [&](auto end) { client.getalbums("7", "20", "102", [end](auto) { end(); }); },
            {{"msgid", "7"}, {"page_size", "20"}, {"clazz_id", "102"}}},
        {"getalbumsdetail",
            [&](auto end) { client.getalbumdetail("0", "20", "101", "5", "", [end](auto) { end(); }); },
            {{"msgid", "0"}, {"page_size", "20"}, {"clazz_id", "101"}, {"aid", "5"}, {"pids", ""}}},
        // The class, the name and the user id come from the stored defaults.
        {"addclazzalbum", [&](auto end) { client.addAlbum("春游", [end](auto) { end(); }); },
            {{"album_name", "春游"}, {"clazz_id", "101"}, {"username", "李小明家长"}, {"user_id", "3001"},
                {"sendorigin", "I01"}}},
        {"addalbumcomment", [&](auto end) { client.addalbumcomment("9", "好看", [end](auto) { end(); }); },
            {{"photo_id", "9"}, {"content", "好看"}, {"username", "李小明家长"}, {"sendorigin", "I01"}}},
        // The album comes first, the photo second.
        {"getalbumcomment",
            [&](auto end) { client.albumcommentlist("5", "9", "33", "20", [end](auto) { end(); }); },
            {{"aid", "5"}, {"photo_id", "9"}, {"msgid", "33"}, {"page_size", "20"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandType);
        // Clearing comes before the send, so that lastCommand speaks of this row and not of the
        // one before.
        terminal.clear();
        MainLoopWait wait;
        c.send(wait.signal());
        ASSERT_TRUE(wait.wait());
        const auto sent = terminal.lastCommand();
        EXPECT_EQ(sent.commandtype, c.commandType);
        EXPECT_TRUE(sent.envelopeOk()) << sent.describeProblems();
        EXPECT_EQ(sent.extendToken, std::optional<std::string>(kAlbumToken));
        // The whole map is compared, so a field too many fails the row just as a missing or wrong
        // one does.
        EXPECT_EQ(sent.ownFields(), c.fields);
        EXPECT_NE(sent.request.path.find("terminal.do"), std::string::npos);
    }
}

TEST_F(AlbumClientTest, RepliesOfEveryResultReachTheCallerAsRecords)
{
    // "msglist" null: an empty list with "result" and "desc" still read.
    terminal.on("getalbums", Json{{"result", 1}, {"desc", "无相册"}, {"msglist", nullptr}});
    // Two things are asserted before the record is read: that a callback came at all, and that it
    // brought a value and not an error.
    const auto empty = run<AlbumList>([&](auto done) { client.getalbums("0", "20", "101", done); });
    ASSERT_TRUE(empty && empty->ok());
    EXPECT_TRUE(empty->value().items.empty());
    EXPECT_EQ(empty->value().result, "1");
    EXPECT_EQ(empty->value().desc, "无相册");

    // A refusal is a record too; numbers arrive as their decimal text, missing keys as "".
    terminal.on("getalbumsdetail",
        Json{{"result", "0"}, {"desc", "相册不存在"},
            {"msglist", Json::array({Json{{"pid", 12}, {"aid", "5"}, {"comment_count", 3}, {"caption", nullptr}}})}});
    const auto refused
        = run<AlbumDetailList>([&](auto done) { client.getalbumdetail("0", "20", "101", "5", "", done); });
    // ok() and succeeded() answer different questions: here the call is ok because a record
    // arrived, while the record's own result of "0" makes succeeded() false.
    ASSERT_TRUE(refused && refused->ok());
    EXPECT_FALSE(refused->value().succeeded());
    EXPECT_EQ(refused->value().desc, "相册不存在");
    ASSERT_EQ(refused->value().items.size(), 1u);
    EXPECT_EQ(refused->value().items[0].pid, "12");
    EXPECT_EQ(refused->value().items[0].comment_count, "3");
    EXPECT_EQ(refused->value().items[0].caption, "");
    EXPECT_EQ(refused->value().items[0].url_large, "");

    terminal.on("getalbumcomment",
        Json{{"result", 1}, {"desc", ""},
            {"msglist", Json::array({Json{{"comment_id", 4}, {"username", "王老师"}, {"text", "好"}},
                            Json{{"comment_id", 6}, {"username", "陈家长"}}})}});
    const auto comments
        = run<AlbumCommentList>([&](auto done) { client.albumcommentlist("5", "9", "0", "20", done); });
    // The second comment has no text key, yet it must still count as a record and keep its place
    // after the first.
    ASSERT_TRUE(comments && comments->ok());
    ASSERT_EQ(comments->value().items.size(), 2u);
    EXPECT_EQ(comments->value().items[1].comment_id, "6");
    EXPECT_EQ(comments->value().items[0].text, "好");
}

TEST_F(AlbumClientTest, TheUploadCarriesEnvelopeAndFieldsAsPartsWithTheFileLast)
{
    terminal.on("send_photo", Json{{"result", 1}, {"desc", "上传成功"}});
    const auto reply = run<ResultMsg>([&](auto done) {
        client.uploadPic(marked(platform::ImageOrientation::Left), "", "5", "101", "parent01", done);
    });
    ASSERT_TRUE(reply && reply->ok());
    EXPECT_EQ(reply->value().desc, "上传成功");
    const auto sent = terminal.lastCommand();
    EXPECT_EQ(sent.commandtype, "send_photo");
    EXPECT_TRUE(sent.envelopeOk()) << sent.describeProblems();
    EXPECT_TRUE(sent.request.rawQuery.empty()) << "the envelope travels in the body";
    const auto& parts = sent.request.parts;
    // Eight fields and the file: caption, aid, clazz_id, username, sendorigin, commandtype, extend
    // and origin, then fileupload.
    ASSERT_EQ(parts.size(), 9u);
    std::map<std::string, std::string> fields;
    // Stops one short of the end, at indexes 0 to 7 of nine parts, because the last part is the
    // file and is the only one that may have a file name.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        EXPECT_TRUE(parts[i].fileName.empty()) << parts[i].name;
        fields[parts[i].name] = parts[i].content;
    }
    EXPECT_EQ(fields["caption"], ""); // an empty caption is sent as empty text
    EXPECT_EQ(fields["aid"], "5");
    EXPECT_EQ(fields["clazz_id"], "101");
    EXPECT_EQ(fields["username"], "parent01");
    EXPECT_EQ(fields["sendorigin"], "I01");
    EXPECT_EQ(fields["commandtype"], "send_photo");
    EXPECT_TRUE(fields.count("extend") && fields.count("origin"));
    const auto& file = parts.back();
    EXPECT_EQ(file.name, "fileupload");
    EXPECT_EQ(file.fileName, "pic.jpg");
    EXPECT_EQ(file.contentType, "image/jpg");
    // The picture went up upright: turned left, a 3 x 2 picture shows 2 x 3.
    const auto uploaded = platform::Image::fromData(std::vector<std::uint8_t>(file.content.begin(), file.content.end()));
    // Only the size is compared here, since JPEG compression may shift the red values that markAt
    // relies on. The exact pixels are checked in the orientation test.
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->pixelWidth(), 2);
    EXPECT_EQ(uploaded->pixelHeight(), 3);
}

TEST_F(AlbumClientTest, AnUploadReplyThatIsNoJsonGivesAnEmptyResult)
{
    terminal.on("send_photo", [](const auto&) {
        LoopbackReply reply;
        reply.contentType = "text/html";
        reply.body = "<html>busy</html>";
        return reply;
    });
    const auto reply = run<ResultMsg>([&](auto done) {
        client.uploadPic(marked(platform::ImageOrientation::Up), "x", "5", "101", "parent01", done);
    });
    // A body that can't be parsed still ends as a value, not as an error; what shows it is the
    // null result, which resultValue() reads as 0.
    ASSERT_TRUE(reply && reply->ok());
    EXPECT_EQ(reply->value().resultValue(), 0);
    EXPECT_TRUE(reply->value().result.is_null());
    EXPECT_EQ(reply->value().desc, "");
}

TEST_F(AlbumClientTest, CallsWithoutCallbacksEndQuietly)
{
    terminal.on("send_photo", Json{{"result", 1}, {"desc", "上传成功"}});
    terminal.on("addalbumcomment", Json{{"result", 1}, {"desc", "ok"}});
    // With no callback there is nothing for run to wait on, so these two calls are left to finish
    // until settleRequests further down.
    client.uploadPic(marked(platform::ImageOrientation::Up), "x", "5", "101", "parent01", nullptr);
    client.addalbumcomment("9", "好", nullptr);
    // A picture without pixels is refused before anything is sent.
    const auto empty = run<ResultMsg>([&](auto done) {
        client.uploadPic(platform::Image::named("no-such-picture"), "", "5", "101", "parent01", done);
    });
    ASSERT_TRUE(empty);
    EXPECT_TRUE(!empty->ok() && empty->error().isTransport());
    EXPECT_TRUE(testsupport::settleRequests());
    // Counted only after the requests have settled. The one send_photo is the first upload; the
    // picture without pixels would have made it two.
    EXPECT_EQ(terminal.commands("send_photo").size(), 1u);
    EXPECT_EQ(terminal.commands("addalbumcomment").size(), 1u);
}

TEST_F(AlbumClientTest, EveryOrientationIsRedrawnUprightPixelForPixel)
{
    using O = platform::ImageOrientation;
    // The stored 3 x 2 picture, marks 0..5 row by row:   0 1 2
    //                                                    3 4 5
    // and how each orientation shows it upright, row by row.
    struct Case {
        O orientation;
        int width, height;
        std::vector<int> marks;
    };
    // For Left, the stored right column 2, 5 becomes the top row, then 1, 4, then 0, 3. For Right,
    // the left column read from below, 3, 0, comes on top. LeftMirrored swaps rows and columns,
    // giving 0, 3 first. These quarter turns are the rows whose width and height change places.
    const Case cases[] = {
        {O::Up, 3, 2, {0, 1, 2, 3, 4, 5}},
        {O::Down, 3, 2, {5, 4, 3, 2, 1, 0}},
        {O::UpMirrored, 3, 2, {2, 1, 0, 5, 4, 3}},
        {O::DownMirrored, 3, 2, {3, 4, 5, 0, 1, 2}},
        {O::Left, 2, 3, {2, 5, 1, 4, 0, 3}},
        {O::Right, 2, 3, {3, 0, 4, 1, 5, 2}},
        {O::LeftMirrored, 2, 3, {0, 3, 1, 4, 2, 5}},
        {O::RightMirrored, 2, 3, {5, 2, 4, 1, 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        const auto source = marked(c.orientation);
        const auto upright = AlbumClient::fixOrientation(source);
        ASSERT_TRUE(upright);
        EXPECT_EQ(upright->orientation(), O::Up);
        if (c.orientation == O::Up) {
            EXPECT_EQ(upright, source) << "an upright picture is not redrawn";
        }
        // The size is asserted before any pixel is read, because markAt would index past the data
        // of a smaller picture.
        ASSERT_EQ(upright->pixelWidth(), c.width);
        ASSERT_EQ(upright->pixelHeight(), c.height);
        std::vector<int> marks;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                marks.push_back(markAt(*upright, x, y));
        EXPECT_EQ(marks, c.marks);
    }
}

TEST_F(AlbumClientTest, HostileRepliesEndEveryCallOnce)
{
    // Each command is registered with a well-formed reply that has at least one record where it
    // returns a list, and the sweep then calls the function below once for each of its rounds.
    testsupport::HostileReplySweep sweep;
    sweep.command(terminal, "getalbums",
        {{"result", 1}, {"desc", ""},
            {"msglist", Json::array({Json{{"aid", 1}, {"name", "运动会"}, {"url", "http://127.0.0.1:9/a.png"}}})}});
    sweep.command(terminal, "getalbumsdetail",
        {{"result", 1}, {"desc", ""}, {"msglist", Json::array({Json{{"pid", 2}, {"comment_count", 1}}})}});
    sweep.command(terminal, "getalbumcomment",
        {{"result", 1}, {"desc", ""}, {"msglist", Json::array({Json{{"comment_id", 3}, {"text", "好"}}})}});
    sweep.command(terminal, "addclazzalbum", {{"result", 1}, {"desc", "创建成功"}});
    sweep.command(terminal, "addalbumcomment", {{"result", 1}, {"desc", "评论成功"}});
    sweep.command(terminal, "send_photo", {{"result", 1}, {"desc", "上传成功"}});
    const auto picture = marked(platform::ImageOrientation::Up);
    const size_t runs = sweep.run([&](const std::string&) {
        // The count starts at zero in each round, and all six calls share it by reference through
        // copies of end. If one call never ends while the others end once, the count stays at 5
        // and the wait fails. The assertion leaves only this lambda, so the sweep can go on to its
        // next round.
        int ended = 0;
        auto end = [&](auto) { ++ended; };
        client.getalbums("0", "20", "101", end);
        client.getalbumdetail("0", "20", "101", "1", "", end);
        client.albumcommentlist("1", "2", "0", "20", end);
        client.addAlbum("春游", end);
        client.addalbumcomment("2", "好", end);
        client.uploadPic(picture, "", "1", "101", "parent01", end);
        ASSERT_TRUE(MainLoopWait::until([&] { return ended == 6; }));
    });
    // Guards against a sweep that passes because it ran few rounds or none.
    EXPECT_GT(runs, 10u);
}

} // namespace
