/*
 * Fetches topics, articles and offers from the news server and falls back on the disk for some of
 * them. Topic pages and articles go through postPath, which warns when offline, logs the exchange,
 * and on failure answers from FADiskCache if the call allows it. The topic list and the offers use
 * call directly and so have no alert, log line or stored copy from this class. The two page
 * address builders send nothing themselves.
 */
#include "clients/news/ZXHTTPClient.h"

#include "clients/news/FADiskCache.h"
#include "clients/news/ZXItemModel.h"
#include "core/ServerConfig.h"

#include "platform/foundation/Log.h"
#include "platform/net/URLEncoding.h"
#include "platform/ui/AlertView.h"

#include <nlohmann/json.hpp>

namespace hs {

using platform::Json;

ZXHTTPClient& ZXHTTPClient::sharedClient()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static ZXHTTPClient& client = *new ZXHTTPClient;
    return client;
}

ZXHTTPClient::ZXHTTPClient() : ServiceHttpClient(ServerConfig::kNewsBaseURL, "application/json") { }

// The closing 1 is the page number, as only first pages are stored: topic 7 in city 3 gives
// "gettopicinfolist_7_3_1".
std::string ZXHTTPClient::topicPageCacheKey(long long topicId, long long cityId)
{
    return std::string("gettopicinfolist_") + std::to_string(topicId) + "_" + std::to_string(cityId) + "_1";
}

std::string ZXHTTPClient::articleCacheKey(const std::string& msgId)
{
    return std::string("getinfodetail_") + msgId;
}

// Shows one alert at a time: offlineAlert_ remembers the last one weakly, so several requests
// started offline do not stack alerts, and a new one may appear once the old is gone.
void ZXHTTPClient::warnWhenOffline()
{
    // Before the first report the status is unknown: no alert.
    if (networkReachabilityStatus() != platform::ReachabilityMonitor::Status::NotReachable)
        return;
    if (auto shown = offlineAlert_.lock(); shown && shown->isVisible())
        return;
    offlineAlert_ = platform::AlertView::show(kOfflineTitle, kOfflineMessage, kOfflineButton);
}

ServiceHttpClient::Ptr ZXHTTPClient::postPath(const std::string& path, const platform::FormFields& parameters,
    bool cache, const std::string& cacheKey, Done<Json> done)
{
    // Only a warning: the request is still sent, and its failure is what leads to the stored copy.
    warnWhenOffline();
    const std::string url = ServerConfig::url(baseEntry(), path);
    platform::Log::line("request:" + url
        + ", method:POST, httpBody:" + platform::Log::excerpt(platform::URLEncoding::formBody(parameters)));
    // The fallback key is the address alone, without the parameters, so cached calls that differ
    // only in parameters need a cacheKey of their own.
    const std::string key = cacheKey.empty() ? url : cacheKey;
    // The failure line tells the reply's body too (an error page says why).
    auto sent = std::make_shared<std::weak_ptr<platform::HttpRequestOperation>>();
    // The callback is built before the operation exists, so it gets an empty shared slot that is
    // filled once call returns. The slot is weak because a strong pointer could keep the operation
    // alive through its own callback.
    auto operation = call<Json>(Command::plain("POST", path, parameters), ResultCheck::None,
        [cache, key, url, sent, done = std::move(done)](ServiceResult<Json> result) {
            if (result) {
                platform::Log::line("response URL:" + url + "\nresponseObject:"
                    + platform::Log::excerpt(
                        result.value().dump(2, ' ', false, nlohmann::json::error_handler_t::replace)));
                // A reply that is valid JSON but no object reaches the caller as a null value,
                // still as a success; storeObject ignores null.
                Json reply = result.value().is_object() ? std::move(result.value()) : Json();
                // The screen first, then the disk; a reply of another type leaves the entry.
                if (done)
                    done(reply);
                if (cache)
                    FADiskCache::storeObject(reply, key);
                return;
            }
            // From here on the request has failed. A stored copy is delivered as an ordinary
            // success, so the caller cannot tell it from a fresh reply and sees no error.
            if (cache) {
                if (auto stored = FADiskCache::objectForKey(key)) {
                    if (done)
                        done(stored->is_object() ? std::move(*stored) : Json());
                    return;
                }
            }
            // The operation may be gone by now, or the slot still unfilled; the body is then
            // logged as empty.
            const auto answered = sent->lock();
            const std::string body = answered ? answered->responseString().value_or("") : "";
            platform::Log::line("response error:" + result.error().netError.message + "\nURL:" + url
                + "\nresponseString:" + platform::Log::excerpt(body));
            if (done)
                done(result.error());
        });
    *sent = operation;
    return operation;
}

