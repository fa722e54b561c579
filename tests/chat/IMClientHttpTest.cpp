/*
 * Drives IMClient's HTTP calls against a fake chat server on the loopback: sign-in, the group
 * list, the contact list, uploads and voice downloads. The calls answer through callbacks, so the
 * tests keep results in locals captured by reference and turn the main loop with MainLoopWait
 * until one is set or counted. After that they compare what the server recorded, what ChatDB holds
 * and what the callback was given. Replies put in with enqueue or route take the place of the fake
 * server's own, so they must be in place before the request they are meant for.
 */
#include "ChatFixture.h"

#include "clients/account/SessionSignOut.h"
#include "clients/chat/ChatDB.h"
#include "core/LoginerUtil.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"
#include "support/FakeChatServer.h"
#include "support/HeldReply.h"
#include "support/MainLoopWait.h"

#include <filesystem>

using platform::Json;
using testsupport::FakeChatServer;
using testsupport::LoopbackReply;

using IMClientHttpTest = ChatTest;

namespace {

// One group with two members, shared by the sign-in and contact list tests. Their expectations
// follow from it: member 2001 ends up in the teachers' lookup text and 3002 in the parents', and
// the group's name is the one read back from the store.
const Json kImHttpGroups = Json::parse(R"([
    {"type": 0, "id": 12, "name": "一年级1班", "desc": "", "classid": 5, "role": 1, "count": "2",
     "memberlist": [{"userid": 2001, "name": "王老师", "role": 1, "remoteid": 2001},
                    {"userid": 3002, "name": "李妈妈", "role": 2, "remoteid": 3002}]}])");

} // namespace

TEST_F(IMClientHttpTest, SignsInAndFetchesTheGroupsWithTheFieldsTheServerReads)
{
    FakeChatServer server;
    server.setGroups(kImHttpGroups);
    // Set before the sign-in because loginWithId takes the form's "token" from this secret; the
    // form check below compares the two.
    LoginerUtil::setSecret("accessToken", std::string("service-session"));
    IMClient client;
    std::optional<IMClientToken> token;
    client.loginWithId("13800000001", [&](const IMClientToken& t) { token = t; }, {});
    // An optional tells "not answered yet" from "answered with an empty token", which a plain
    // struct could not.
    ASSERT_TRUE(MainLoopWait::until([&] { return token.has_value(); }));
    EXPECT_EQ(token->token, "chat-token-1");
    EXPECT_EQ(token->remoteid, "13800000001");
    auto login = server.requests("/api/login").at(0);
    EXPECT_EQ(login.form(),
        (platform::FormFields{
            {"userid", "13800000001"}, {"token", "service-session"}, {"v", "1.0"}, {"apnstoken", ""}}))
        << "the service session proves who asks for the chat token";
    EXPECT_EQ(login.header("Accept"), "application/json");

    std::optional<IMClientGroupList> groups;
    client.getGroupList(token->token, [&](const IMClientGroupList& g) { groups = g; }, {});
    ASSERT_TRUE(MainLoopWait::until([&] { return groups.has_value(); }));
    EXPECT_EQ(groups->code, "1");
    // An assertion rather than an expectation: the next line indexes the list, which must not
    // happen when it is empty.
    ASSERT_EQ(groups->list.size(), 1u);
    EXPECT_EQ(groups->list[0].memberList.size(), 2u);
    EXPECT_EQ(server.requests("/group/checkgrouplist").at(0).form(),
        (platform::FormFields{
            {"userid", ""}, {"group", ""}, {"type", "0"}, {"token", "chat-token-1"}, {"v", "1.0"}}));

    // A reply the reader cannot take is a failure, and so is a refused transfer.
    server.http().enqueue(LoopbackReply::text("<html>busy</html>", "text/html"));
    server.http().enqueue(LoopbackReply::json({{"error", "down"}}, 500));
    // Both requests are started before the loop turns, so it does not matter which of them takes
    // which queued reply. Either reply is a failure, and the count reaches 2 only when each call
    // has reported its own.
    int failures = 0;
    client.loginWithId(
        "1", [](const IMClientToken&) { ADD_FAILURE() << "no token expected"; },
        [&](const auto&) { ++failures; });
    client.getGroupList(
        "t", [](const IMClientGroupList&) { ADD_FAILURE() << "no list expected"; },
        [&](const auto&) { ++failures; });
    ASSERT_TRUE(MainLoopWait::until([&] { return failures == 2; }));

    // A refused list ("code" 0, why in "value") is a failure that says why, not an empty list.
    std::optional<std::string> why;
    // The two queued replies are used up by now, so this request gets the fake server's own answer
    // to a token it did not issue.
    client.getGroupList(
        "expired", [](const IMClientGroupList&) { ADD_FAILURE() << "the refusal read as a list"; },
        [&](const platform::NetError& error) { why = error.message; });
    ASSERT_TRUE(MainLoopWait::until([&] { return why.has_value(); }));
    EXPECT_EQ(*why, "token过期");
}

