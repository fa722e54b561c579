// The learning resources against the stand-in service: the file host honours
// Range and If-Range and the program's downloads resume on it, the partners'
// sign-on pages open only with what the user centre handed out, and the net
// disk lists what each user may see.
#include "ServiceFixture.h"

#include "clients/community/CommunityClient.h"
#include "clients/resources/DownloadFolder.h"
#include "clients/resources/DownloadManager.h"
#include "clients/resources/DownloadTask.h"
#include "clients/resources/ResumableDownloadOperation.h"
#include "core/QLNEncrypt.h"
#include "platform/foundation/FileSystem.h"
#include "platform/ui/PdfPages.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/URLEncoding.h"
#include "platform/ui/Image.h"
#include "support/MainLoopWait.h"

#include <algorithm>
#include <filesystem>
#include <optional>

using namespace hs;
using platform::Json;

namespace {

// Takes the text between "\r\nName: " and the next line break. The leading break stops a name from
// matching the tail of a longer one, and the match is case-sensitive with exactly one space after
// the colon. A header that is absent gives an empty string, just as one with an empty value does.
std::string headerOf(const std::string& answer, const std::string& name)
{
    const std::string key = "\r\n" + name + ": ";
    const size_t at = answer.find(key);
    if (at == std::string::npos)
        return {};
    const size_t start = at + key.size();
    // If no line break follows, find gives npos and the count becomes huge, which substr cuts down
    // to the end of the string.
    return answer.substr(start, answer.find("\r\n", start) - start);
}

// The tests drive two sides: raw HTTP through get(), where status and headers matter, and the
// program's own clients through run(), where the callback's value matters. Those clients are
// shared objects that outlive a single test, so whatever a test signs in or starts is undone in
// TearDown.
class ResourcesServiceTest : public ServiceFixture {
protected:
    void TearDown() override
    {
        // Downloads are paused and the user dropped before the base class tears down, while the
        // fixture is still whole. Without this the next test would start with the last one's token
        // and user on the shared client.
        DownloadManager::shared().pauseAll();
        CommunityClient::sharedClient().setAccess_token(std::nullopt);
        CommunityClient::sharedClient().setUserInfo(std::nullopt);
        ServiceFixture::TearDown();
    }

    // Each line in `headers` has to end with its own "\r\n", because the text is pasted straight
    // in front of the Connection header. "Connection: close" asks the host to end the connection
    // after one answer, which HTTP/1.1 would otherwise keep open.
    std::string get(const std::string& site, const std::string& target, const std::string& headers = "")
    {
        return rawExchange(service_->port(site),
            "GET " + target + " HTTP/1.1\r\nHost: x\r\n" + headers + "Connection: close\r\n\r\n");
    }
    // Reads the file from the service's data folder, not over HTTP, so that served bytes can be
    // compared with it. A file that can't be read comes back as an empty string.
    std::string seededDocument() const
    {
        return platform::FileSystem::readFile(dataFolder_ + "/files/downloads/class-rules.pdf").value_or("");
    }

    // Turns a callback call into a return value: `start` is handed a callback that stores the
    // result and signals the wait. The caller has to name T, since it appears only in the
    // callback's type. An empty optional means no answer came, which is why callers test the
    // optional before ok().
    template<class T, class Start>
    static std::optional<ServiceResult<T>> run(Start start)
    {
        // The slot is shared with the callback, so an answer that comes after the wait has given
        // up still writes into live memory and not into a stack frame already left.
        auto result = std::make_shared<std::optional<ServiceResult<T>>>();
        MainLoopWait wait;
        auto done = wait.signal();
        start([result, done](ServiceResult<T> value) {
            // Stored before the signal, so a wait that ends well finds the slot filled.
            result->emplace(std::move(value));
            done();
        });
        // An ASSERT would not compile here, as it returns without a value. The failure is recorded
        // and the empty slot handed on.
        EXPECT_TRUE(wait.wait());
        return *result;
    }
};

} // namespace

