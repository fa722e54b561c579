// What both discussion clients put on the wire and what reaches their
// completions: every command's fields and source tag, the picture upload's
// parts of each generation, refusals with their description, and replies of
// every hostile shape.
#include "clients/discussion/TalkClient_sq.h"
#include "clients/discussion/TwiterClient.h"
#include "core/LoginerUtil.h"
#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "support/FakeCommandServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>

using namespace hs;
using platform::Json;
using testsupport::FakeServiceTerminal;

namespace {

constexpr const char* kDiscussionToken = "discussion-token";

// Each test gets a terminal of its own, which records the commands and answers with what on() was
// given. The two clients are shared by the whole program, so whatever they read from the secrets
// and the user defaults has to be set before a call.
class DiscussionClientTest : public testing::Test {
protected:
    FakeServiceTerminal terminal;
    TwiterClient& twiter = TwiterClient::sharedClient();
    TalkClient_sq& talk = TalkClient_sq::sharedClient();

    void SetUp() override
    {
        LoginerUtil::setSecret("accessToken", std::string(kDiscussionToken));
        auto& defaults = platform::UserDefaults::standard();
        // The two class ids differ, so a sent command shows which one its client read: the first
        // generation sends 101 from "classid", the second 102 from "CLASS_ID".
        defaults.setString("classid", "101");
        defaults.setString("CLASS_ID", "102");
        defaults.setString("userName", "王老师");
        terminal.expectToken(std::string(kDiscussionToken));
    }

    void TearDown() override { LoginerUtil::setSecret("accessToken", std::nullopt); }

    // Turns a call that answers through a completion into one that returns its result. The
    // completion stores the result and ends the wait. If none comes, the failure is noted and a
    // transport error is returned, so the caller's own checks fail instead of reading an empty
    // optional. T has to be named at the call, because it cannot be deduced from a lambda.
    template<class T>
    ServiceResult<T> run(const std::function<void(std::function<void(ServiceResult<T>)>)>& send)
    {
        std::optional<ServiceResult<T>> outcome;
        MainLoopWait wait;
        send([&, signal = wait.signal()](ServiceResult<T> result) {
            // Stored before the signal, since the signal ends the wait and the result is read
            // right after it.
            outcome.emplace(std::move(result));
            signal();
        });
        EXPECT_TRUE(wait.wait());
        return outcome ? std::move(*outcome) : ServiceResult<T>(CallError::transport({}));
    }

    static platform::ImagePtr picture()
    {
        // Sixteen pixels of four bytes each, 64 bytes in all.
        return platform::Image::fromPixels(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 120));
    }
};

