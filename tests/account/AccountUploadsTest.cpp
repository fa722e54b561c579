// The uploads, grants and signed calls of the account clients: multipart parts,
// the signature texts against digests computed here, the grant queries that no
// password character can break, and a console log that keeps every secret out.
#include "clients/account/IMOAuthClient.h"
#include "clients/account/OAuthClient_sq.h"
#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/UserInfoClient_sq.h"
#include "core/LoginerUtil.h"
#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "support/FakeCommandServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <optional>

using namespace hs;

using platform::Json;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackReply;
using testsupport::RecordedPart;
using testsupport::RecordedRequest;

namespace {

// A picture of `width` × `height` pixels: red on the left half, blue on the right.
platform::ImagePtr uploadsPicture(int width, int height)
{
    // Filled row by row with four bytes a pixel: 8 × 4 pixels give 128 bytes.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer division: of 8 columns, 0 to 3 are red; an odd width gives blue the extra
            // column.
            const bool left = x < width / 2;
            rgba.insert(rgba.end(), {std::uint8_t(left ? 255 : 0), 0, std::uint8_t(left ? 0 : 255), 255});
        }
    return platform::Image::fromPixels(width, height, std::move(rgba));
}

// Returns the first part of that name, or null when there is none. The pointer leads into
// request.parts, so the request has to be a named object that outlives it.
const RecordedPart* uploadsPart(const RecordedRequest& request, const std::string& name)
{
    for (const auto& part : request.parts)
        if (part.name == name)
            return &part;
    return nullptr;
}

// Makes an asynchronous client call look synchronous: start gets a completion that stores the
// result and signals, and the wait ends once that has happened. If the completion does not come in
// time, the expectation fails and the optional stays empty, so callers assert on it before reading
// the result. T cannot be deduced from a lambda and has to be named.
template<class T>
std::optional<ServiceResult<T>> uploadsRun(
    const std::function<void(std::function<void(ServiceResult<T>)>)>& start)
{
    std::optional<ServiceResult<T>> outcome;
    MainLoopWait wait;
    auto signal = wait.signal();
    // outcome is captured by reference, so the completion has to come before this function
    // returns.
    start([&outcome, signal](ServiceResult<T> result) {
        outcome.emplace(std::move(result));
        signal();
    });
    EXPECT_TRUE(wait.wait());
    return outcome;
}

class AccountUploadsTest : public testing::Test {
protected:
    LoopbackHttpServer server;

    void SetUp() override
    {
        // All four addresses lead to one loopback server, so lastRequest sees the call whichever
        // of these clients made it.
        for (int entry : {ServerConfig::kIMOAuthBaseURL, ServerConfig::kPartnerOAuthBaseURL,
                 ServerConfig::kPartnerBaseURL, ServerConfig::kIMBaseURL})
            ServerConfig::setEntry(entry, server.url());
        platform::Log::setCapture(&log);
    }
    void TearDown() override
    {
        // The logger was given a pointer to log, so it must let go before the fixture is
        // destroyed.
        platform::Log::setCapture(nullptr);
        // The entries name this test's server, which ends with the fixture, so they must not carry
        // over to the next test.
        ServerConfig::reset();
    }

    std::string log;
};