// The whole file is fetched first, because its ETag is what the ranged request has to quote to be
// given a part.
TEST_F(ResourcesServiceTest, TheFileHostAnswersRangesOfTheSameVersionOnly)
{
    const std::string document = seededDocument();
    // Rules out the empty string of a failed read and makes sure that offset 1000 lies well inside
    // the file.
    ASSERT_GT(document.size(), 100000u);
    const std::string target = "/files/downloads/class-rules.pdf";
    const std::string whole = get("files", target);
    ASSERT_EQ(statusOf(whole), 200);
    EXPECT_EQ(bodyOf(whole), document);
    const std::string tag = headerOf(whole, "ETag");
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(headerOf(whole, "Accept-Ranges"), "bytes");

    const std::string rest = get("files", target, "Range: bytes=1000-\r\nIf-Range: " + tag + "\r\n");
    EXPECT_EQ(statusOf(rest), 206);
    // The last position in Content-Range is inclusive: a file of 120000 bytes asked for from 1000
    // gives "bytes 1000-119999/120000".
    EXPECT_EQ(headerOf(rest, "Content-Range"),
        "bytes 1000-" + std::to_string(document.size() - 1) + "/" + std::to_string(document.size()));
    EXPECT_EQ(bodyOf(rest), document.substr(1000));

    // With a tag that doesn't match, the range is ignored. A part would let a client join the
    // halves of two different versions.
    const std::string changed = get("files", target, "Range: bytes=1000-\r\nIf-Range: \"older\"\r\n");
    EXPECT_EQ(statusOf(changed), 200) << "another version is sent whole";
    EXPECT_EQ(bodyOf(changed), document);

    // No If-Range goes along here, so the range is judged by itself, and its start lies past the
    // end of the file.
    EXPECT_EQ(statusOf(get("files", target, "Range: bytes=99999999-\r\n")), 416);
}

TEST_F(ResourcesServiceTest, TheSeededDocumentIsAPageWithContent)
{
    const std::string path = dataFolder_ + "/files/downloads/class-rules.pdf";
    const auto pages = platform::PdfPages::fromFile(path);
    ASSERT_TRUE(pages.readable());
    EXPECT_EQ(pages.pageCount(), 1);
    const auto drawn = pages.draw(0, 640);
    ASSERT_TRUE(drawn);
    // Dark text and the coloured title band, not a blank page.
    size_t dark = 0, coloured = 0;
    const auto& px = drawn->rgba;
    // Four bytes make a pixel. Dark needs all three colours below 80; coloured needs red below 235
    // with green and blue above 225, so (220, 240, 240) counts while plain white fails on red and
    // counts as neither.
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        if (px[i] < 80 && px[i + 1] < 80 && px[i + 2] < 80)
            ++dark;
        else if (px[i] < 235 && px[i + 1] > 225 && px[i + 2] > 225)
            ++coloured;
    }
    const size_t all = px.size() / 4;
    // The bounds are half a percent of the pixels for text and five percent for the band: of
    // 576000 pixels, more than 2880 and 28800.
    EXPECT_GT(dark, all / 200) << "no text on the page";
    EXPECT_GT(coloured, all / 20) << "no title band";
    // The Chinese text is drawn in the program's face, embedded in the file: no
    // viewer falls back on a Latin font of its own.
    const std::string document = seededDocument();
    // These searches run over the raw bytes of the file, so they see a font name only where it
    // stands uncompressed. The plus sign is the end of the prefix that PDF puts before the name of
    // an embedded subset.
    EXPECT_NE(document.find("/FontFile2"), std::string::npos);
    EXPECT_NE(document.find("+WenQuanYiMicroHei"), std::string::npos);
    EXPECT_EQ(document.find("/Helvetica"), std::string::npos);
}

