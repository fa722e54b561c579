/*
 * Checks what the community client sends and what it makes of the answers, with a fake platform on
 * the other end. A test sets replies by path, puts a token and user in place through signedInAs or
 * a real sign-in, starts a call, waits for its callback and then reads the recorded request back.
 * Token and user are state shared by the client, Global and the session reader, so they have to be
 * set before the call that signs with them. The signing text is compared literally, because its
 * order and spelling differ from call to call and do not follow from the fields.
 */
#include "CommunityFixture.h"

#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "core/QLNEncrypt.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// Adds nothing to the common fixture; it gives these tests a suite name of their own.
class CommunityClientTest : public CommunityTest { };

// An unusual value, so that finding it in the log can only mean it was written there.
const std::string kClientToken = "TOKEN-9f3e71";
// Texts that a careless query or form encoding would cut or change.
const std::string kTrickyText = "a&b=c+d #50% 中文(#微笑)";

// Signing in takes two requests: the grant brings the token, which is stored and then signs the
// request for the user. The result handed back is the user, not the token.
TEST_F(CommunityClientTest, SignInPostsTheGrantInPathAndBodyThenStoresTokenAndUserInOnePlace)
{
    community.on("oauth/token", Json{{"access_token", kClientToken}, {"expires_in", "3600"}});
    community.on("api/account.getLoggedInUser", communityUserReply());
    std::string log;
    // Capturing starts before the sign-in, so that both requests and their replies fall into it.
    platform::Log::setCapture(&log);
    // Holds the characters that separate pairs in a form, and Chinese text, so an unescaped
    // password would show up as broken or additional pairs.
    const std::string password = "pw&=中文" + std::string("secret!");
    auto result
        = run<CommunityUserInfo>([&](auto done) { client().signIn("parent&01", password, "3", done); });
    // Ends the capture before the first assertion that could leave the test, as the log it points
    // to is a local variable.
    platform::Log::setCapture(nullptr);

    ASSERT_TRUE(result && result->ok());
    EXPECT_EQ(result->value().id, "3001");
    ASSERT_EQ(result->value().clazz.size(), 2u);
    EXPECT_EQ(result->value().clazz[1].school.city_name, "杭州");

    const auto grant = community.calls("oauth/token");
    ASSERT_EQ(grant.size(), 1u);
    EXPECT_EQ(grant[0].request.method, "POST");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The ampersand directly after the question mark belongs to the expected form.
    EXPECT_EQ(grant[0].request.target.rfind("/oauth/token?&", 0), 0u) << grant[0].request.target;
    const platform::FormFields expected = {{"username", "parent&01"}, {"password", password},
        {"client_secret", ServerConfig::entry(ServerConfig::kCommunityClientSecret)},
        {"client_id", ServerConfig::entry(ServerConfig::kCommunityClientId)}, {"grant_type", "password"},
        {"user_type", "3"}};
    // Six pairs and no more; a repeated or additional one would raise the count. The same six must
    // then come out of both the query and the body.
    EXPECT_EQ(grant[0].request.query.size(), 6u);
    EXPECT_EQ(platform::FormFields(grant[0].request.query.begin(), grant[0].request.query.end()), expected);
    EXPECT_EQ(grant[0].request.form(), expected);

    // The user step: four pairs, twice over, signed with the new token.
    const auto user = community.calls("api/account.getLoggedInUser");
    ASSERT_EQ(user.size(), 1u);
    EXPECT_TRUE(user[0].ok()) << user[0].describeProblems();
    EXPECT_EQ(user[0].request.method, "GET");
    EXPECT_EQ(user[0].request.query.size(), 8u);
    EXPECT_EQ(user[0].field("pic"), "");
    EXPECT_EQ(user[0].field("access_token"), kClientToken);
    // The signing text spells the token's key with a hyphen, while the field itself is
    // "access_token". An empty "pic" is still signed, as a key with nothing after it.
    EXPECT_EQ(user[0].signingText, "v=1.0access-token=" + kClientToken + "pic=");
    // The signature is the MD5 of exactly that text; the client secret plays no part in it.
    EXPECT_EQ(user[0].field("sig"), QLNEncrypt::QLNmd5("v=1.0access-token=" + kClientToken + "pic="));

    // One place: the client, Global and the session reader agree.
    EXPECT_EQ(client().access_token(), kClientToken);
    ASSERT_TRUE(client().userInfo());
    EXPECT_EQ(client().userInfo()->nickname, "小明妈妈");
    EXPECT_EQ(Global::shareInstance().communityToken(), kClientToken);
    EXPECT_EQ(LoginerUtil::Token(2), kClientToken);
    // The other direction: a token set through Global must be the one the client now returns, so
    // neither can be holding a copy of its own.
    Global::shareInstance().setCommunityToken("from-global");
    EXPECT_EQ(client().access_token(), "from-global");

    // Nothing secret and none of the person's names reach the console.
    EXPECT_FALSE(log.empty());
    // The password is looked for in its escaped form, the way it would appear in a logged address
    // or body. The signature counts as a secret too.
    for (const std::string& secret : {kClientToken, platform::URLEncoding::escapeComponent(password),
             ServerConfig::entry(ServerConfig::kCommunityClientSecret), user[0].field("sig"),
             std::string("小明妈妈"), std::string("李小明家长")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
}

// Two ways for the first step to fail, an HTTP error and a good reply without a token. In both,
// the session from before must remain usable.
TEST_F(CommunityClientTest, AFailedGrantKeepsTokenAndUser)
{
    // Gives the failed sign-ins something to lose.
    signedInAs("old-token", "3001");
    community.on("oauth/token", [](const auto&) {
        return testsupport::LoopbackReply::json({{"error", "invalid_grant"}}, 400);
    });
    auto result = run<CommunityUserInfo>([&](auto done) { client().signIn("parent01", "wrong", "3", done); });
    ASSERT_TRUE(result && !result->ok());
    // Status 400 decides, even though the body is well-formed JSON with an error name in it.
    EXPECT_TRUE(result->error().isTransport());
    EXPECT_EQ(client().access_token(), "old-token");
    EXPECT_TRUE(client().userInfo());

    // A grant without a token ends the sign-in without a user step.
    community.on("oauth/token", Json{{"expires_in", 3600}});
    // This time the transfer succeeds and only the token is absent, so the client has to notice it
    // from the content.
    result = run<CommunityUserInfo>([&](auto done) { client().signIn("parent01", "123456", "3", done); });
    ASSERT_TRUE(result && !result->ok());
    // Recorded calls add up over the test, so this covers both attempts: neither got as far as
    // asking for the user.
    EXPECT_TRUE(community.calls("api/account.getLoggedInUser").empty());
    EXPECT_EQ(client().access_token(), "old-token");
}

TEST_F(CommunityClientTest, AnIncompleteUserEmptiesUserInfoAndLaterCallsSignTheAbsentUserId)
{
    signedInAs("old-token", "3001");
    community.setToken(std::nullopt);
    Json user = communityUserReply();
    // One absent key is enough to make the whole user unreadable; no partly filled user is kept.
    user.erase("dn");
    community.on("oauth/token", Json{{"access_token", "new-token"}});
    community.on("api/account.getLoggedInUser", user);
    auto result
        = run<CommunityUserInfo>([&](auto done) { client().signIn("parent01", "123456", "3", done); });
    ASSERT_TRUE(result && !result->ok());
    EXPECT_TRUE(result->error().isUnreadable());
    // The earlier user 3001 is gone while the new token has been stored, because the token is
    // saved between the two steps. Keeping the old user would pair one person's id with another's
    // token.
    EXPECT_FALSE(client().userInfo());
    EXPECT_EQ(client().access_token(), "new-token");

    community.on("api/photo.getalbums", Json::array());
    // Shows what such a half-finished session sends. The call is still made, and it succeeds if
    // the platform answers.
    auto albums = run<std::vector<ClassPhotoGetAlbumsModel>>(
        [&](auto done) { client().getPhotoAlbumsClassFolderList(std::nullopt, 1, done); });
    ASSERT_TRUE(albums && albums->ok());
    const auto call = community.lastCall();
    EXPECT_TRUE(call.ok()) << call.describeProblems();
    // An absent user id is written as the text "(null)", in the field and in the signing text
    // alike. The class left out by the caller is different: it is signed as an empty value.
    EXPECT_EQ(call.field("uid"), "(null)");
    EXPECT_EQ(call.signingText, "uid=(null)v=1.0class_id=page=1access-token=new-token");
}

// One client call with the request it must produce. Path, fields and signing text are written out
// in full, so the test does not work them out by the rules it is meant to check.
struct SignedCase {
    const char* name;
    const char* path;
    // Starts the call and fires the given signal when its callback comes, whatever type the result
    // has.
    std::function<void(CommunityClient&, std::function<void()>)> start;
    platform::FormFields fields; // sent, besides access_token, v and sig
    std::string signingText; // with "TOK" for the token
};

TEST_F(CommunityClientTest, EverySignedCallSendsItsFieldsAndItsOwnSigningText)
{
    // The remote id of the first case is not an argument; the client reads it from this default.
    platform::UserDefaults::standard().setObject("login_name", "parent01");
    // Makes a callback for any result type out of a plain signal. The result is thrown away, as
    // only the request matters in this test.
    auto any = [](auto done) { return [done](auto) { done(); }; };
    const std::string t = kTrickyText;
    // Signing texts are joined without separators, in an order of their own for each call. Some
    // keys differ from the field: "numbers" is signed as "remoteid". Some stand without an equals
    // sign, as in "pidspage=2" and "photo_id9". A field may also be sent but not signed: the class
    // feed sends "clazz_id" 101 and leaves it out of its text. Tidying any of these would change
    // the signature. Texts are signed raw, before they are encoded for the request.
    const std::vector<SignedCase> cases = {
        {"remote id", "api/userinfo.getuseridbyremoteid",
            [&](auto& c, auto d) { c.getUseridByRemoteid(any(d)); },
            {{"type", "1"}, {"remoteid", "parent01"}}, "access-token=TOKremoteid=parent01type=1v=1.0"},
        {"remote ids", "api/userinfo.getuseridsbyremoteids",
            [&](auto& c, auto d) { c.getUseridByRemoteid("2001,3001,", any(d)); },
            {{"type", "1"}, {"numbers", "2001,3001,"}}, "access-token=TOKremoteid=2001,3001,type=1v=1.0"},
        {"friend feed", "api/friend.getDyncamic",
            [&](auto& c, auto d) { c.fetchFriendDynamicWithType("1", 2, "1", "10", any(d)); },
            {{"type", "1"}, {"page", "1"}, {"count", "10"}}, "v=1.0access-token=TOKtype=1page=1count=10"},
        {"class feed", "api/class.getDyncamic",
            [&](auto& c, auto d) { c.fetchClassDynamicWithType("2", "101", 0, "3", "20", any(d)); },
            {{"type", "2"}, {"page", "3"}, {"count", "20"}, {"clazz_id", "101"}},
            "v=1.0access-token=TOKtype=2page=3count=20"},
        {"mood", "api/mood.add", [&](auto& c, auto d) { c.addMood(t, std::nullopt, any(d)); },
            {{"content", t}, {"clazz_id", ""}}, "v=1.0access-token=TOKcontent=" + t},
        {"mood comment", "api/mood.addComment",
            [&](auto& c, auto d) { c.addComment("77", t, "2001", any(d)); },
            {{"id", "77"}, {"content", t}, {"uid", "2001"}, {"appid", "9002"}},
            "uid=2001content=" + t + "id=77v=1.0appid=9002access_token=TOK"},
        {"mood comments", "api/mood.getcomments", [&](auto& c, auto d) { c.getMoodComment("77", any(d)); },
            {{"id", "77"}, {"appid", "9002"}, {"page", "1"}}, "v=1.0access-token=TOKid=77appid=9002page=1"},
        {"class albums", "api/photo.getalbums",
            [&](auto& c, auto d) { c.getPhotoAlbumsClassFolderList("101", 2, any(d)); },
            {{"uid", "3001"}, {"class_id", "101"}, {"page", "2"}},
            "uid=3001v=1.0class_id=101page=2access-token=TOK"},
        {"personal albums", "api/photo.getalbums",
            [&](auto& c, auto d) { c.getPhotoAlbumsPersonFolderList(1, any(d)); },
            {{"uid", "3001"}, {"class_id", ""}, {"page", "1"}},
            "uid=3001v=1.0class_id=page=1access-token=TOK"},
        {"album photos", "api/photo.get",
            [&](auto& c, auto d) { c.getPhotoAlbumsClassPictureList(5, 2, any(d)); },
            {{"aid", "5"}, {"pids", ""}, {"page", "2"}}, "uid=3001v=1.0aid=5pidspage=2access-token=TOK"},
        {"album photos, personal reading", "api/photo.get",
            [&](auto& c, auto d) { c.getPhotoAlbumsPersonPictureList(5, 2, any(d)); },
            {{"aid", "5"}, {"pids", ""}, {"page", "2"}}, "uid=3001v=1.0aid=5pidspage=2access-token=TOK"},
        {"new album", "api/photo.addalbum", [&](auto& c, auto d) { c.addPhotoAlbume("相册&1", t, any(d)); },
            {{"name", "相册&1"}, {"description", t}},
            "v=1.0access-token=TOKdescription=" + t + "name=相册&1"},
        {"photo comments", "api/photo.getComments", [&](auto& c, auto d) { c.getPhotoComment(9, any(d)); },
            {{"photo_id", "9"}, {"uid", "3001"}}, "v=1.0access-token=TOKphoto_id9uid=3001"},
        {"photo comment", "api/photo.addComment", [&](auto& c, auto d) { c.addPhotoComment(9, t, any(d)); },
            {{"photo_id", "9"}, {"uid", "3001"}, {"content", t}},
            "v=1.0access_token=TOKphoto_id9uid=3001content=" + t},
        {"delete photo", "api/photo.deletephoto", [&](auto& c, auto d) { c.delphoto("3002", "15", any(d)); },
            {{"uid", "3002"}, {"pid", "15"}}, "v=1.0access-token=TOKuid=3002pid=15"},
        {"resources", "api/res/getreslist",
            [&](auto& c, auto d) { c.getResourceList("数学&", "1", "2", "3", 4, 31, any(d)); },
            {{"keystring", "数学&"}, {"type_id", "1"}, {"subject_id", "2"}, {"grade", "3"}, {"tag", "4"},
                {"last_id", "31"}, {"version", ""}},
            "keystring=数学&v=1.0last_id=31tag=4subject_id=2grade=3access-token=TOKtype_id=1version="},
        {"resource", "api/res/getresinfo", [&](auto& c, auto d) { c.getResourceDetail(12, any(d)); },
            {{"res_id", "12"}}, "v=1.0access-token=TOKres_id=12"},
        {"net disk", "api/disk/getnetdisklist", [&](auto& c, auto d) { c.getNetDiskList("0", any(d)); },
            {{"user_id", "3001"}, {"class_id", "0"}}, "v=1.0access-token=TOKuser_id=3001class_id=0"},
    };
    // Supplies the "TOK" of the signing texts and the user 3001, whom many of the calls add
    // without being given an id.
    signedInAs("TOK", "3001");
    // Answers every path alike. For some calls an empty array may not be a fitting reply, but the
    // callback comes all the same and the result is not looked at.
    community.setFallbackReply(Json::array());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainLoopWait wait;
        c.start(client(), wait.signal());
        // One call at a time: the next case starts only after this callback, so lastCall is sure
        // to be the right one.
        ASSERT_TRUE(wait.wait());
        const auto call = community.lastCall();
        EXPECT_EQ(call.path, c.path);
        EXPECT_TRUE(call.ok()) << call.describeProblems();
        // The text is compared before its hash, so that a failure shows which part differs.
        EXPECT_EQ(call.signingText, c.signingText);
        EXPECT_EQ(call.field("sig"), QLNEncrypt::QLNmd5(c.signingText));
        // Each envelope field must be there exactly once and is taken out. What remains has to
        // equal the case's own fields, so an unexpected field fails as well.
        platform::FormFields sent = call.fields;
        for (const char* envelope : {"access_token", "v", "sig"})
            EXPECT_EQ(sent.erase(envelope), 1u) << envelope;
        EXPECT_EQ(sent, c.fields);
    }
}

// No signedInAs here. The call goes out regardless, but field and signature treat the absent token
// differently: the field is empty, the signing text says "(null)".
TEST_F(CommunityClientTest, WithoutATokenACallSendsItEmptyAndSignsItAbsent)
{
    platform::UserDefaults::standard().setObject("login_name", "parent01");
    community.on("api/userinfo.getuseridbyremoteid", Json{{"result", 1}, {"info", {{"userid", "3001"}}}});
    auto reply = run<Json>([&](auto done) { client().getUseridByRemoteid(done); });
    ASSERT_TRUE(reply && reply->ok());
    // This call hands the reply on as JSON, without reading it into a record.
    EXPECT_EQ(reply->value()["info"]["userid"], "3001");
    const auto call = community.lastCall();
    EXPECT_TRUE(call.ok()) << call.describeProblems();
    EXPECT_EQ(call.field("access_token"), "");
    EXPECT_EQ(call.signingText, "access-token=(null)remoteid=parent01type=1v=1.0");
}

// Four uploads, each with its own idea of a signature: plain text for a photo and for the first
// avatar, an MD5 with the secret for the second avatar, and none at all for the net disk.
TEST_F(CommunityClientTest, UploadsFollowTheirOwnSignatureRules)
{
    signedInAs("TOK", "3001");
    const std::string secret = ServerConfig::entry(ServerConfig::kCommunityClientSecret);
    community.on("api/photo.upload", Json{{"result", 1}});
    community.on("api/account.profileimage", Json{{"result", 1}});
    community.on("api/account.profileimage2", Json{{"result", 1}});
    // Answers with a page that is no JSON, to see what the last upload makes of it.
    community.on("api/disk/uploadtonetdisk",
        [](const auto&) { return testsupport::LoopbackReply::text("<html>ok</html>", "text/html"); });

    auto photo = run<Json>([&](auto done) { client().uploadPhoto(picture(), std::nullopt, 3, 4, done); });
    ASSERT_TRUE(photo && photo->ok());
    EXPECT_EQ(photo->value()["result"], 1);
    auto call = community.lastCall();
    EXPECT_TRUE(call.ok()) << call.describeProblems();
    EXPECT_EQ(call.field("caption"), "");
    // The signature field holds the signing text itself, not its hash. The file is signed as an
    // empty value, and the absent caption as "(null)" although its field was sent empty. The
    // arguments 3 and 4 land in "album_id" and "aid".
    EXPECT_EQ(call.field("sig"), "v=1.0access-token=TOKfile=caption=(null)album_id=3aid=4");
    // Six text fields and the file, which comes last.
    ASSERT_EQ(call.request.parts.size(), 7u);
    const auto& file = call.request.parts.back();
    EXPECT_EQ(file.name, "file");
    EXPECT_EQ(file.fileName, "pic.jpg");
    EXPECT_EQ(file.contentType, "image/jpg");
    // The part must hold a picture that can be decoded, not just the right name and type.
    EXPECT_TRUE(
        platform::Image::fromData(std::vector<std::uint8_t>(file.content.begin(), file.content.end())));

    // A caption that is there is signed as it is.
    ASSERT_TRUE(run<Json>([&](auto done) { client().uploadPhoto(nullptr, kTrickyText, 3, 4, done); }));
    call = community.lastCall();
    EXPECT_TRUE(call.ok()) << call.describeProblems();
    EXPECT_EQ(call.field("caption"), kTrickyText);
    EXPECT_EQ(call.request.parts.size(), 6u) << "no file part without a picture";

    ASSERT_TRUE(run<Json>([&](auto done) { client().uploadAvatar(picture(), done); }));
    call = community.lastCall();
    EXPECT_TRUE(call.ok()) << call.describeProblems();
    // Again the bare text, but here with the name of the file in it, which must agree with the
    // name on the file part.
    EXPECT_EQ(call.field("sig"), "v=1.0access-token=TOKfile=news_image.jpg");
    EXPECT_EQ(call.request.parts.back().fileName, "news_image.jpg");
    EXPECT_EQ(call.request.parts.back().contentType, "image/*");

    ASSERT_TRUE(run<Json>([&](auto done) { client().uploadAvatarQln(picture(), "3001", done); }));
    call = community.lastCall();
    EXPECT_TRUE(call.ok()) << call.describeProblems();
    // This text uses "access_token" with an underscore, unlike the ones above, and ends with the
    // client secret before it is hashed.
    EXPECT_EQ(call.field("sig"), QLNEncrypt::QLNmd5("access_token=TOKid=3001v=1.0" + secret));
    EXPECT_EQ(call.field("id"), "3001");
    // The secret goes into the hash only; nowhere in the body may it be readable.
    EXPECT_EQ(call.request.body.find(secret), std::string::npos);

    // The class is left out and is sent empty, while the user comes from the session. A reply that
    // cannot be parsed still counts as a success.
    auto disk = run<Json>(
        [&](auto done) { client().uploadFile(picture(), "描述", std::nullopt, "123.jpg", done); });
    ASSERT_TRUE(disk && disk->ok());
    EXPECT_TRUE(disk->value().is_null()) << "a reply that is no JSON gives nothing";
    call = community.lastCall();
    EXPECT_TRUE(call.ok()) << call.describeProblems();
    EXPECT_FALSE(call.hasField("sig"));
    EXPECT_EQ(call.field("file_desc"), "描述");
    EXPECT_EQ(call.field("user_id"), "3001");
    EXPECT_EQ(call.field("class_id"), "");
    EXPECT_EQ(call.request.parts.back().fileName, "123.jpg");
    EXPECT_EQ(call.request.parts.back().contentType, "*/*");
}

// A complete feed entry that tests change in one place. The type is passed as JSON so that it can
// be a number or a text, and an empty href is not the same as one that is not there.
Json feedItem(const Json& feedType, const std::string& href = "")
{
    return {{"feed_type", feedType}, {"href", href}, {"source_id", 1234}, {"post_id", "p"}, {"title", "t"},
        {"prefix", ""}, {"message", ""},
        {"user",
            {{"type", "3"}, {"id", "3001"}, {"sex", "女"}, {"nickname", "n"}, {"school", "s"},
                {"profile_url", "http://host/a"}}},
        {"update_time", "2026-09-12 10:05"}, {"comments", {{"count", 2}, {"comment", Json::array()}}}};
}

TEST_F(CommunityClientTest, RepliesBecomeListsByTheirRules)
{
    signedInAs("TOK", "3001");
    Json noHref = feedItem(2);
    // Removes the key itself. The default entry has an empty href and is kept, so this one differs
    // only in the key being gone.
    noHref.erase("href");
    community.on(
        "api/friend.getDyncamic", Json::array({feedItem(2), feedItem("2", "http://p"), feedItem(1), noHref}));
    // A recognisable message, to search the log for.
    Json mood = feedItem(2);
    mood["message"] = "今天带孩子去了西湖";
    community.on("api/friend.getDyncamic",
        Json::array({feedItem(2), feedItem("2", "http://p"), feedItem(1), noHref, mood}));
    std::string log;
    platform::Log::setCapture(&log);
    // Run for the sake of the log alone; its list is not checked and is overwritten by the next
    // call.
    auto feed = run<std::optional<std::vector<FDModel>>>(
        [&](auto done) { client().fetchFriendDynamicWithType("1", 2, "1", "10", done); });
    platform::Log::setCapture(nullptr);
    EXPECT_EQ(log.find("西湖"), std::string::npos) << "people's moods stay off the console:\n" << log;
    // Back to four entries without the mood, which would otherwise add one to the counts below.
    community.on(
        "api/friend.getDyncamic", Json::array({feedItem(2), feedItem("2", "http://p"), feedItem(1), noHref}));
    feed = run<std::optional<std::vector<FDModel>>>(
        [&](auto done) { client().fetchFriendDynamicWithType("1", 2, "1", "10", done); });
    ASSERT_TRUE(feed && feed->ok() && feed->value());
    // Asked for type 2, the list keeps the entry with the number 2 and the one with the text "2".
    // Type 1 is filtered out, and the entry without a href cannot be read, which leaves two of
    // four, still in reply order.
    ASSERT_EQ(feed->value()->size(), 2u);
    EXPECT_EQ(feed->value()->at(1).href, "http://p");
    EXPECT_EQ(feed->value()->at(0).source_id, "1234");
    // Type 0 switches the filter off, so type 1 comes back and makes three. The entry without a
    // href stays out, as that is not a matter of the filter.
    feed = run<std::optional<std::vector<FDModel>>>(
        [&](auto done) { client().fetchFriendDynamicWithType("1", 0, "1", "10", done); });
    EXPECT_EQ(feed->value()->size(), 3u) << "feed type 0 keeps every kind";

    // An empty feed is nothing; an empty album list, an object instead of one, or one whose
    // every album fails, is an empty list.
    community.on("api/class.getDyncamic", Json::array());
    feed = run<std::optional<std::vector<FDModel>>>(
        [&](auto done) { client().fetchClassDynamicWithType("1", "101", 0, "1", "10", done); });
    ASSERT_TRUE(feed && feed->ok());
    // The call succeeded and yet holds no list. Callers must test the optional before they use it,
    // unlike with albums, where an empty vector comes back.
    EXPECT_FALSE(feed->value());
    // One album lacks its name, the other its id; each is dropped by itself and neither turns the
    // reply into an error.
    const Json allFail = Json::array({Json{{"aid", 1}}, Json{{"name", "x"}}});
    for (const Json& reply : {Json::array(), Json{{"result", 0}}, allFail}) {
        community.on("api/photo.getalbums", reply);
        auto albums = run<std::vector<PersonPhotoGetAlbumsModel>>(
            [&](auto done) { client().getPhotoAlbumsPersonFolderList(1, done); });
        ASSERT_TRUE(albums && albums->ok());
        EXPECT_TRUE(albums->value().empty());
    }

    // The personal reading of an album's photos keeps, in reply order, the photos whose every
    // key is there; the class reading of the same reply keeps those without a caption too.
    const Json photo = {{"view_count", 1}, {"uid", "3001"}, {"url_tiny", "t"}, {"caption", "c"},
        {"comment_count", 0}, {"aid", "5"}, {"time", "t"}, {"source", {{"href", "h"}, {"text", "x"}}},
        {"url_head", "h"}, {"url_large", "l"}, {"pid", "16"}};
    // The same photo with a null caption: the key is present but has no text. The pids tell the
    // three apart afterwards.
    Json noCaption = photo;
    noCaption["caption"] = nullptr;
    noCaption["pid"] = 17;
    Json later = photo;
    later["pid"] = 18;
    community.on("api/photo.get", Json::array({photo, noCaption, later}));
    auto personal = run<std::vector<PersonAlbumsPhoto>>(
        [&](auto done) { client().getPhotoAlbumsPersonPictureList(5, 1, done); });
    ASSERT_TRUE(personal && personal->ok());
    // Photo 17 is gone and the other two keep their order. The first pid was the text "16" in the
    // reply and the third the number 18; both come out as numbers.
    ASSERT_EQ(personal->value().size(), 2u);
    EXPECT_EQ(personal->value()[0].pid, 16);
    EXPECT_EQ(personal->value()[1].pid, 18);
    auto asClass = run<std::vector<ClassAlbumsPhoto>>(
        [&](auto done) { client().getPhotoAlbumsClassPictureList(5, 1, done); });
    ASSERT_TRUE(asClass && asClass->ok());
    EXPECT_EQ(asClass->value().size(), 3u);
    // An object where a list belongs, with a reason in it. The caller sees a success with an empty
    // list and does not get the reason.
    community.on("api/photo.get", Json{{"result", 0}, {"desc", "无权查看该相册"}});
    personal = run<std::vector<PersonAlbumsPhoto>>(
        [&](auto done) { client().getPhotoAlbumsPersonPictureList(5, 1, done); });
    ASSERT_TRUE(personal && personal->ok());
    EXPECT_TRUE(personal->value().empty());

    // Resources: "result" 1 hands obj on, another result is nothing, an unreadable reply an error.
    community.on("api/res/getreslist",
        Json{{"result", 1}, {"desc", ""},
            {"obj", {{{"res_id", "7"}, {"res_name", "乘法表"}, {"res_type", "文档"}}}}});
    auto list = run<std::optional<std::vector<LearnResourceItem>>>(
        [&](auto done) { client().getResourceList("", "1", "2", "3", 0, 0, done); });
    ASSERT_TRUE(list && list->ok() && list->value());
    // The id came as the text "7" and is read as a number.
    EXPECT_EQ(list->value()->at(0).res_id, 7);
    community.on("api/res/getreslist", Json{{"result", 0}, {"desc", "无资源"}, {"obj", Json::array()}});
    list = run<std::optional<std::vector<LearnResourceItem>>>(
        [&](auto done) { client().getResourceList("", "1", "2", "3", 0, 0, done); });
    ASSERT_TRUE(list && list->ok());
    // Result 0 gives an empty optional even though the reply does have a list, namely an empty
    // one.
    EXPECT_FALSE(list->value());
    // The result is 1, so the object is read, but it has none of the keys of a resource beyond an
    // unrelated "id". That makes it an error, not an absent value.
    community.on("api/res/getresinfo", Json{{"result", 1}, {"desc", ""}, {"obj", {{"id", 1}}}});
    auto detail = run<std::optional<ResourceObj>>([&](auto done) { client().getResourceDetail(7, done); });
    ASSERT_TRUE(detail && !detail->ok());
    EXPECT_TRUE(detail->error().isUnreadable());

    // A failed transfer is an error.
    community.on("api/mood.getcomments",
        [](const auto&) { return testsupport::LoopbackReply::text("<html>busy</html>", "text/html", 500); });
    auto comments
        = run<std::vector<MoodCommentModel>>([&](auto done) { client().getMoodComment("1", done); });
    ASSERT_TRUE(comments && !comments->ok());
    // The status 500 is reported as a transport failure, before anyone asks whether the body is
    // JSON.
    EXPECT_TRUE(comments->error().isTransport());

    // The second entry is no object at all. It is skipped without spoiling the first, whose
    // numeric id becomes the text "5".
    community.on("api/disk/getnetdisklist", Json::array({{{"id", 5}, {"file_name", "a.txt"}}, "junk"}));
    auto disk = run<std::vector<NetDiskItemModel>>([&](auto done) { client().getNetDiskList("101", done); });
    ASSERT_TRUE(disk && disk->ok());
    ASSERT_EQ(disk->value().size(), 1u);
    EXPECT_EQ(disk->value()[0].id, "5");
}

} // namespace