TEST_F(AccountUploadsTest, AvatarGoesAsOneJpegPartBesideTheEnvelope)
{
    testsupport::FakeUserCenter userCenter;
    LoginerUtil::setAccessTokenNet(std::string("net-token"));
    userCenter.on(
        "updateUserInfo", [](const auto&) { return LoopbackReply::text("OK, stored", "text/html"); });
    auto outcome = uploadsRun<Json>([&](auto done) {
        OAuthClient_yunling::sharedClient().modifyIconWithFileupload(uploadsPicture(8, 4), "77", done);
    });
    ASSERT_TRUE(outcome && outcome->ok()) << "a body that is no JSON still reaches success";
    // Null stands for a body that could not be parsed, so success alone does not promise any
    // fields.
    EXPECT_TRUE(outcome->value().is_null());

    const auto command = userCenter.lastCommand();
    EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
    EXPECT_EQ(command.commandtype, "updateUserInfo");
    EXPECT_EQ(command.extendToken, "net-token");
    EXPECT_EQ(command.field("token"), "net-token");
    EXPECT_EQ(command.field("userId"), "77");
    EXPECT_NE(command.request.header("Accept"), "text/plain") << "the upload's own client sets no Accept";
    const RecordedPart* file = uploadsPart(command.request, "fileupload");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileName, "pic.jpg");
    EXPECT_EQ(file->contentType, "image/jpg");
    // JPEG is lossy, so the picture is decoded and its size checked rather than its bytes or
    // colours.
    auto sent
        = platform::Image::fromData(std::vector<std::uint8_t>(file->content.begin(), file->content.end()));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->pixelWidth(), 8);
    EXPECT_EQ(sent->pixelHeight(), 4);

    // Here the body parses but the status is 500: the status decides, and the outcome is a
    // transport error.
    userCenter.on("updateUserInfo", [](const auto&) { return LoopbackReply::text("{}", "text/plain", 500); });
    outcome = uploadsRun<Json>([&](auto done) {
        OAuthClient_yunling::sharedClient().modifyIconWithFileupload(uploadsPicture(8, 4), "77", done);
    });
    ASSERT_TRUE(outcome && !outcome->ok());
    EXPECT_TRUE(outcome->error().isTransport());
}

TEST_F(AccountUploadsTest, ChatPhotoIsUprightAndSignedOverItsFixedText)
{
    LoginerUtil::setSecret("im_access_token", std::string("chat-token"));
    // Taken in order through next, one for each upload; a third upload in this test would need a
    // third entry.
    std::vector<LoopbackReply> replies
        = {LoopbackReply::text(R"({"result":"1","desc":"","description":"http://files/p.jpg"})", "text/html"),
            LoopbackReply::text("stored", "text/plain")};
    size_t next = 0;
    server.route("POST", "/api/photo.upload", [&](const RecordedRequest&) { return replies[next++]; });

    // 40 × 20 pixels shown turned right: 20 wide and 40 high.
    auto turned = uploadsPicture(40, 20)->withOrientation(platform::ImageOrientation::Right);
    auto outcome = uploadsRun<IMUploadResult>(
        [&](auto done) { IMOAuthClient::sharedClient().uploadPic(turned, done); });
    ASSERT_TRUE(outcome && outcome->ok());
    EXPECT_EQ(outcome->value().result, "1");
    EXPECT_EQ(outcome->value().description, "http://files/p.jpg");

    const RecordedRequest request = server.lastRequest();
    // Pairs are joined with no separator, and the client secret follows without a name. The order
    // is fixed and not alphabetical (album_id stands before aid), and changing it gives another
    // digest.
    const std::string expectedSig = QLNEncrypt::QLNmd5("access_token=chat-tokenalbum_id=-1aid=0caption=v=1.0"
        + ServerConfig::entry(ServerConfig::kIMClientSecret));
    ASSERT_EQ(expectedSig.size(), 32u);
    // Together with the length of 32, this pins the digest to upper-case hexadecimal; the same
    // digest in lower case would not match as text.
    EXPECT_EQ(expectedSig.find_first_of("abcdef"), std::string::npos);
    const std::map<std::string, std::string> fields = {{"caption", ""}, {"album_id", "-1"}, {"v", "1.0"},
        {"sig", expectedSig}, {"access_token", "chat-token"}};
    // caption must be there as an empty part: leaving it out would fail the assertion, not just
    // the comparison.
    for (const auto& [name, value] : fields) {
        const RecordedPart* part = uploadsPart(request, name);
        ASSERT_TRUE(part) << name;
        EXPECT_EQ(part->content, value) << name;
    }
    // aid=0 counts in the signed text but has no part of its own.
    EXPECT_FALSE(uploadsPart(request, "aid"));
    const RecordedPart* file = uploadsPart(request, "file");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileName, "c://pic123.jpg");
    EXPECT_EQ(file->contentType, "image/jpg");
    auto sent
        = platform::Image::fromData(std::vector<std::uint8_t>(file->content.begin(), file->content.end()));
    ASSERT_TRUE(sent);
    // The turn is worked into the pixels, 40 × 20 becoming 20 × 40, so the picture is upright even
    // for a viewer that ignores orientation marks.
    EXPECT_EQ(sent->orientation(), platform::ImageOrientation::Up);
    EXPECT_EQ(sent->pixelWidth(), 20);
    EXPECT_EQ(sent->pixelHeight(), 40);

    outcome = uploadsRun<IMUploadResult>(
        [&](auto done) { IMOAuthClient::sharedClient().uploadPic(turned, done); });
    ASSERT_TRUE(outcome && outcome->ok()) << "a body that is no JSON gives an empty record";
    EXPECT_EQ(outcome->value().result, "");
    EXPECT_EQ(outcome->value().description, "");

    for (const std::string& secret : {std::string("chat-token"), expectedSig})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " reached the log";
}

