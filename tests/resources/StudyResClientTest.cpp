// The study-resource client on the wire: the list's and the detail's keys in the
// terminal envelope, the older net disk's multipart upload with its fields and
// file part, and what "hideUploadingMsg" carries for each reply; every reply in
// hostile shapes.
#include "clients/resources/StudyResClient.h"
#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"
#include "support/FakeCommandServer.h"
#include "support/HostileReplies.h"
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

using namespace hs;
using platform::Json;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackReply;

namespace {

// The study resources' terminal on the community file host, answering at one path.
class FakeStudyResTerminal : public testsupport::FakeCommandServer {
public:
    // The path is the caller's choice because the two commands are served apart: the list at
    // "/api/res/getreslist" and the detail at "/terminal.do". A test that asks for both makes one
    // terminal for each.
    explicit FakeStudyResTerminal(const char* commandPath)
        : FakeCommandServer("", commandPath, {ServerConfig::kCommunityFileBaseURL}, false)
    {
    }
};

// What "hideUploadingMsg" carried: nothing heard, heard without object, or a text.
struct UploadOutcome {
    // Needed beside `object`, which is empty both when no notification came and when one came
    // without text.
    bool heard = false;
    std::optional<std::string> object;
};

// Both services are asynchronous singletons, so the fixture gives each its credentials, points the
// partner address at a loopback server, and turns every call into a blocking one. `ask` waits for
// a completion callback; `upload` waits for the notification, since an upload's outcome is
// announced and not returned.
class StudyResClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        // This token reaches only the terminal commands, as `extendToken`. The upload signs in
        // with the other one, set below under `kTokenKey`, and sends it as its "access_token"
        // field.
        LoginerUtil::setSecret("accessToken", std::string("study-token"));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setObject(StudyResClient::kTokenKey, "partner-token");
        defaults.setObject("id", "3001");
        // Read before the entry is overwritten, or TearDown would put back the loopback address of
        // a server that ends with this test.
        previousPartner_ = ServerConfig::entry(ServerConfig::kPartnerBaseURL);
        ServerConfig::setEntry(ServerConfig::kPartnerBaseURL, partner.url());
    }
    void TearDown() override
    {
        ServerConfig::setEntry(ServerConfig::kPartnerBaseURL, previousPartner_);
        LoginerUtil::setSecret("accessToken", std::nullopt);
    }

    // `T` has to be named by the caller, as it cannot be deduced from a generic lambda. When the
    // wait runs out the result is empty and the test goes on, so callers check the optional before
    // they call `ok()` on it.
    template<class T, class Send>
    std::optional<ServiceResult<T>> ask(Send send)
    {
        std::optional<ServiceResult<T>> outcome;
        MainLoopWait wait;
        send([&, signal = wait.signal()](ServiceResult<T> result) {
            // Stored before the signal, because the signal lets the wait end and the caller read
            // the outcome.
            outcome.emplace(std::move(result));
            signal();
        });
        EXPECT_TRUE(wait.wait());
        return outcome;
    }

    // The extension in `name` matters, as the upload derives the part's content type from it.
    // Writing the same name again replaces the file.
    std::string writeFile(const std::string& name, const std::string& content)
    {
        const std::string path = platform::AppPaths::tmp() + "/" + name;
        EXPECT_TRUE(platform::FileSystem::writeAtomically(path, content, 0600));
        return path;
    }

    UploadOutcome upload(const std::string& folder, const std::string& path)
    {
        UploadOutcome outcome;
        MainLoopWait wait;
        // The observer is in place before the upload starts, so an outcome announced early, for
        // instance for a file that cannot be read, is still heard.
        auto token = platform::NotificationCenter::defaultCenter().addObserver(
            StudyResClient::kUploadFinishedNotification,
            [&, signal = wait.signal()](const platform::Notification& note) {
                outcome.heard = true;
                // The text is read only when there is an object, which keeps "no object" distinct
                // from an empty text.
                if (note.object.has_value())
                    outcome.object = note.objectText();
                signal();
            });
        lastUpload = StudyResClient::sharedClient().uploadfile(folder, path);
        EXPECT_TRUE(wait.wait());
        return outcome;
    }

    LoopbackHttpServer partner;
    std::string previousPartner_;
    // The operation of the latest `upload`, kept so that a test can look at the request's body
    // pieces after it was sent. Null until the first upload.
    platform::HttpRequestOperation::Ptr lastUpload;
};