TEST_F(IMClientHttpTest, TheContactListReplacesTheContactsThenLooksUpCommunityIds)
{
    FakeChatServer server;
    server.setGroups(kImHttpGroups);
    std::vector<std::pair<std::string, std::string>> lookups;
    // The lookup belongs to the class, not to one client, and this one writes to a local of the
    // test. The second function is left empty because this test expects nothing from it.
    IMClient::setCommunityLookup({[&](const std::string& teachers, const std::string& parents) {
                                      lookups.emplace_back(teachers, parents);
                                  },
        {}});
    ChatDB store;
    store.createDataBase();
    // A contact stored under the same user and the same type as the incoming list, so that
    // replacing can be told from adding: afterwards the one group found must be the server's.
    IMFriendInfo stale;
    stale.uid = "999";
    stale.name = "stale";
    store.saveContactFriend(stale, "group", "13800000001");

    IMClient client;
    std::optional<bool> replaced;
    client.getFriendList("chat-token-1", [&](bool done) { replaced = done; });
    ASSERT_TRUE(MainLoopWait::until([&] { return replaced.has_value(); }));
    EXPECT_TRUE(*replaced);
    // Checked without a further wait: by the time the callback reports true, the lookup has been
    // made and the store written. Each id in the two texts is followed by a comma, the last one
    // too.
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0], (std::pair<std::string, std::string>{"2001,", "3002,"}));
    auto groups = store.findWithContactType("13800000001", "group");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].group_name, "一年级1班");

    // A refused list changes nothing and looks nothing up.
    replaced.reset();
    client.getFriendList("expired", [&](bool done) { replaced = done; });
    ASSERT_TRUE(MainLoopWait::until([&] { return replaced.has_value(); }));
    EXPECT_FALSE(*replaced) << "the refusal's empty list took every contact";
    EXPECT_EQ(store.findWithContactType("13800000001", "group").size(), 1u);
    EXPECT_EQ(lookups.size(), 1u);
    server.http().enqueue(LoopbackReply::json({}, 500));
    // Without the reset, the false left by the refused list would satisfy the wait at once, and
    // the checks would say nothing about the failed transfer.
    replaced.reset();
    client.getFriendList("chat-token-1", [&](bool done) { replaced = done; });
    ASSERT_TRUE(MainLoopWait::until([&] { return replaced.has_value(); }));
    EXPECT_FALSE(*replaced);
    EXPECT_EQ(lookups.size(), 1u);
}

TEST_F(IMClientHttpTest, ASignOutWhileTheContactListIsInFlightStoresAndLooksUpNothing)
{
    FakeChatServer server;
    server.setGroups(kImHttpGroups);
    // The list is answered only once the user has signed out.
    testsupport::HeldReply held;
    // This route replaces the fake server's own answer. The handler holds its copy of the gate and
    // blocks on the server's side, so the main loop stays free to run the sign-out meanwhile.
    server.http().route(
        "POST", "/group/checkgrouplist", [opened = held.opened()](const testsupport::RecordedRequest&) {
            opened.wait();
            return LoopbackReply::json(
                {{"code", "1"}, {"value", "ok"}, {"type", "0"}, {"list", kImHttpGroups}});
        });
    std::vector<std::string> lookups;
    IMClient::setCommunityLookup({[&](const std::string& teachers, const std::string& parents) {
                                      lookups.push_back(teachers + "|" + parents);
                                  },
        {}});
    ChatDB store;
    store.createDataBase();

    IMClient client;
    std::optional<bool> replaced;
    client.getFriendList("chat-token-1", [&](bool done) { replaced = done; });
    // The sign-out must come after the request has reached the server; earlier, the test would not
    // cover a list in flight. The count can be exactly 1 because this test makes no chat sign-in
    // first.
    ASSERT_TRUE(MainLoopWait::until([&] { return server.http().requestCount() == 1; }));
    // A sign-out keeps "login_name" and ends the session.
    SessionSignOut::closeSessions();
    held.release();
    ASSERT_TRUE(MainLoopWait::until([&] { return replaced.has_value(); }));
    // The checks below are for things that must not happen, so they would also pass if made too
    // early. Pending database work is finished first, then whatever it left for the main loop.
    DatabaseQueue::shared().drain();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(*replaced);
    EXPECT_TRUE(lookups.empty()) << "no lookup with the departed user's contacts";
    EXPECT_TRUE(store.findWithContactType("13800000001", "group").empty());
}

