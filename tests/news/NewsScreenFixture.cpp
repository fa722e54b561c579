/*
 * Points the program's news address at a loopback server and answers the news routes from members
 * that a test fills in. The handlers read those members when a request comes, so a test may change
 * them between two queries of the same screen. The counting and waiting helpers look only at the
 * server's record of requests.
 */
#include "NewsScreenFixture.h"

#include "support/HostileReplies.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;

NewsScreenTest::NewsScreenTest()
{
    ServerConfig::setEntry(ServerConfig::kNewsBaseURL, news.url());
    news.route("POST", "/cms/client/gettopicinfolist", [this](const testsupport::RecordedRequest& request) {
        const int number = std::atoi(request.formValue("pages").c_str());
        // An empty map is answered first, because the fallback below needs at least one page for
        // rbegin().
        if (pages.empty())
            return LoopbackReply::json(page(0));
        auto found = pages.find(number);
        // With pages 1 and 2 set, a request for page 7 gets page 2.
        return LoopbackReply::json(found != pages.end() ? found->second : pages.rbegin()->second);
    });
    news.route(
        "POST", "/cms/client/getinfodetail", [this](const auto&) { return LoopbackReply::json(article); });
    news.route("POST", "/cms/client/gettopiclist", [](const auto&) {
        return LoopbackReply::json({{"result", 1}, {"desc", ""}, {"msglist", Json::array()}});
    });
    // Only the trailing slash tells this path from the topic pages' route above.
    news.route(
        "POST", "/cms/client/gettopicinfolist/", [this](const auto&) { return LoopbackReply::json(offers); });
}

NewsScreenTest::~NewsScreenTest()
{
    // Replies still on their way reach nothing of this test.
    testsupport::settleRequests();
}

Json NewsScreenTest::page(int count, int first)
{
    Json list = Json::array();
    // page(25, 26) gives ids 26 to 50; a count of 0 gives a successful reply with an empty list.
    for (int n = first; n < first + count; ++n)
        list.push_back({{"msg_id", std::to_string(n)}, {"msg_title", "教育新闻第" + std::to_string(n) + "篇"},
            {"msg_time", "2026-09-01 08:00"}});
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

size_t NewsScreenTest::requests(const std::string& path) const
{
    size_t count = 0;
    for (const auto& request : news.requests())
        if (request.path == path)
            ++count;
    return count;
}

testsupport::RecordedRequest NewsScreenTest::lastRequest(const std::string& path) const
{
    testsupport::RecordedRequest last;
    for (const auto& request : news.requests())
        if (request.path == path)
            last = request;
    return last;
}

bool NewsScreenTest::waitForRequests(const std::string& path, size_t count)
{
    // A surplus request passes too, so a test that forbids one compares requests() afterwards.
    return MainLoopWait::until([&] { return requests(path) >= count; });
}

bool NewsScreenTest::tapBack(UiDriver& ui)
{
    auto top = ui.topScreen();
    auto item = top ? top->navigationItem().leftBarButtonItem() : nullptr;
    return item && item->customView() && ui.tap(*item->customView());
}