TEST_F(StudyResClientTest, ListAndDetailSendTheirKeysInTheTerminalEnvelope)
{
    {
        // Both terminals of this test answer for the same server entry, so the first lives in its
        // own block and is gone before the second is made.
        FakeStudyResTerminal terminal("/api/res/getreslist");
        terminal.on("getreslist", Json{{"result", "1"}, {"desc", ""},
                                      {"reslist", Json::array({{{"res_id", 5}, {"res_name", "口算"}}})}});
        auto list = ask<StudyResList>([](auto done) {
            // The arguments do not follow the order of the keys: 15 is "page_size", "2" the "tag",
            // "乘法" the "keystring", and the last number, 3, is "page_num".
            StudyResClient::sharedClient().getStudyResList("1", "数学", "11", "人教版", 15, "2", "乘法", 3, done);
        });
        ASSERT_TRUE(list && list->ok());
        ASSERT_EQ(list->value().list.size(), 1u);
        // The reply held the number 5; the client hands ids on as text.
        EXPECT_EQ(list->value().list[0].res_id, "5");
        const auto command = terminal.lastCommand();
        EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
        EXPECT_EQ(command.extendToken, "study-token");
        EXPECT_EQ(command.request.method, "POST");
        // Whole maps are compared, so a key too many fails as surely as a missing one.
        const std::map<std::string, std::string> expected = {{"type_id", "1"}, {"subject_id", "数学"},
            {"grade_id", "11"}, {"version", "人教版"}, {"page_num", "3"}, {"page_size", "15"}, {"tag", "2"},
            {"keystring", "乘法"}};
        EXPECT_EQ(command.ownFields(), expected);
    }
    FakeStudyResTerminal terminal("/terminal.do");
    // A result of 0 is still a reply that could be read, so the call is ok and carries "0" to the
    // caller. The null size arrives as an empty text.
    terminal.on("getresinfo", Json{{"result", 0}, {"desc", "资源不存在"}, {"res_size", nullptr}});
    auto detail = ask<StudyResDetail>(
        [](auto done) { StudyResClient::sharedClient().getStudyResDetail("31", done); });
    ASSERT_TRUE(detail && detail->ok()) << "the caller judges the result";
    EXPECT_EQ(detail->value().result, "0");
    EXPECT_EQ(detail->value().res_size, "");
    const auto command = terminal.lastCommand();
    EXPECT_TRUE(command.envelopeOk()) << command.describeProblems();
    // The caller gave only the id; the client adds the page size of 15 itself.
    EXPECT_EQ(command.ownFields(), (std::map<std::string, std::string>{{"res_id", "31"}, {"page_size", "15"}}));
}

TEST_F(StudyResClientTest, UploadSendsTheFieldsInOrderAndTheFileAsItsPart)
{
    // The JSON comes labelled as "text/html", so the client has to read the body without relying
    // on its content type.
    partner.route("POST", "/api/disk.uploaddiskfile",
        [](const auto&) { return LoopbackReply::text(R"({"result":1,"desc":"上传成功"})", "text/html"); });
    // The name tests two things: characters outside ASCII must arrive unchanged in the part's file
    // name, and the upper-case extension must still give "image/jpeg".
    const std::string path = writeFile("手抄报.JPG", "picture bytes");
    const UploadOutcome outcome = upload("3", path);
    EXPECT_EQ(outcome.object, std::string(StudyResClient::kUploadSucceeded));

    ASSERT_EQ(partner.requestCount(), 1u);
    const auto request = partner.lastRequest();
    // Four fields and the file. This has to stop the test when it fails, since the parts are
    // indexed up to 4 below.
    ASSERT_EQ(request.parts.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"access_token", "partner-token"}, {"v", "1.0"}, {"user_id", "3001"}, {"folder_id", "3"}};
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(request.parts[i].name, fields[i].first);
        EXPECT_EQ(request.parts[i].content, fields[i].second);
    }
    EXPECT_EQ(request.parts[4].name, "fileupload");
    EXPECT_EQ(request.parts[4].fileName, "手抄报.JPG");
    EXPECT_EQ(request.parts[4].contentType, "image/jpeg");
    EXPECT_EQ(request.parts[4].content, "picture bytes");
    EXPECT_FALSE(request.hasFormField("sig"));
    // The file went out from the disk: the request held no copy of it.
    ASSERT_TRUE(lastUpload);
    EXPECT_EQ(lastUpload->request().body, "");
    // The middle piece names the file by its path; the other two hold the multipart text around
    // it.
    ASSERT_EQ(lastUpload->request().bodyPieces.size(), 3u);
    EXPECT_EQ(lastUpload->request().bodyPieces[1].filePath, path);
}