TEST_F(IMClientHttpTest, UploadsCarryTheirFieldsAndOnlyAJsonReplyIsAnAnswer)
{
    FakeChatServer server;
    IMClient client;
    client.setImtoken("chat-token-1");
    std::optional<Json> reply;
    std::optional<platform::NetError> error;
    int done = 0;
    // Shared by the three uploads. Each answer overwrites both the reply and the error, so a check
    // sees the latest upload alone, and the counter tells which one that is.
    auto completion = [&](const std::optional<Json>& r, const std::optional<platform::NetError>& e) {
        reply = r;
        error = e;
        ++done;
    };

    const std::string voice = platform::AppPaths::tmp() + "/voice.spx";
    platform::FileSystem::makeDirectories(platform::AppPaths::tmp());
    ASSERT_TRUE(platform::FileSystem::writeAtomically(voice, "OggS voice bytes"));
    client.uploadAudio(voice, completion);
    ASSERT_TRUE(MainLoopWait::until([&] { return done == 1; }));
    ASSERT_TRUE(reply.has_value()) << (error ? error->message : "");
    EXPECT_EQ(platform::jsonText(*reply, "url"), server.http().url("/files/voice/1.spx"));
    auto upload = server.requests("/attachment/upload").at(0);
    std::map<std::string, std::string> fields;
    for (const auto& part : upload.parts)
        fields[part.name] = part.content;
    EXPECT_EQ(fields["token"], "chat-token-1");
    EXPECT_EQ(fields["v"], "1.0");
    EXPECT_EQ(fields["contentType"], "audio");
    EXPECT_EQ(fields["file"], "OggS voice bytes");
    // The file has to be the last part, after the form fields. It goes out as "audio.spx" although
    // the file on disk is "voice.spx".
    EXPECT_EQ(upload.parts.back().fileName, "audio.spx");
    EXPECT_EQ(upload.parts.back().contentType, "audio/spx");

    server.setUploadReply(LoopbackReply::text("stored", "text/plain"));
    client.uploadAudio(voice, completion);
    ASSERT_TRUE(MainLoopWait::until([&] { return done == 2; }));
    EXPECT_FALSE(reply.has_value());
    EXPECT_TRUE(error.has_value());

    client.uploadAudio(platform::AppPaths::tmp() + "/missing.spx", completion);
    ASSERT_TRUE(MainLoopWait::until([&] { return done == 3; }));
    EXPECT_TRUE(error.has_value());
    // Still two: the missing file was reported through the completion without a request being
    // sent.
    EXPECT_EQ(server.requests("/attachment/upload").size(), 2u);
}

