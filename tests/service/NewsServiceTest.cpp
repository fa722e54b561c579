// The news server and the free data package against the stand-in service, with
// the program's own clients: topics, pages that end, articles with their
// pictures and web pages, the offers topic, and the package shown and ordered
// for the caller's own number only.
#include "ServiceFixture.h"

#include "clients/news/ZXHTTPClient.h"
#include "core/LoginerUtil.h"
#include "core/QLNEncrypt.h"
#include "core/MyHttpRequest.h"
#include "support/MainLoopWait.h"

#include <nlohmann/json.hpp>

#include <optional>

using namespace hs;
using platform::Json;

namespace {

// Asks the news and data-package clients for what their screens need and checks the answers,
// following picture and article addresses down to the served bytes. page and package wrap the two
// clients' callbacks and hand back an empty value when a call fails. The news client belongs to
// each test, while the package client is shared and the outcome of its calls depends on the stored
// accessToken, so tests sign in before expecting a package and TearDown clears the token.
class NewsServiceTest : public ServiceFixture {
protected:
    // An empty vector can mean a failed call as well as a page past the end. The 10 passed along
    // does not set the page length: the test below gets 25 rows on a full page.
    std::vector<ZXItem> page(long long topic, int number)
    {
        auto result = runCall<std::vector<ZXItem>>(
            [&](auto done) { news.getTopicInfoList(topic, 10, number, std::move(done)); });
        return result && *result ? result->value() : std::vector<ZXItem>();
    }
    // The data-package client's reply ({} when the call failed).
    static Json package(bool order, const std::string& phone)
    {
        Json reply;
        MainLoopWait wait;
        // Both callbacks hold a copy of the signal, so the wait ends on failure as well as on
        // success.
        auto done = wait.signal();
        // Only success fills reply; the second JSON argument is not used.
        auto success = [&reply, done](const Json& r, const Json&) {
            reply = r;
            done();
        };
        auto fail = [done](const platform::NetError&) { done(); };
        if (order)
            MyHttpRequest::sharedClient().GetOrder(phone, "FN700", success, fail);
        else
            MyHttpRequest::sharedClient().GetLiuliang(phone, success, fail);
        EXPECT_TRUE(wait.wait());
        return reply;
    }
    void TearDown() override
    {
        LoginerUtil::setSecret("accessToken", std::nullopt);
        ServiceFixture::TearDown();
    }

    ZXHTTPClient news;
};

} // namespace