// Both halves lay the files of an interrupted download on disk by hand and then start an ordinary
// download over them: first with part of the document, then with all of it.
TEST_F(ResourcesServiceTest, TheProgramsDownloadResumesOnTheFileHost)
{
    platform::UserDefaults::standard().setObject("login_name", "parent01");
    const std::string document = seededDocument();
    const std::string url
        = ServerConfig::entry(ServerConfig::kNewsBaseURL) + "/files/downloads/class-rules.pdf";
    const std::string target = *DownloadFolder::targetPath("3_班级公约.pdf");
    // The record has to carry the host's current tag, since the host gives a part only of the
    // version it still has.
    const std::string tag = headerOf(get("files", "/files/downloads/class-rules.pdf"), "ETag");
    // What a download paused at 5000 bytes left behind.
    platform::FileSystem::makeDirectories(
        std::filesystem::path(platform::HttpDownloadOperation::tempPathFor(target)).parent_path().string());
    // The partial data is the document's real beginning. The finished file is compared byte for
    // byte, so a made-up start would show up in it.
    platform::FileSystem::writeAtomically(
        platform::HttpDownloadOperation::tempPathFor(target), document.substr(0, 5000));
    // The record names the URL and the version that the partial bytes came from.
    platform::FileSystem::writeAtomically(
        ResumableDownloadOperation::originPathFor(target), Json{{"url", url}, {"validator", tag}}.dump());

    auto task = DownloadManager::shared().start(url, target);
    ASSERT_TRUE(task);
    // The listeners write to these two locals by reference, so both are declared before the token
    // and outlive it. -1 stands for "no report yet", as 0 could be a real figure.
    std::optional<DownloadTask::Outcome> outcome;
    long long firstProgress = -1;
    auto token = task->listen({[&](long long done, long long) {
                                   if (firstProgress < 0)
                                       firstProgress = done;
                               },
        [&](DownloadTask::Outcome o, const auto&) { outcome = o; }});
    ASSERT_TRUE(MainLoopWait::until([&] { return outcome.has_value(); }));
    ASSERT_EQ(outcome, DownloadTask::Outcome::Succeeded);
    // Only the first report can tell: a download begun again from nothing would pass 5000 later on
    // too.
    EXPECT_GT(firstProgress, 5000) << "it went on from the partial data";
    EXPECT_EQ(platform::FileSystem::readFile(target).value_or(""), document);

    // Partial data as long as the file: the host answers 416, and the next attempt starts over.
    const std::string again = *DownloadFolder::targetPath("again.pdf");
    platform::FileSystem::writeAtomically(platform::HttpDownloadOperation::tempPathFor(again), document);
    platform::FileSystem::writeAtomically(
        ResumableDownloadOperation::originPathFor(again), Json{{"url", url}, {"validator", tag}}.dump());
    // The same call is made twice and has to end differently. The first attempt asks for bytes
    // past the end and fails; the second succeeds only if the first left nothing behind that makes
    // it ask for the same range again.
    for (auto expected : {DownloadTask::Outcome::Failed, DownloadTask::Outcome::Succeeded}) {
        auto attempt = DownloadManager::shared().start(url, again);
        ASSERT_TRUE(attempt);
        std::optional<DownloadTask::Outcome> ended;
        auto watch = attempt->listen({nullptr, [&](DownloadTask::Outcome o, const auto&) { ended = o; }});
        ASSERT_TRUE(MainLoopWait::until([&] { return ended.has_value(); }));
        EXPECT_EQ(ended, expected);
    }
    // Equal to the document, so the second attempt replaced the old bytes and did not append to
    // them.
    EXPECT_EQ(platform::FileSystem::readFile(again).value_or(""), document);
}