TEST_F(IMClientHttpTest, APictureGoesUpAsAJpegPart)
{
    FakeChatServer server;
    IMClient client;
    client.setImtoken("chat-token-1");
    // A 64 x 64 gradient: a picture whose detail shows what the compression keeps.
    constexpr int kSide = 64;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            rgba.insert(rgba.end(), {std::uint8_t(x * 4), std::uint8_t(y * 4), std::uint8_t(128), 255});
    auto image = platform::Image::fromPixels(kSide, kSide, rgba);
    ASSERT_TRUE(image);
    std::optional<Json> reply;
    bool done = false;
    client.uploadPicture(*image, [&](const std::optional<Json>& r, const auto&) {
        reply = r;
        done = true;
    });
    ASSERT_TRUE(MainLoopWait::until([&] { return done; }));
    ASSERT_TRUE(reply.has_value());
    auto upload = server.requests("/attachment/upload").at(0);
    const auto& file = upload.parts.back();
    EXPECT_EQ(file.name, "file");
    EXPECT_EQ(file.fileName, "pic.jpg");
    EXPECT_EQ(file.contentType, "image/jpg");
    // A JPEG stream starts with these two bytes, so this checks the content itself and not just
    // the declared type.
    EXPECT_EQ(file.content.substr(0, 2), "\xFF\xD8");
    // The person at the other end sees the picture, not blocks of its average colour.
    auto received
        = platform::Image::fromData(std::vector<std::uint8_t>(file.content.begin(), file.content.end()));
    // The null check comes first, and the equal sides are what let the loop below use one index
    // for both pixel arrays.
    ASSERT_TRUE(received && received->pixelWidth() == kSide && received->pixelHeight() == kSide);
    double difference = 0;
    // Every fourth byte is alpha, which JPEG does not carry, so it is skipped. That leaves 64 * 64
    // * 3 = 12288 colour values, and their average difference must stay below 8 of 255 levels.
    for (std::size_t i = 0; i < rgba.size(); ++i)
        if (i % 4 != 3)
            difference += std::abs(int(received->rgba()[i]) - int(rgba[i]));
    EXPECT_LT(difference / (kSide * kSide * 3), 8.0);
}

TEST_F(IMClientHttpTest, VoiceFilesAreFetchedOnceIntoHashedNamesOfHttpAddressesOnly)
{
    FakeChatServer server;
    server.http().route(
        "GET", "/files/voice/1.spx", [](const auto&) { return LoopbackReply::text("voice", "audio/spx"); });
    IMClient client;
    const std::string address = server.http().url("/files/voice/1.spx");
    EXPECT_FALSE(IMClient::checkSPXFile(address));
    std::optional<std::string> path;
    std::optional<platform::NetError> error;
    int done = 0;
    auto completion = [&](const std::optional<std::string>& p, const std::optional<platform::NetError>& e) {
        path = p;
        error = e;
        ++done;
    };
    client.downloadSPX(address, completion);
    ASSERT_TRUE(MainLoopWait::until([&] { return done == 1; }));
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(std::filesystem::path(*path).parent_path(), std::filesystem::path(platform::AppPaths::tmp()));
    EXPECT_EQ(std::filesystem::path(*path).extension(), ".spx");
    EXPECT_EQ(platform::FileSystem::readFile(*path), "voice");
    EXPECT_EQ(IMClient::checkSPXFile(address), path);

    client.downloadSPX(address, completion); // answered at once from the copy
    // Read without turning the main loop: with a copy on disk the completion runs inside the call,
    // taking the count from 1 to 2 before it returns.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(server.requests("/files/voice/1.spx").size(), 1u);

    // Addresses with the same last component do not share a file; an empty copy is fetched again.
    EXPECT_NE(IMClient::localFileFor(address), IMClient::localFileFor(address + "?v=2"));
    EXPECT_NE(IMClient::localFileFor("http://a/x/1.spx"), IMClient::localFileFor("http://b/y/1.spx"));
    // The local name does not carry the address's path over, so ".." in an address cannot lead out
    // of the directory.
    EXPECT_EQ(IMClient::localFileFor("http://a/../../etc/x").find(".."), std::string::npos);
    // The copy now exists but has no bytes. It must not count as fetched, so the request count
    // goes from 1 to 2.
    platform::FileSystem::writeAtomically(*path, "");
    client.downloadSPX(address, completion);
    ASSERT_TRUE(MainLoopWait::until([&] { return done == 3; }));
    EXPECT_EQ(server.requests("/files/voice/1.spx").size(), 2u);

    for (const char* refused : {"file:///etc/passwd", "ftp://h/1.spx", "1.spx"}) {
        client.downloadSPX(refused, completion);
        // Taken after the call on purpose: a refusal arrives later through the main loop, unlike
        // the answer from a copy. Were it delivered inside the call, it would already be in this
        // number and the wait would run out.
        const int before = done;
        ASSERT_TRUE(MainLoopWait::until([&] { return done == before + 1; }));
        EXPECT_FALSE(path.has_value()) << refused;
        EXPECT_EQ(error->code, platform::NetError::BadURL);
    }
}