TEST_F(DiscussionClientTest, EveryCommandOfBothGenerationsSendsItsFields)
{
    struct Case {
        const char* name;
        std::function<void(std::function<void()>)> send;
        std::string commandtype;
        std::map<std::string, std::string> fields;
    };
    // Wraps the wait's signal as a completion. Its parameter is generic, so one wrapper fits the
    // different result types of these calls.
    const auto ends = [](auto signal) { return [signal](auto) { signal(); }; };
    // The list call of the first generation sends the class it is given, while the second takes
    // the class from the user defaults. The second also takes numbers and a flag where the first
    // takes text, yet both arrive as text: true is sent as forwardflag "1". A post without a
    // picture still sends picpath, left empty.
    const std::vector<Case> cases = {
        {"first: newest page of the given class", [&](auto s) { twiter.getTwiterList("0", "10", "101", ends(s)); },
            "getdiscusslist", {{"msgid", "0"}, {"page_size", "10"}, {"clazz_id", "101"}}},
        {"first: new post without picture", [&](auto s) { twiter.addTwitter("大家好 & 你好", "", "0", ends(s)); },
            "adddiscuss",
            {{"content", "大家好 & 你好"}, {"clazz_id", "101"}, {"picpath", ""}, {"o_id", "0"},
                {"username", "王老师"}, {"sendorigin", "I01"}}},
        {"first: forward with picture", [&](auto s) { twiter.addTwitter("转", "abc.jpg", "7", ends(s)); },
            "adddiscuss",
            {{"content", "转"}, {"clazz_id", "101"}, {"picpath", "abc.jpg"}, {"o_id", "7"}, {"username", "王老师"},
                {"sendorigin", "I01"}}},
        {"first: comment", [&](auto s) { twiter.addtwittercomment("7", "好", "0", ends(s)); }, "adddiscusscomment",
            {{"id", "7"}, {"content", "好"}, {"forwardflag", "0"}, {"username", "王老师"}, {"clazz_id", "101"},
                {"sendorigin", "I01"}}},
        {"first: comments after a cursor", [&](auto s) { twiter.twittercommentlist("7", "33", "20", ends(s)); },
            "getdiscusscommentlist", {{"id", "7"}, {"msgid", "33"}, {"page_size", "20"}}},
        {"second: newest page of the current class", [&](auto s) { talk.talklist_sq(0, 15, ends(s)); },
            "getdiscusslist", {{"msgid", "0"}, {"page_size", "15"}, {"clazz_id", "102"}}},
        {"second: post names the uploaded picture", [&](auto s) { talk.talkAdd_sq("新帖", "p1.jpg", "0", ends(s)); },
            "adddiscuss",
            {{"content", "新帖"}, {"clazz_id", "102"}, {"picpath", "p1.jpg"}, {"o_id", "0"}, {"username", "王老师"},
                {"sendorigin", "a03"}}},
        {"second: the remark of a forward", [&](auto s) { talk.talkCommentAdd_sq("转了", "9", true, ends(s)); },
            "adddiscusscomment",
            {{"content", "转了"}, {"clazz_id", "102"}, {"forwardflag", "1"}, {"id", "9"}, {"username", "王老师"},
                {"sendorigin", "a03"}}},
        {"second: a plain comment", [&](auto s) { talk.talkCommentAdd_sq("好", "9", false, ends(s)); },
            "adddiscusscomment",
            {{"content", "好"}, {"clazz_id", "102"}, {"forwardflag", "0"}, {"id", "9"}, {"username", "王老师"},
                {"sendorigin", "a03"}}},
        {"second: comments", [&](auto s) { talk.talkCommentlist_sq(9, 0, 15, ends(s)); }, "getdiscusscommentlist",
            {{"msgid", "0"}, {"page_size", "15"}, {"id", "9"}}},
        {"second: forwards", [&](auto s) { talk.forwardTalkCommentlist_sq(9, 40, 15, ends(s)); },
            "getdiscussreforwardlist", {{"msgid", "40"}, {"page_size", "15"}, {"id", "9"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        terminal.clear();
        // One reply serves all rows: the list calls read the empty msglist, and for the others
        // result 1 is enough.
        terminal.on(c.commandtype, Json{{"result", 1}, {"desc", ""}, {"msglist", Json::array()}});
        MainLoopWait wait;
        c.send(wait.signal());
        // Without a completion the command below might not be there, so the test stops here.
        ASSERT_TRUE(wait.wait());
        const auto command = terminal.lastCommand();
        EXPECT_EQ(command.commandtype, c.commandtype);
        EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
        EXPECT_EQ(command.extendToken, kDiscussionToken);
        // The whole map is compared, so a field too many fails just as a missing one does. The
        // command type and the token are checked above and are not part of the map.
        EXPECT_EQ(command.ownFields(), c.fields);
    }
    // The two generations ask for their replies differently.
    EXPECT_EQ(terminal.commands().back().request.header("Accept"), "text/plain");
}

TEST_F(DiscussionClientTest, TheForwardIsSignedUnderThePartnerSignInWithoutAnEnvelope)
{
    // TearDown clears only "accessToken", so a partner token set by another test could still be
    // stored at this point.
    LoginerUtil::setSecret("access_token_sq", std::nullopt);
    const auto unsigned_ = run<ResultMsg>([&](auto done) { talk.forwardTalk("转发", done); });
    EXPECT_FALSE(unsigned_.ok());
    EXPECT_EQ(terminal.commandCount(), 0u) << "nothing goes out without the partner sign-in";

    // Where the partner sign-in (the community tab) keeps it.
    LoginerUtil::setSecret("access_token_sq", "partner-token");
    // A reply is chosen by command type. The forward carries none, so its reply is registered
    // under the empty one.
    terminal.on("", Json{{"result", 1}, {"desc", "转发成功"}});
    const auto sent = run<ResultMsg>([&](auto done) { talk.forwardTalk("好消息 & 大家看", done); });
    ASSERT_TRUE(sent.ok());
    const auto command = terminal.lastCommand();
    const std::string origin = ServerConfig::entry(ServerConfig::kRequestOrigin);
    // The signed text is the fields run together as name=value without separators, in a fixed
    // order, with the client secret between the version and the content. The content goes in as
    // typed, with its spaces and "&" not escaped. A change in the order or in the escaping gives
    // another signature.
    const std::string sig = QLNEncrypt::QLNmd5("equip=iosequipSoftware=1equipVersion=" + origin
        + "access_token=partner-tokenv=1.0" + ServerConfig::entry(ServerConfig::kPartnerClientSecret)
        + "content=好消息 & 大家看");
    // The expected value is itself made with QLNmd5, so this checks what is signed and in which
    // order, not the digest.
    EXPECT_EQ(TalkClient_sq::forwardSignature("partner-token", "好消息 & 大家看"), sig);
    EXPECT_EQ(sig.size(), 32u);
    const std::map<std::string, std::string> fields
        = {{"equip", "ios"}, {"equipSoftware", "1"}, {"equipVersion", origin},
            {"access_token", "partner-token"}, {"sig", sig}, {"v", "1.0"}, {"content", "好消息 & 大家看"}};
    // The client secret goes into the signature but is not among the fields sent.
    EXPECT_EQ(command.ownFields(), fields);
    EXPECT_FALSE(command.hasField("commandtype"));
    EXPECT_FALSE(command.hasField("extend"));

    // A refusal arrives as one, with its words.
    terminal.on("", Json{{"result", 0}, {"desc", "签名错误"}});
    const auto refused = run<ResultMsg>([&](auto done) { talk.forwardTalk("转发", done); });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().desc, "签名错误");
}

TEST_F(DiscussionClientTest, EachGenerationUploadsItsOwnPictureFile)
{
    terminal.on("discusspic", Json{{"result", 1}, {"desc", "上传成功"}, {"picname", "p1.jpg"}});
    // The first generation returns a typed message and the second the bare JSON, which is why the
    // same name is read in two ways below.
    const auto first = run<DiscussPicResultMsg>([&](auto done) { twiter.uploadPic(picture(), done); });
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(first->isStored());
    EXPECT_EQ(first->picname, "p1.jpg");
    const auto second = run<Json>([&](auto done) { talk.talkUploadPic(picture(), done); });
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(platform::jsonText(second.value(), "picname"), "p1.jpg");

    const auto uploads = terminal.commands("discusspic");
    ASSERT_EQ(uploads.size(), 2u);
    struct Expected {
        std::map<std::string, std::string> fields;
        const char* fileName;
        const char* contentType;
    };
    // In the order of the two calls above, as the uploads are matched by index. Only the first
    // generation names the class, and each has a fixed file name and content type that do not
    // depend on the picture.
    const Expected expected[] = {{{{"clazz_id", "101"}, {"sendorigin", "I01"}}, "c://pic123.jpg", "image/jpg"},
        {{{"sendorigin", "a03"}}, "news_image.jpg", "jpg/jpeg"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& upload = uploads[i];
        EXPECT_TRUE(upload.envelopeOk()) << upload.describeProblems();
        EXPECT_EQ(upload.ownFields(), expected[i].fields);
        ASSERT_EQ(upload.request.parts.size(), 1u);
        EXPECT_EQ(upload.request.parts[0].name, "fileupload");
        EXPECT_EQ(upload.request.parts[0].fileName, expected[i].fileName);
        EXPECT_EQ(upload.request.parts[0].contentType, expected[i].contentType);
        // FF D8 are the two bytes a JPEG starts with, so the part holds an encoded picture and not
        // raw pixels.
        EXPECT_EQ(upload.request.parts[0].content.substr(0, 2), "\xFF\xD8");
    }

    // A refused upload carries no name a post could use; a body that is no JSON reads as such.
    terminal.on("discusspic", Json{{"result", 0}, {"desc", "图片过大"}});
    const auto refused = run<DiscussPicResultMsg>([&](auto done) { twiter.uploadPic(picture(), done); });
    // A refused upload still counts as an answered call, unlike a refused post, which arrives as
    // an error. A caller has to ask isStored() before it uses the name.
    ASSERT_TRUE(refused.ok());
    EXPECT_FALSE(refused->isStored());
    EXPECT_EQ(refused->desc, "图片过大");
    terminal.on("discusspic", [](const auto&) { return testsupport::LoopbackReply::text("busy", "text/plain"); });
    const auto garbled = run<DiscussPicResultMsg>([&](auto done) { twiter.uploadPic(picture(), done); });
    ASSERT_TRUE(garbled.ok());
    EXPECT_FALSE(garbled->isStored());
    const auto raw = run<Json>([&](auto done) { talk.talkUploadPic(picture(), done); });
    ASSERT_TRUE(raw.ok());
    // Without a type to fill, the second generation hands on a null value for a body that is no
    // JSON, and its caller has to look for the name itself.
    EXPECT_TRUE(raw.value().is_null());
}

TEST_F(DiscussionClientTest, TheFirstGenerationSendsItsPictureUpright)
{
    // A 6 x 2 picture taken on its side stands 2 x 6.
    const auto sideways = platform::Image::fromPixels(6, 2, std::vector<std::uint8_t>(6 * 2 * 4, 90))
                              ->withOrientation(platform::ImageOrientation::Right);
    for (const auto orientation : {platform::ImageOrientation::Right,
             platform::ImageOrientation::LeftMirrored, platform::ImageOrientation::Down}) {
        SCOPED_TRACE(static_cast<int>(orientation));
        const auto turned = sideways->withOrientation(orientation);
        const auto upright = TwiterClient::fixOrientation(turned);
        ASSERT_NE(upright, nullptr);
        EXPECT_EQ(upright->orientation(), platform::ImageOrientation::Up);
        // size() already takes the orientation into account: 6 x 2 pixels show as 2 x 6 for Right
        // and LeftMirrored and stay 6 x 2 for Down. The redrawn picture must have exactly that
        // many pixels.
        EXPECT_EQ(upright->pixelWidth(), static_cast<int>(turned->size().width));
        EXPECT_EQ(upright->pixelHeight(), static_cast<int>(turned->size().height));
    }
    const auto up = picture();
    EXPECT_EQ(TwiterClient::fixOrientation(up), up) << "an upright picture is not redrawn";
    // A missing picture passes through as null and is not an error.
    EXPECT_EQ(TwiterClient::fixOrientation(nullptr), nullptr);

    terminal.on("discusspic", Json{{"result", 1}, {"desc", ""}, {"picname", "p2.jpg"}});
    ASSERT_TRUE(run<DiscussPicResultMsg>([&](auto done) { twiter.uploadPic(sideways, done); }).ok());
    // The uploaded bytes are decoded again, so the check covers what the server receives: the turn
    // has to be in the pixels of the file itself.
    const std::string file = terminal.commands("discusspic").back().request.parts.at(0).content;
    const auto sent = platform::Image::fromData(std::vector<std::uint8_t>(file.begin(), file.end()));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->pixelWidth(), 2);
    EXPECT_EQ(sent->pixelHeight(), 6);
}

TEST_F(DiscussionClientTest, ARefusedCommandArrivesWithItsDescription)
{
    // The result comes once as text and once as a number, and both forms of zero must read as a
    // refusal. The null msglist of the second reply must not hide its description.
    terminal.on("adddiscuss", Json{{"result", "0"}, {"desc", "内容过长"}});
    terminal.on("getdiscusslist", Json{{"result", 0}, {"desc", "不是该班级的成员"}, {"msglist", nullptr}});
    const auto post = run<ResultMsg>([&](auto done) { twiter.addTwitter("x", "", "0", done); });
    ASSERT_FALSE(post.ok());
    // Tells an answer of the server that says no from a call that got no usable answer.
    EXPECT_TRUE(post.error().isRefused());
    EXPECT_EQ(post.error().desc, "内容过长");
    const auto page = run<TalkList>([&](auto done) { talk.talklist_sq(0, 15, done); });
    ASSERT_FALSE(page.ok());
    EXPECT_EQ(page.error().desc, "不是该班级的成员");
}

TEST_F(DiscussionClientTest, BothClientsSurviveHostileReplies)
{
    const Json post = {{"id", "3"}, {"message", "你好[微笑]"}, {"time", "2014-05-06 10:20:30.0"},
        {"comment_count", "1"}, {"forward_count", "2"}, {"o_id", "1"}, {"o_message", "原帖"}};
    const Json comment = {{"comment_id", "5"}, {"text", "好"}, {"userName", "甲"}};
    testsupport::HostileReplySweep sweep;
    // Each command type is registered with a well-formed reply. The lists hold one filled record,
    // so the fields of a record are covered and not only the outer object.
    sweep.command(terminal, "getdiscusslist", {{"result", 1}, {"desc", ""}, {"msglist", Json::array({post})}});
    sweep.command(terminal, "getdiscusscommentlist", {{"result", 1}, {"desc", ""}, {"msglist", Json::array({comment})}});
    sweep.command(terminal, "getdiscussreforwardlist", {{"result", 1}, {"desc", ""}, {"msglist", Json::array({post})}});
    sweep.command(terminal, "discusspic", {{"result", 1}, {"desc", ""}, {"picname", "p.jpg"}});
    // The signed forward carries no command type.
    LoginerUtil::setSecret("access_token_sq", "partner-token");
    sweep.command(terminal, "", {{"result", 1}, {"desc", ""}});
    const size_t runs = sweep.run([&](const std::string&) {
        // Counts completions whatever their result, because an odd reply may end as an error or as
        // an empty value. What matters is that each call ends: one that drops its completion
        // leaves the count short and the wait fails.
        int ended = 0;
        const auto count = [&ended](auto) { ++ended; };
        twiter.getTwiterList("0", "10", "101", count);
        twiter.twittercommentlist("3", "0", "20", count);
        twiter.uploadPic(picture(), count);
        talk.talklist_sq(0, 15, count);
        talk.talkCommentlist_sq(3, 0, 15, count);
        talk.forwardTalkCommentlist_sq(3, 0, 15, count);
        talk.talkUploadPic(picture(), count);
        talk.forwardTalk("转发", count);
        // The number is that of the calls above, so a call added there has to be counted here too.
        ASSERT_TRUE(MainLoopWait::until([&] { return ended == 8; }));
    });
    // Keeps the test from passing when the sweep ran hardly any replies.
    EXPECT_GT(runs, 10u);
}

} // namespace