ServiceHttpClient::Ptr ZXHTTPClient::postPath(
    const std::string& path, const platform::FormFields& parameters, Done<Json> done)
{
    return postPath(path, parameters, false, "", std::move(done));
}

ServiceHttpClient::Ptr ZXHTTPClient::getTopicInfoList(
    long long topicId, long long cityId, int page, Done<std::vector<ZXItem>> done)
{
    // Only page 1 is stored and can be shown after a failure. Later pages report their error, and
    // their empty key is harmless because caching is off.
    const bool firstPage = page == 1;
    return postPath(kTopicInfoListPath,
        {{"topic_id", std::to_string(topicId)}, {"site_id", kSiteId},
            {"page_size", std::to_string(kPageSize)}, {"pages", std::to_string(page)}},
        firstPage, firstPage ? topicPageCacheKey(topicId, cityId) : std::string(),
        [done = std::move(done)](ServiceResult<Json> result) {
            if (!done)
                return;
            if (!result) {
                done(result.error());
                return;
            }
            auto model = ZXItemModel::fromDict(result.value());
            // A reply that gives no model counts as an empty list, so the caller gets an error
            // only when the request itself failed with nothing stored.
            done(model ? std::move(model->msglist) : std::vector<ZXItem>());
        });
}

ServiceHttpClient::Ptr ZXHTTPClient::getInfoDetail(const std::string& msgId, Done<Json> done)
{
    // Each article is stored under its own id, so one read before can be opened again when the
    // request fails.
    return postPath(kInfoDetailPath, {{"msg_id", msgId}, {"site_id", kSiteId}}, true, articleCacheKey(msgId),
        std::move(done));
}

ServiceHttpClient::Ptr ZXHTTPClient::getTopicList(Done<std::optional<NewsTableModel>> done)
{
    return call<std::optional<NewsTableModel>>(
        Command::plain("POST", kTopicListPath,
            {{"keystring", ""}, {"site_id", kSiteId}, {"page_size", std::to_string(kPageSize)},
                {"page", "1"}}),
        ResultCheck::None, std::move(done), [](const Json& reply) {
            // The outer optional always holds a value. A reply the model refuses therefore arrives
            // as a success with nothing inside, apart from a failed request.
            return std::optional<std::optional<NewsTableModel>>(NewsTableModel::fromDict(reply));
        });
}

// Always asks for the first page; values pass through queryString, which joins them into the
// query.
std::string ZXHTTPClient::offersURL()
{
    return ServerConfig::url(ServerConfig::kNewsBaseURL, kOffersPath) + "?"
        + platform::URLEncoding::queryString({{"topic_id", kOffersTopicId}, {"pages", "1"},
            {"page_size", std::to_string(kPageSize)}, {"site_id", kSiteId}});
}

std::string ZXHTTPClient::articlePageURL(const std::string& msgId)
{
    return ServerConfig::url(ServerConfig::kNewsBaseURL, kArticlePagePath) + "?"
        + platform::URLEncoding::queryString({{"msg_id", msgId}, {"site_id", kSiteId}});
}

ServiceHttpClient::Ptr ZXHTTPClient::getOffers(Done<std::vector<QLNYHGGModel>> done)
{
    // Built by hand because the parameters travel in the address although the method is POST; no
    // body is set.
    platform::HttpRequest request;
    request.method = "POST";
    request.url = offersURL();
    request.setHeader("Accept", "application/json");
    // listReader picks the offers out of "msglist", so the caller gets the bare list without the
    // reply's other members.
    return call<std::vector<QLNYHGGModel>>(
        std::move(request), std::move(done), listReader<QLNYHGGModel>("msglist"));
}

} // namespace hs