// The path runs from a user centre login to its token and user id, from there through
// queryOpenUser to an open id and access token for one partner, and with those to that partner's
// page.
TEST_F(ResourcesServiceTest, PartnerPagesOpenOnlyWithTheUserCentresOpenIdAndToken)
{
    // The last argument is the sign-in token that later calls pass on; at login there is none yet.
    const Json login = userCentre("login",
        {{"account", "13900000011"}, {"password", QLNEncrypt::QLNmd5("123456")}, {"phone_model", "x86"}}, "");
    const std::string netToken = platform::jsonText(login["data"], "token");
    const std::string userId = platform::jsonText(login["data"], "userId");
    ASSERT_FALSE(netToken.empty()) << login.dump();

    // What 成长帮手 asks to be allowed, under "ret" 0 as the binding page reads it.
    const Json apis = userCentre("apiList", {{"appId", "504"}, {"scope", ""}}, netToken);
    EXPECT_EQ(platform::jsonInt(apis, "ret"), 0) << apis.dump();
    ASSERT_TRUE(apis["data"].is_array()) << apis.dump();
    ASSERT_FALSE(apis["data"].empty());
    EXPECT_EQ(platform::jsonText(apis["data"][0], "api_desc"), "获取您的昵称和头像");

    const Json open = userCentre("queryOpenUser", {{"appId", "543"}, {"userId", userId}}, netToken);
    // Success is 1 in this call, whereas apiList above answers 0 for it. Here 0 is the answer for
    // a partner not opened, as the next check shows. The test stops on failure because each page
    // below needs the open id and token.
    ASSERT_EQ(platform::jsonInt(open, "ret"), 1) << open.dump();
    const std::string openId = platform::jsonText(open["data"], "open_id");
    const std::string token = platform::jsonText(open["data"], "access_token");
    EXPECT_EQ(platform::jsonInt(userCentre("queryOpenUser", {{"appId", "504"}, {"userId", userId}}, netToken), "ret"),
        0)
        << "成长帮手 is not opened yet";
    // The bound service account's id names the caller too (a service-account sign-in stores it).
    EXPECT_EQ(platform::jsonInt(userCentre("queryOpenUser", {{"appId", "543"}, {"userId", "3001"}}, netToken), "ret"),
        1);
    for (const char* other : {"1", "2001"})
        EXPECT_NE(
            platform::jsonInt(userCentre("queryOpenUser", {{"appId", "543"}, {"userId", other}}, netToken), "ret"), 1)
            << "another user's account is not told: " << other;

    // Only the path, open id and token vary, so each refusal below differs in a single thing from
    // the request that was let in.
    auto page = [&](const std::string& path, const std::string& id, const std::string& tk) {
        return get("partner",
            path + "?"
                + platform::URLEncoding::queryString(
                    {{"grant_type", "receive_login"}, {"access_token", tk}, {"open_id", id}}));
    };
    const std::string shown = page("/qkt/receive_login", openId, token);
    EXPECT_EQ(statusOf(shown), 200);
    EXPECT_NE(bodyOf(shown).find("李小明家长"), std::string::npos);
    EXPECT_EQ(statusOf(page("/qkt/receive_login", "someone-else", token)), 401);
    EXPECT_EQ(statusOf(page("/qkt/receive_login", openId, "forged")), 401);
    EXPECT_EQ(statusOf(page("/wap/yunling/sso.do", openId, token)), 401) << "another partner's open id";

    // The growth helper's member centre needs no sign-on.
    const std::string members = get("partner", "/wap/h6/member/index.do?action=index");
    EXPECT_EQ(statusOf(members), 200);
    EXPECT_NE(bodyOf(members).find("会员中心"), std::string::npos) << bodyOf(members);
}

