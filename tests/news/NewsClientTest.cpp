// The news client and its disk cache against a loopback content server: cache
// keys and files, the last good reply stored and answered on failure (never for
// later pages, never across cities), replies of another type, the offline alert
// and hostile replies.
#include "clients/news/FADiskCache.h"
#include "clients/news/ZXHTTPClient.h"
#include "core/ServerConfig.h"
#include "core/TolerantJSONRequestOperation.h"
#include "support/HostileReplies.h"
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/net/Reachability.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/AlertView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;

namespace {

// Id, title and day all follow from the record's number, so pages with different starts differ in
// content: newsPage(2, 40) holds ids "40" and "41". The remainder by 9 keeps the day to one digit
// after the "0": number 40 gives 1 + 4, so 2026-09-05.
Json newsPage(int count, int first = 1)
{
    // Made an array explicitly, because a default Json is null and a count of 0 would otherwise
    // send a null msglist instead of an empty one.
    Json list = Json::array();
    for (int n = first; n < first + count; ++n)
        list.push_back({{"msg_id", std::to_string(n)}, {"msg_title", "文章" + std::to_string(n)},
            {"msg_time", "2026-09-0" + std::to_string(1 + n % 9)}});
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

// Gives each test its own server and client. The members are built before the constructor's body
// runs, so the server already has its address when the news base URL is pointed at it.
class NewsClientTest : public ::testing::Test {
protected:
    NewsClientTest() { ServerConfig::setEntry(ServerConfig::kNewsBaseURL, server.url()); }
    // The body runs while server and client still exist. What it undoes is shared by the whole
    // process, so an offline state or a server address left behind would reach the next test.
    ~NewsClientTest() override
    {
        // Every client's monitor, the screens' shared one too, sees the network again.
        platform::Reachability::setOverride(std::nullopt);
        // Must follow the lifting of the override, or the monitors would read the offline state
        // once more.
        platform::ReachabilityMonitor::checkAllNow();
        ServerConfig::reset();
    }

    // Turns a call with a completion into a plain return value by running the main loop until the
    // completion has fired. There are two levels to check: an empty optional means that the call
    // never ended within the wait, while a filled one holding a false ServiceResult means that it
    // ended in failure. Hence the tests write "result && *result" for success, and assert the
    // optional first where they expect a failure.
    template<class T, class Start>
    std::optional<ServiceResult<T>> run(Start start)
    {
        std::optional<ServiceResult<T>> result;
        start([&](ServiceResult<T> r) { result.emplace(std::move(r)); });
        if (!MainLoopWait::until([&] { return result.has_value(); }))
            return std::nullopt;
        return result;
    }
    std::optional<ServiceResult<std::vector<ZXItem>>> page(long long topic, long long city, int number)
    {
        return run<std::vector<ZXItem>>(
            [&](auto done) { client.getTopicInfoList(topic, city, number, std::move(done)); });
    }
    std::optional<ServiceResult<Json>> article(const std::string& id)
    {
        return run<Json>([&](auto done) { client.getInfoDetail(id, std::move(done)); });
    }
    // Takes the place of the answer given before for this path, so a test can switch from good
    // replies to failures halfway. The handler keeps its own copy of the reply.
    void answerPages(LoopbackReply reply)
    {
        server.route("POST", "/cms/client/gettopicinfolist", [reply](const auto&) { return reply; });
    }

    // Declared before the client so that it is destroyed after it: the client never outlives the
    // server it talks to.
    testsupport::LoopbackHttpServer server;
    ZXHTTPClient client;
};

TEST_F(NewsClientTest, CacheKeysNameTopicCityAndTheArticleIdText)
{
    // The trailing 1 is the page. The function takes no page number, which fits the rule that just
    // the first page is stored.
    EXPECT_EQ(ZXHTTPClient::topicPageCacheKey(1002925, 10), "gettopicinfolist_1002925_10_1");
    EXPECT_EQ(ZXHTTPClient::articleCacheKey("12345"), "getinfodetail_12345");
    // The id's own text: ids that read as the same number, or as none, stay apart.
    const std::vector<std::string> ids = {"0012", "12", "abc", "xyz", "", " 12"};
    // A set drops duplicates, so its size falls below six as soon as two ids share a key. Reading
    // ids as numbers would merge "0012", "12" and " 12".
    std::set<std::string> keys;
    for (const auto& id : ids)
        keys.insert(ZXHTTPClient::articleCacheKey(id));
    EXPECT_EQ(keys.size(), ids.size());

    // The literal pins the file name for this key. If names were derived differently, copies
    // already on disk would no longer be found.
    const std::string path = FADiskCache::pathForKey("gettopicinfolist_1002925_10_1");
    EXPECT_EQ(path, platform::AppPaths::caches() + "/FADiskCache/" + "7ad9f12e2f58fa8769b52e87c1ed4efa");
}

TEST_F(NewsClientTest, TheDiskCacheNeitherReadsNorStoresFilesLongerThanAReply)
{
    const Json reply{{"result", 1}};
    FADiskCache::storeObject(reply, "k");
    ASSERT_EQ(FADiskCache::objectForKey("k"), reply);
    // A file grown past any reply (sparse: nothing is written) is not read at all.
    const std::string file = FADiskCache::pathForKey("k");
    // One byte above the limit is the shortest length that has to be refused.
    std::filesystem::resize_file(file, TolerantJSONRequestOperation::kMaxReplySize + 1);
    EXPECT_FALSE(FADiskCache::objectForKey("k"));

    // Nor is a value longer than a reply stored; the older copy goes with it.
    FADiskCache::storeObject(reply, "k");
    ASSERT_EQ(FADiskCache::objectForKey("k"), reply);
    // The text alone is as long as the limit, so the braces, the quotes and the key around it push
    // the written JSON past it.
    FADiskCache::storeObject(
        Json{{"text", std::string(TolerantJSONRequestOperation::kMaxReplySize, 'x')}}, "k");
    // Asking for the file itself matters here: objectForKey also answers nothing for an overlong
    // file that is still there, as shown above, so it could not prove the removal.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(FADiskCache::objectForKey("k"));
}

TEST_F(NewsClientTest, TheDiskCacheStoresReadsAndRefusesEmptyKeysAndValues)
{
    // The null sits inside a record inside a list, so a store that drops nulls at any of these
    // depths would fail the comparison.
    const Json reply{{"result", 1}, {"msglist", Json::array({Json{{"msg_id", "1"}, {"note", nullptr}}})}};
    FADiskCache::storeObject(reply, "k");
    EXPECT_EQ(FADiskCache::objectForKey("k"), reply) << "nulls included";
    const std::string file = FADiskCache::pathForKey("k");
    // Just the part after the last slash, so the checks on length and alphabet do not depend on
    // the cache directory.
    const std::string name = file.substr(file.rfind('/') + 1);
    EXPECT_EQ(name.size(), 32u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos);

    FADiskCache::storeObject(Json{{"v", 2}}, "k");
    EXPECT_EQ(FADiskCache::objectForKey("k"), (Json{{"v", 2}})) << "a store replaces";
    // An empty value is ignored and the older copy stays, unlike an overlong value, which takes
    // the older copy with it.
    for (const Json& empty : {Json(), Json::object(), Json::array()}) {
        FADiskCache::storeObject(empty, "k");
        EXPECT_EQ(FADiskCache::objectForKey("k"), (Json{{"v", 2}}));
    }
    FADiskCache::storeObject(reply, "");
    EXPECT_FALSE(FADiskCache::objectForKey(""));
    EXPECT_FALSE(FADiskCache::objectForKey("never"));
    // A file that does not read back counts as absent.
    ASSERT_TRUE(platform::FileSystem::writeAtomically(FADiskCache::pathForKey("torn"), "{\"v\": [1, 2"));
    EXPECT_FALSE(FADiskCache::objectForKey("torn"));
    // The key still held {"v": 2} up to here, so its absence afterwards comes from the removal.
    FADiskCache::removeForKey("k");
    EXPECT_FALSE(FADiskCache::objectForKey("k"));
}

TEST_F(NewsClientTest, AFirstPageIsStoredPerCityAndAnswersWhenTheRequestFails)
{
    answerPages(LoopbackReply::json(newsPage(3)));
    auto fresh = page(1002925, 10, 1);
    ASSERT_TRUE(fresh && *fresh);
    ASSERT_EQ(fresh->value().size(), 3u);
    const auto sent = server.lastRequest();
    // The city lives in the cache key alone. Requests for cities 10 and 11 look the same to the
    // server, so nothing but the key keeps their stored pages apart.
    EXPECT_EQ(sent.form(),
        (platform::FormFields{
            {"topic_id", "1002925"}, {"site_id", "1002901"}, {"page_size", "25"}, {"pages", "1"}}))
        << "the city is not sent";
    EXPECT_TRUE(FADiskCache::objectForKey("gettopicinfolist_1002925_10_1"));

    // The server is reached and answers, but status 500 counts as a failure just as a dropped
    // connection does.
    answerPages(LoopbackReply::text("down", "text/html", 500));
    auto stored = page(1002925, 10, 1);
    ASSERT_TRUE(stored && *stored) << "the stored page answers as if fresh";
    EXPECT_EQ(stored->value()[2].msg_title, "文章3");

    auto otherCity = page(1002925, 11, 1);
    ASSERT_TRUE(otherCity);
    EXPECT_FALSE(*otherCity) << "another city's page is never used";
    auto later = page(1002925, 10, 2);
    ASSERT_TRUE(later);
    EXPECT_FALSE(*later) << "later pages are not stored";

    // A fresh reply always wins and replaces the entry; a later page stores nothing.
    answerPages(LoopbackReply::json(newsPage(2, 40)));
    // This page 2 succeeds with other records than the stored page, so a wrong store under the
    // first page's key would show in the next comparison.
    ASSERT_TRUE(page(1002925, 10, 2));
    EXPECT_EQ(FADiskCache::objectForKey("gettopicinfolist_1002925_10_1"), newsPage(3));
    ASSERT_TRUE(page(1002925, 10, 1));
    EXPECT_EQ(FADiskCache::objectForKey("gettopicinfolist_1002925_10_1"), newsPage(2, 40));
}

TEST_F(NewsClientTest, AReplyOfAnotherTypeArrivesEmptyAndLeavesTheStoredOne)
{
    const Json good{{"result", 1}, {"info_title", "标题"}, {"info_content", "正文"}};
    server.route("POST", "/cms/client/getinfodetail", [&](const auto&) { return LoopbackReply::json(good); });
    // Fills the entry getinfodetail_0012, which the replies below must neither replace nor bring
    // back.
    ASSERT_TRUE(article("0012"));
    EXPECT_EQ(
        server.lastRequest().form(), (platform::FormFields{{"msg_id", "0012"}, {"site_id", "1002901"}}));
    struct Case {
        const char* name;
        LoopbackReply reply;
    };
    const Case cases[] = {{"a list", LoopbackReply::json(Json::array({1, 2}))},
        {"one blank", LoopbackReply::text(" ", "application/json")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("POST", "/cms/client/getinfodetail", [&](const auto&) { return c.reply; });
        auto result = article("0012");
        // The call succeeds with a null value. A reply that is not an object is no failure, so the
        // stored article is not used in its place.
        ASSERT_TRUE(result && *result);
        EXPECT_TRUE(result->value().is_null());
        EXPECT_EQ(FADiskCache::objectForKey("getinfodetail_0012"), good);
    }
    // Offline, each id finds its own article only.
    server.route(
        "POST", "/cms/client/getinfodetail", [](const auto&) { return LoopbackReply::closeConnection(); });
    auto stored = article("0012");
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ(stored->value(), good);
    // "12" equals "0012" as a number but has no entry of its own, so the failure comes through.
    auto other = article("12");
    ASSERT_TRUE(other);
    EXPECT_FALSE(*other);
}

TEST_F(NewsClientTest, TheScreenHearsAReplyBeforeItIsStoredAndTheShortFormStoresNothing)
{
    // Collects the log for as long as the test runs. The destructor withdraws the capture even
    // when an ASSERT returns early, so the log is never left with a pointer to a string that is
    // gone.
    struct CapturedLog {
        std::string text;
        CapturedLog() { platform::Log::setCapture(&text); }
        ~CapturedLog() { platform::Log::setCapture(nullptr); }
    } log;
    const Json earlier{{"info_title", "旧"}};
    const Json fresh{{"info_title", "新"}};
    // An older entry under the same key makes the order visible: the callback sees either this one
    // or the fresh one.
    FADiskCache::storeObject(earlier, "k");
    server.route(
        "POST", "/cms/client/getinfodetail", [&](const auto&) { return LoopbackReply::json(fresh); });
    std::optional<Json> storedWhenHeard;
    auto heard = run<Json>([&](auto done) {
        // The long form names the cache use and the key; the short form further down leaves out
        // both.
        client.postPath(ZXHTTPClient::kInfoDetailPath, {{"msg_id", "7"}}, true, "k",
            [&, done](ServiceResult<Json> result) {
                // Read inside the callback, because by the time run returns the fresh reply has
                // already replaced the entry.
                storedWhenHeard = FADiskCache::objectForKey("k");
                done(std::move(result));
            });
    });
    ASSERT_TRUE(heard && *heard);
    EXPECT_EQ(storedWhenHeard, earlier) << "the reply reaches the screen first, then the disk";
    EXPECT_EQ(FADiskCache::objectForKey("k"), fresh);

    // Without the cache: a failure finds no stored reply, even one under its own address.
    const std::string url = ServerConfig::url(ServerConfig::kNewsBaseURL, ZXHTTPClient::kInfoDetailPath);
    // A bait: if the short form fell back to an entry keyed by its address, the call below would
    // succeed with this reply.
    FADiskCache::storeObject(earlier, url);
    server.route(
        "POST", "/cms/client/getinfodetail", [](const auto&) { return LoopbackReply::closeConnection(); });
    auto failed = run<Json>([&](auto done) {
        client.postPath(ZXHTTPClient::kInfoDetailPath, {{"msg_id", "7"}}, std::move(done));
    });
    ASSERT_TRUE(failed);
    EXPECT_FALSE(*failed);
    EXPECT_NE(log.text.find("request:" + url + ", method:POST, httpBody:msg_id=7"), std::string::npos)
        << log.text;
    EXPECT_NE(log.text.find("response URL:" + url + "\nresponseObject:"), std::string::npos) << log.text;
    EXPECT_NE(log.text.find("response error:"), std::string::npos) << log.text;
    EXPECT_NE(log.text.find("\nURL:" + url + "\nresponseString:"), std::string::npos) << log.text;

    // A refused request's page is told with it, its secrets masked.
    log.text.clear();
    // The page carries a made-up token, so the log can be checked both for the page's text and for
    // the masking.
    server.route("POST", "/cms/client/getinfodetail",
        [](const auto&) { return LoopbackReply::text("维护中 token=abc123", "text/html", 503); });
    auto refused = run<Json>([&](auto done) {
        client.postPath(ZXHTTPClient::kInfoDetailPath, {{"msg_id", "7"}}, std::move(done));
    });
    ASSERT_TRUE(refused);
    EXPECT_FALSE(*refused);
    EXPECT_NE(log.text.find("\nURL:" + url + "\nresponseString:维护中"), std::string::npos) << log.text;
    // Looks for the value alone, whatever the mask puts in its place.
    EXPECT_EQ(log.text.find("abc123"), std::string::npos) << log.text;
}

TEST_F(NewsClientTest, TheOfflineAlertShowsOnceUntilItIsAnswered)
{
    answerPages(LoopbackReply::json(newsPage(1)));
    // Before the first report the network's state is unknown: no alert.
    ASSERT_TRUE(page(1, 10, 1));
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());

    // Changes only what the network is reported to be. The loopback server keeps answering, so the
    // requests below still succeed while the client believes it is offline.
    platform::Reachability::setOverride(platform::Reachability::Status::NotReachable);
    client.networkReachabilityStatus();
    // Makes the monitors take up the override now instead of at some later check.
    platform::ReachabilityMonitor::checkAllNow();
    ASSERT_TRUE(page(1, 10, 1)) << "the request still goes out";
    ASSERT_TRUE(page(1, 10, 2));
    auto alerts = platform::AlertView::visibleAlerts();
    // Two requests went out offline, yet one alert is visible: while it is up, no second one is
    // added.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "无法连接网络");
    EXPECT_EQ(alerts[0]->message(), "请检查您的网络设置");
    // One request before the network was lost and two after it, so the alert held none back.
    EXPECT_EQ(server.requestCount(), 3u);

    alerts[0]->tapButton(0);
    // The alert has to be gone before the next request, since a visible one would keep the new one
    // from showing.
    EXPECT_TRUE(MainLoopWait::until([] { return platform::AlertView::visibleAlerts().empty(); }));
    ASSERT_TRUE(page(1, 10, 1));
    EXPECT_EQ(platform::AlertView::visibleAlerts().size(), 1u) << "shown again while still offline";
}

TEST_F(NewsClientTest, TheTopicListAndTheOffersReadTheirRecords)
{
    server.route("POST", "/cms/client/gettopiclist", [](const auto&) {
        return LoopbackReply::json({{"result", 1}, {"desc", ""},
            {"msglist", Json::array({Json{{"topic_id", "1002921"}, {"topic_title", "数学"}}})}});
    });
    auto topics
        = run<std::optional<NewsTableModel>>([&](auto done) { client.getTopicList(std::move(done)); });
    // Three levels are checked: the call ended, it ended without an error, and it brought a list.
    // The refused list below passes the first two and lacks the third.
    ASSERT_TRUE(topics && *topics && topics->value());
    // The id arrives as text and is read into a number.
    EXPECT_EQ(topics->value()->msglist.at(0).topic_id, 1002921);
    // The page number goes out as "page" here, while the article lists send it as "pages".
    EXPECT_EQ(server.lastRequest().form(),
        (platform::FormFields{
            {"keystring", ""}, {"site_id", "1002901"}, {"page_size", "25"}, {"page", "1"}}));
    // A topic without its id refuses the whole list: nothing, and no error.
    server.route("POST", "/cms/client/gettopiclist", [](const auto&) {
        return LoopbackReply::json({{"result", 1}, {"desc", ""}, {"msglist", Json::array({Json{{"x", 1}}})}});
    });
    topics = run<std::optional<NewsTableModel>>([&](auto done) { client.getTopicList(std::move(done)); });
    ASSERT_TRUE(topics && *topics);
    EXPECT_FALSE(topics->value());

    // The trailing slash makes this a different route from the one for topic pages.
    server.route("POST", "/cms/client/gettopicinfolist/", [](const auto&) {
        // Shows how lenient a record is: a numeric msg_id becomes the text "7", a null picture
        // becomes empty text and an unknown field is ignored.
        return LoopbackReply::json({{"msglist",
            Json::array({Json{{"msg_id", 7}, {"msg_title", "优惠"}, {"msg_img", nullptr}, {"extra", 1}}})}});
    });
    auto offers = run<std::vector<QLNYHGGModel>>([&](auto done) { client.getOffers(std::move(done)); });
    ASSERT_TRUE(offers && *offers);
    ASSERT_EQ(offers->value().size(), 1u);
    EXPECT_EQ(offers->value()[0].msg_id, "7");
    EXPECT_EQ(offers->value()[0].msg_img, "");
    const auto sent = server.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    // The offers are a POST whose parameters travel in the address, so the body stays empty.
    EXPECT_EQ(sent.body, "");
    EXPECT_EQ(sent.queryValue("topic_id"), "1114240");
    EXPECT_EQ(sent.queryValue("site_id"), "1002901");
}

TEST_F(NewsClientTest, ArticleAddressesEscapeTheId)
{
    EXPECT_EQ(ZXHTTPClient::articlePageURL("12"),
        server.url() + "/cms/client/showArticle.jsp?msg_id=12&site_id=1002901");
    // The characters &, = and # become %26, %3D and %23. Unescaped, this id would add a second
    // site_id and cut the address off at the fragment.
    EXPECT_EQ(ZXHTTPClient::articlePageURL("1&site_id=9#x"),
        server.url() + "/cms/client/showArticle.jsp?msg_id=1%26site_id%3D9%23x&site_id=1002901");
}

// Each path is given a well-formed reply for the sweep to start from. The rule under test is that
// a call reports its end exactly once, whether in success or failure.
TEST_F(NewsClientTest, HostileRepliesEndEveryCallOnce)
{
    testsupport::HostileReplySweep sweep;
    sweep.route(server, "POST", "/cms/client/gettopicinfolist", newsPage(2));
    sweep.route(server, "POST", "/cms/client/getinfodetail",
        {{"result", 1}, {"info_title", "t"}, {"info_time", "d"}, {"info_content", "c"},
            {"info_image", "null/a.png"}});
    sweep.route(server, "POST", "/cms/client/gettopiclist",
        {{"result", 1}, {"desc", ""},
            {"msglist", Json::array({Json{{"topic_id", 1}, {"topic_title", "t"}}})}});
    sweep.route(server, "POST", "/cms/client/gettopicinfolist/", newsPage(2));
    const size_t runs = sweep.run([&](const std::string&) {
        // Starts at zero for each run. The wait asks for exactly five, so a call that stays silent
        // leaves it short, and one that ends twice can carry it past.
        int ended = 0;
        client.getTopicInfoList(1, 10, 1, [&](auto) { ++ended; });
        client.getTopicInfoList(1, 10, 2, [&](auto) { ++ended; });
        client.getInfoDetail("1", [&](auto) { ++ended; });
        client.getTopicList([&](auto) { ++ended; });
        client.getOffers([&](auto) { ++ended; });
        // A failed ASSERT leaves just this lambda, so it does not return from the test itself.
        ASSERT_TRUE(MainLoopWait::until([&] { return ended == 5; }));
    });
    // Keeps the test from passing on a sweep that hardly ran.
    EXPECT_GT(runs, 10u);
}

} // namespace