TEST_F(AccountUploadsTest, GrantQueriesCarryAnyPasswordIntact)
{
    // Sent raw, these characters would change the query: "&" starts a new pair, so the password
    // would end at "p"; "#" ends the query; "+" can be read as a space; "%2F" decodes to a slash.
    const std::string password = "p&w#d=1 +%2F?";
    server.route("POST", "/oauth/token", [](const RecordedRequest&) {
        return LoopbackReply::json({{"access_token", "granted"}, {"refresh_token", "again"},
            {"expires_in", 3600}, {"scope", "code"}});
    });

    auto chat = uploadsRun<IMOAuthToken>(
        [&](auto done) { IMOAuthClient::sharedClient().signIn("teacher01", password, done); });
    ASSERT_TRUE(chat && chat->ok());
    EXPECT_EQ(chat->value().access_token, "granted");
    // The reply holds the number 3600, while the record keeps it as text.
    EXPECT_EQ(chat->value().expires_in, "3600");
    // last_gettoken is filled from the reply's "scope".
    EXPECT_EQ(chat->value().last_gettoken, "code");
    RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.body.empty());
    EXPECT_EQ(request.header("Accept"), "application/json");
    // A vector of pairs rather than a map, so the order counts and an extra or repeated pair fails
    // the comparison.
    const std::vector<std::pair<std::string, std::string>> chatGrant
        = {{"username", "teacher01"}, {"password", password}, {"grant_type", "password"}, {"scope", "code"},
            {"client_id", ServerConfig::entry(ServerConfig::kIMClientId)},
            {"client_secret", ServerConfig::entry(ServerConfig::kIMClientSecret)}, {"user_type", "1"}};
    EXPECT_EQ(request.query, chatGrant);

    auto partner = uploadsRun<OAuthToken_sq>(
        [&](auto done) { OAuthClient_sq::sharedClient().signIn("qln_parent01", password, done); });
    ASSERT_TRUE(partner && partner->ok());
    EXPECT_EQ(partner->value().last_gettoken, "code");
    request = server.lastRequest();
    EXPECT_TRUE(request.body.empty());
    // Unlike the chat grant, this one starts with three device fields and has no user_type.
    const std::vector<std::pair<std::string, std::string>> partnerGrant
        = {{"equip", "ios"}, {"equipSoftware", "1"}, {"equipVersion", "G28R18X6.8.2"},
            {"username", "qln_parent01"}, {"password", password}, {"grant_type", "password"},
            {"scope", "code"}, {"client_id", ServerConfig::entry(ServerConfig::kPartnerClientId)},
            {"client_secret", ServerConfig::entry(ServerConfig::kPartnerClientSecret)}};
    EXPECT_EQ(request.query, partnerGrant);

    EXPECT_EQ(log.find(password), std::string::npos);
    EXPECT_EQ(log.find("granted"), std::string::npos);
    EXPECT_EQ(log.find(ServerConfig::entry(ServerConfig::kIMClientSecret)), std::string::npos);
}