TEST_F(ResourcesServiceTest, TheNetDiskListsWhatEachUserMaySee)
{
    auto& client = CommunityClient::sharedClient();
    // getNetDiskList names no user, so whose disks are listed follows from this sign-in on the
    // shared client.
    auto user = run<CommunityUserInfo>([&](auto done) { client.signIn("parent01", "123456", "3", done); });
    ASSERT_TRUE(user && user->ok());
    // A failed request also ends as an empty list, but the check inside records it. An expected
    // empty list therefore passes only when the service really answered.
    auto names = [&](const std::string& classId) {
        std::vector<std::string> out;
        auto list = run<std::vector<NetDiskItemModel>>([&](auto done) { client.getNetDiskList(classId, done); });
        EXPECT_TRUE(list && list->ok());
        if (list && list->ok())
            for (const auto& item : list->value())
                out.push_back(item.file_name);
        return out;
    };
    EXPECT_EQ(names("0"), (std::vector<std::string>{"times-table.txt"})) << "the own personal disk only";
    EXPECT_EQ(names("101"), (std::vector<std::string>{"reading-list.txt", "班级公约.pdf"}));
    EXPECT_TRUE(names("102").empty()) << "a class the parent has no child in";
}

TEST_F(ResourcesServiceTest, ResourceListsFilterPageOnAfterTheLastIdAndDetailsPointAtRealFiles)
{
    auto& client = CommunityClient::sharedClient();
    auto user = run<CommunityUserInfo>([&](auto done) { client.signIn("parent01", "123456", "3", done); });
    ASSERT_TRUE(user && user->ok());
    using Rows = std::optional<std::vector<LearnResourceItem>>;
    // A lastId of 0 asks for the first page. `tag` picks the order: 1 newest, 2 most downloaded, 3
    // a search by keyword. An answer without rows also gives an empty vector here, so the refusals
    // further down are tested without this helper.
    auto list = [&](const std::string& subject, const std::string& grade, int tag, int lastId,
                    const std::string& keyword = "") {
        auto reply = run<Rows>(
            [&](auto done) { client.getResourceList(keyword, "1", subject, grade, tag, lastId, done); });
        EXPECT_TRUE(reply && reply->ok());
        std::vector<int> ids;
        if (reply && reply->ok() && reply->value())
            for (const auto& item : *reply->value())
                ids.push_back(item.res_id);
        return ids;
    };
    // Twelve first-year maths resources: ten, then the two after the last.
    const auto first = list("数学", "小学一年级", 1, 0);
    ASSERT_EQ(first.size(), 10u);
    EXPECT_GT(first.front(), first.back()) << "newest first";
    // The cursor is the id of the last row shown. Twelve rows less a page of ten leaves two, and
    // the cursor of the very last row leaves none.
    const auto more = list("数学", "小学一年级", 1, first.back());
    ASSERT_EQ(more.size(), 2u);
    EXPECT_LT(more.front(), first.back());
    EXPECT_TRUE(list("数学", "小学一年级", 1, more.back()).empty());

    // The most downloaded order pages on too, without repeating a row.
    auto downloaded = list("数学", "小学一年级", 2, 0);
    // Ids need not fall in this order, so the cursor has to stand for the row's place in the list
    // and can't simply mean "smaller ids".
    const auto rest = list("数学", "小学一年级", 2, downloaded.back());
    downloaded.insert(downloaded.end(), rest.begin(), rest.end());
    std::vector<int> sorted = downloaded;
    // std::unique only finds repeats that are neighbours, hence the sort. It returns end() when
    // there are none, and twelve different ids are the whole set.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(downloaded.size(), 12u);

    // A stage takes its years, a year its stage; another type or subject is left out.
    EXPECT_EQ(list("英语", "小学三年级", 1, 0).size(), 1u);
    EXPECT_EQ(list("数学", "初中", 1, 0).size(), 1u);
    // The primary stage takes in the twelve first-year rows, so the answer is a full page of ten
    // and not the total.
    EXPECT_EQ(list("数学", "小学", 1, 0).size(), 10u);
    EXPECT_EQ(list("数学", "小学一年级", 3, 0, "第十二单元").size(), 1u);
    EXPECT_EQ(list("数学", "小学一年级", 3, 0, "钟表").size(), 0u) << "a resource of another type";

    // A search without a keyword or an unknown order is refused, not answered with everything.
    for (int tag : {3, 0, 7}) {
        auto refused
            = run<Rows>([&](auto done) { client.getResourceList("", "1", "数学", "", tag, 0, done); });
        ASSERT_TRUE(refused && refused->ok());
        // The call itself succeeds and the refusal is the missing list inside it. An empty but
        // present list would fail this check.
        EXPECT_FALSE(refused->value()) << tag;
    }

    auto detail
        = run<std::optional<ResourceObj>>([&](auto done) { client.getResourceDetail(first.front(), done); });
    ASSERT_TRUE(detail && detail->ok() && detail->value());
    const ResourceObj& resource = *detail->value();
    EXPECT_EQ(resource.res_id, first.front());
    EXPECT_EQ(resource.subject, "数学");
    // get() picks the host and port itself, so only the path is kept. A URL without "/files/"
    // makes substr throw, which fails the test too.
    const std::string path = resource.res_url.substr(resource.res_url.find("/files/"));
    const std::string file = get("files", path);
    EXPECT_EQ(statusOf(file), 200) << path;
    EXPECT_NE(bodyOf(file).find(resource.res_name), std::string::npos);
    auto again
        = run<std::optional<ResourceObj>>([&](auto done) { client.getResourceDetail(first.front(), done); });
    ASSERT_TRUE(again && again->ok() && again->value());
    // Compared with the first look, so the seeded count may be anything.
    EXPECT_EQ(again->value()->view_count, resource.view_count + 1) << "each look counts";
    auto missing
        = run<std::optional<ResourceObj>>([&](auto done) { client.getResourceDetail(999999, done); });
    ASSERT_TRUE(missing);
    // Either a failed call or a successful one without a resource passes; value() is only asked
    // when ok() holds.
    EXPECT_FALSE(missing->ok() && missing->value()) << "no resource for an unknown id";
}