TEST_F(StudyResClientTest, EachUploadReplyAnnouncesItsOutcome)
{
    // The reply is read as JSON: a quoted "1" counts as 1 and a key inside
    // another key's name is not that key.
    const struct {
        const char* body;
        // Empty means that the notification must come without an object, as it does when a refusal
        // has no usable "desc".
        std::optional<std::string> object;
    } cases[] = {
        {R"({"result":1})", "succ"},
        {R"({"result":"1","desc":"x"})", "succ"},
        {R"({"result": 1 })", "succ"},
        {R"({"result":0,"desc":"空间不足"})", "空间不足"},
        {R"({"myresult":1,"result":0,"desc":"拒绝"})", "拒绝"},
        {R"({"result":0})", std::nullopt},
        {R"({"result":0,"desc":null})", std::nullopt},
        {R"({"result":0,"desc":"没有结尾)", std::nullopt},
        {"<html>busy</html>", std::nullopt},
    };
    const std::string path = writeFile("a.txt", "text");
    for (const auto& c : cases) {
        partner.enqueue(LoopbackReply::text(c.body, "text/html"));
        const UploadOutcome outcome = upload("0", path);
        // Checked apart from the object: for the cases that expect none, silence would otherwise
        // pass as well.
        EXPECT_TRUE(outcome.heard) << c.body;
        EXPECT_EQ(outcome.object, c.object) << c.body;
    }
}

TEST_F(StudyResClientTest, FailuresAnnounceFailed)
{
    // A closed connection may be tried once more on a fresh one: close both.
    partner.enqueue(LoopbackReply::closeConnection());
    partner.enqueue(LoopbackReply::closeConnection());
    EXPECT_EQ(upload("0", writeFile("b.pdf", "pdf")).object, std::string(StudyResClient::kUploadFailed));
    partner.clearRequests();
    // The body alone would mean success; the status of 500 outweighs it.
    partner.enqueue(LoopbackReply::json(Json{{"result", 1}}, 500));
    EXPECT_EQ(upload("0", writeFile("b.pdf", "pdf")).object, std::string(StudyResClient::kUploadFailed));
    // Counted just before the missing file is tried, so that one request more would show.
    const size_t sent = partner.requestCount();
    EXPECT_EQ(upload("0", platform::AppPaths::tmp() + "/missing.doc").object,
        std::string(StudyResClient::kUploadFailed));
    EXPECT_EQ(partner.requestCount(), sent) << "a file that cannot be read is not sent";
}

TEST_F(StudyResClientTest, ContentTypesFollowTheExtension)
{
    // Only what follows the last dot counts, in either case: "a.PDF" is a PDF, while "a.tar.gz" is
    // judged by "gz". An unlisted, empty or absent extension gives the general type.
    const std::pair<const char*, const char*> cases[] = {{"a.png", "image/png"}, {"a.PDF", "application/pdf"},
        {"a.tar.gz", "application/octet-stream"}, {"README", "application/octet-stream"}, {"a.", "application/octet-stream"}};
    for (const auto& [name, type] : cases)
        EXPECT_EQ(StudyResClient::contentTypeFor(name), type) << name;
}

TEST_F(StudyResClientTest, EveryHostileReplyEndsTheCallOnce)
{
    FakeStudyResTerminal list("/api/res/getreslist");
    testsupport::HostileReplySweep sweep;
    sweep.command(list, "getreslist",
        Json{{"result", "1"}, {"desc", ""}, {"reslist", Json::array({{{"res_id", 5}, {"res_name", "口算"}}})}});
    sweep.route(partner, "POST", "/api/disk.uploaddiskfile", Json{{"result", 1}, {"desc", "上传成功"}});
    const std::string path = writeFile("c.txt", "text");
    // Each round makes both calls. What they return is not judged, only that they end: `ask` fails
    // the test if its callback never comes, and the upload must be heard whatever text it carries.
    sweep.run([&](const std::string&) {
        ask<StudyResList>([](auto done) {
            StudyResClient::sharedClient().getStudyResList("1", "数学", "", "", 10, "1", "", 1, done);
        });
        EXPECT_TRUE(upload("0", path).heard);
    });
}

} // namespace