TEST_F(AccountUploadsTest, PartnerUserCallIsSignedOverItsFixedOrder)
{
    // The access token picks the reply, so one route serves both the accepted call and the refused
    // one.
    server.route("GET", "/api/account.getLoggedInUser", [](const RecordedRequest& request) {
        if (request.queryValue("access_token") == "bad")
            return LoopbackReply::json({{"error", "invalid_token"}});
        // Ids come as numbers (3001, 102) and as text ("101"); the record must hold text for
        // either kind.
        return LoopbackReply::json({{"id", 3001}, {"name", "李小明家长"}, {"profile_url", "http://x/a.png"},
            {"clazz",
                Json::array({{{"id", "101"}, {"name", "一(1)班"}}, {{"id", 102}, {"name", "二(2)班"}}})}});
    });
    auto user = uploadsRun<UserInfo_sq>(
        [&](auto done) { UserInfoClient_sq::sharedClient().getUser_sq("partner-token", done); });
    ASSERT_TRUE(user && user->ok());
    EXPECT_EQ(user->value().sq_id, "3001");
    ASSERT_EQ(user->value().user_class.size(), 2u);
    EXPECT_EQ(user->value().user_class[1].class_id, "102");

    const RecordedRequest request = server.lastRequest();
    // The device fields lead, then the token and the version, joined without separators, so the
    // text runs "access_token=partner-tokenv=1.0" and goes straight on into the secret.
    const std::string expectedSig = QLNEncrypt::QLNmd5("equip=iosequipSoftware=1equipVersion=G28R18X6.8.2"
                                                       "access_token=partner-tokenv=1.0"
        + ServerConfig::entry(ServerConfig::kPartnerClientSecret));
    EXPECT_EQ(request.queryValue("sig"), expectedSig);
    // The static helper must agree with what the request carried, so both are held to the digest
    // computed here.
    EXPECT_EQ(UserInfoClient_sq::signature("partner-token"), expectedSig);
    for (const auto& [name, value] :
        std::map<std::string, std::string>{{"equip", "ios"}, {"equipSoftware", "1"},
            {"equipVersion", "G28R18X6.8.2"}, {"access_token", "partner-token"}, {"v", "1.0"}})
        EXPECT_EQ(request.queryValue(name), value) << name;
    EXPECT_EQ(request.header("Accept"), "text/plain");

    // An error object is still a reply: a record with empty fields.
    auto refused = uploadsRun<UserInfo_sq>(
        [&](auto done) { UserInfoClient_sq::sharedClient().getUser_sq("bad", done); });
    ASSERT_TRUE(refused && refused->ok());
    EXPECT_EQ(refused->value().sq_id, "");
    EXPECT_TRUE(refused->value().user_class.empty());
    EXPECT_EQ(log.find(expectedSig), std::string::npos);
}

TEST_F(AccountUploadsTest, SecondChatSignInPostsItsFormToTheChatServer)
{
    server.route("POST", "/", [](const RecordedRequest&) {
        return LoopbackReply::json({{"access_token", "t2"}});
    });
    // signIn2 sends this stored service token as "token"; the password it is given has no place in
    // the form compared below.
    LoginerUtil::setSecret("accessToken", std::string("service-session"));
    auto token = uploadsRun<IMOAuthToken>(
        [&](auto done) { IMOAuthClient::sharedClient().signIn2("teacher01", "secret-pw", done); });
    ASSERT_TRUE(token && token->ok());
    EXPECT_EQ(token->value().access_token, "t2");
    const RecordedRequest request = server.lastRequest();
    // The whole form is compared, so apnstoken has to be present even though it is empty.
    EXPECT_EQ(request.form(),
        (platform::FormFields{
            {"userid", "teacher01"}, {"token", "service-session"}, {"v", "1.0"}, {"apnstoken", ""}}));
}

} // namespace