TEST_F(ResourcesServiceTest, AnUploadLandsOnTheDiskItNamesAndOnlyAMemberReachesAClassDisk)
{
    auto& client = CommunityClient::sharedClient();
    auto user = run<CommunityUserInfo>([&](auto done) { client.signIn("parent01", "123456", "3", done); });
    ASSERT_TRUE(user && user->ok());
    std::vector<std::uint8_t> rgba(8 * 8 * 4, 120);
    auto picture = platform::Image::fromPixels(8, 8, std::move(rgba));
    // No class id means the personal disk. -1 marks a call without an answer; it would satisfy the
    // "not 1" check below, so the check inside the lambda is what catches it.
    auto upload = [&](const std::optional<std::string>& classId) {
        auto reply = run<Json>(
            [&](auto done) { client.uploadFile(picture, "周末手抄报", classId, "77.jpg", done); });
        EXPECT_TRUE(reply && reply->ok());
        return reply && reply->ok() ? platform::jsonInt(reply->value(), "result") : -1;
    };
    EXPECT_EQ(upload(std::nullopt), 1);
    EXPECT_EQ(upload(std::string("101")), 1);
    EXPECT_NE(upload(std::string("102")), 1) << "a class the parent has no child in";

    auto files = [&](const std::string& classId) {
        auto list
            = run<std::vector<NetDiskItemModel>>([&](auto done) { client.getNetDiskList(classId, done); });
        EXPECT_TRUE(list && list->ok());
        return list && list->ok() ? list->value() : std::vector<NetDiskItemModel>();
    };
    // The one seeded file plus the upload, with the newest at the back. The class disk likewise
    // goes from two files to three.
    const auto personal = files("0");
    ASSERT_EQ(personal.size(), 2u);
    EXPECT_EQ(personal.back().file_name, "77.jpg");
    EXPECT_EQ(personal.back().file_desc, "周末手抄报");
    EXPECT_EQ(personal.back().sharedByName, "李小明家长");
    const std::string stored
        = get("files", personal.back().file_url.substr(personal.back().file_url.find("/files/")));
    EXPECT_EQ(statusOf(stored), 200);
    EXPECT_EQ(files("101").size(), 3u);
    EXPECT_TRUE(files("102").empty());
}