TEST_F(NewsServiceTest, TopicsPagesAndArticlesComeFromTheNewsServer)
{
    auto topics
        = runCall<std::optional<NewsTableModel>>([&](auto done) { news.getTopicList(std::move(done)); });
    // Three separate checks: an answer came, it was no error, and the optional inside it holds a
    // model.
    ASSERT_TRUE(topics && *topics && topics->value());
    ASSERT_EQ(topics->value()->msglist.size(), 12u) << "the offers topic is not listed";
    EXPECT_EQ(topics->value()->msglist.front().topic_title, "数学");

    // "新闻资讯" has a second page that ends the list.
    const auto first = page(1002945, 1);
    // The topic's thirty articles split into 25, 5 and none over the three pages asked for.
    ASSERT_EQ(first.size(), 25u);
    EXPECT_EQ(first.front().msg_title, "全市中小学开展读书月活动") << "newest first";
    const auto second = page(1002945, 2);
    EXPECT_EQ(second.size(), 5u);
    EXPECT_TRUE(page(1002945, 3).empty());
    EXPECT_EQ(page(1002921, 1).size(), 2u);

    // Uses runCall directly instead of page, so that a successful empty answer is told apart from
    // a failed call.
    auto unknown
        = runCall<std::vector<ZXItem>>([&](auto done) { news.getTopicInfoList(42, 10, 1, std::move(done)); });
    ASSERT_TRUE(unknown && *unknown);
    EXPECT_TRUE(unknown->value().empty());

    auto article
        = runCall<Json>([&](auto done) { news.getInfoDetail(first.front().msg_id, std::move(done)); });
    ASSERT_TRUE(article && *article);
    EXPECT_EQ(platform::jsonText(article->value(), "info_title"), "全市中小学开展读书月活动");
    const std::string image = platform::jsonText(article->value(), "info_image");
    // The prefix "null/upload/" is 12 characters long, which is why substr(12) below keeps the
    // rest: "null/upload/a.png" is fetched as "/cms/upload/a.png". The ASSERT makes sure there is
    // such a prefix to cut.
    ASSERT_EQ(image.rfind("null/upload/", 0), 0u);
    // The picture's address as the article page makes it.
    const std::string picture = rawExchange(service_->port("files"),
        "GET /cms/upload/" + image.substr(12) + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(statusOf(picture), 200);
    EXPECT_EQ(bodyOf(picture).substr(1, 3), "PNG");
    // This local string hides the page helper for the rest of the test, so further page requests
    // have to stand above it.
    const std::string page = rawExchange(service_->port("files"),
        "GET /cms/client/showArticle.jsp?msg_id=" + first.front().msg_id
            + "&site_id=1002901 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(statusOf(page), 200);
    EXPECT_NE(bodyOf(page).find("全市中小学开展读书月活动"), std::string::npos);
    EXPECT_EQ(bodyOf(page).find("<script"), std::string::npos);

    // An unknown article id is answered with result 0; the call itself succeeds.
    auto missing = runCall<Json>([&](auto done) { news.getInfoDetail("nope", std::move(done)); });
    ASSERT_TRUE(missing && *missing);
    EXPECT_EQ(platform::jsonInt(missing->value(), "result"), 0);
    // Another site has no content here.
    const Json other
        = call(ServerConfig::kNewsBaseURL, "POST", "/cms/client/gettopiclist", {{"site_id", "1"}});
    EXPECT_EQ(platform::jsonInt(other, "result"), 0);
}

TEST_F(NewsServiceTest, TheOffersTopicListsOffersWithTheirPictures)
{
    auto offers = runCall<std::vector<QLNYHGGModel>>([&](auto done) { news.getOffers(std::move(done)); });
    ASSERT_TRUE(offers && *offers);
    ASSERT_EQ(offers->value().size(), 2u);
    EXPECT_EQ(offers->value()[0].msg_title, "暑期阅读营八折优惠");
    // rfind with position 0 tests for a prefix: an offer's picture is a full address under the
    // news server's entry, unlike the relative path of an article's picture.
    EXPECT_EQ(offers->value()[0].msg_img.rfind(ServerConfig::entry(ServerConfig::kNewsBaseURL), 0), 0u);
}

TEST_F(NewsServiceTest, TheFreePackageIsShownAndOrderedForTheCallersOwnNumberOnly)
{
    // Runs before any sign-in, so it must stay ahead of the token being stored.
    EXPECT_EQ(platform::jsonInt(package(false, "13900000011"), "ret"), 0) << "no session, no package";
    LoginerUtil::setSecret("accessToken", signIn("parent01"));
    Json info = package(false, "13900000011");
    EXPECT_EQ(platform::jsonText(info, "isShow"), "0");
    EXPECT_EQ(platform::jsonText(info, "canClick"), "0");
    EXPECT_EQ(platform::jsonText(info, "funcode"), "FN700");
    EXPECT_EQ(platform::jsonInt(package(false, "13900000012"), "ret"), 0) << "another parent's number";
    // Ordering is refused for a foreign number just as looking is, so the order below is the first
    // one that counts.
    EXPECT_EQ(platform::jsonInt(package(true, "13900000012"), "ret"), 0);

    const Json order = package(true, "13900000011");
    EXPECT_EQ(platform::jsonInt(order, "ret"), 1);
    EXPECT_EQ(platform::jsonText(order, "msg"), "办理成功");
    // canClick was "0" before the order and is "1" after it, so the reply reflects the stored
    // order.
    EXPECT_EQ(platform::jsonText(package(false, "13900000011"), "canClick"), "1") << "ordered once";

    // Among the number's services it costs nothing a month: the fee is 0, not absent.
    const Json login = userCentre("login",
        {{"account", "13900000011"}, {"password", QLNEncrypt::QLNmd5("123456")}, {"phone_model", "x86"}}, "");
    // The user centre issues a token of its own, which is passed explicitly to the next request;
    // the accessToken secret plays no part in it.
    const std::string netToken = platform::jsonText(login["data"], "token");
    ASSERT_FALSE(netToken.empty()) << login.dump();
    const Json services = userCentre("queryMyAppsIndex", {{"phone", "13900000011"}}, netToken);
    // Without this flag, a list that lacks the package, or an empty one, would pass the loop
    // unnoticed.
    bool listed = false;
    for (const Json& app : services["data"])
        if (platform::jsonText(app, "appName") == "免费流量包") {
            listed = true;
            EXPECT_EQ(platform::jsonText(app, "boss_fee"), "0");
        } else {
            // The other services only need some fee text; the amount is not fixed here.
            EXPECT_FALSE(platform::jsonText(app, "boss_fee").empty()) << app.dump();
        }
    EXPECT_TRUE(listed) << services.dump();
}
