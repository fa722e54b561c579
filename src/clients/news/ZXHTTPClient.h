#pragma once
// The client of the news content server (kNewsBaseURL): form posts with JSON
// replies. Over the service client it warns once while the network is known to
// be down ("无法连接网络"; the request still goes out), narrows every reply to
// a dictionary (anything else arrives as null), and for cached requests keeps
// the last good reply in FADiskCache and answers a failed request from it.
// The cache never answers first: a fresh reply always wins and replaces the
// entry. Tests make their own client; the screens use sharedClient().
#include "clients/news/NewsTableModel.h"
#include "clients/news/QLNYHGGModel.h"
#include "clients/news/ZXItem.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class AlertView;
}

namespace hs {

class ZXHTTPClient : public ServiceHttpClient {
public:
    static constexpr const char* kSiteId = "1002901";
    static constexpr int kPageSize = 25;
    static constexpr const char* kTopicListPath = "cms/client/gettopiclist";
    static constexpr const char* kTopicInfoListPath = "cms/client/gettopicinfolist";
    static constexpr const char* kInfoDetailPath = "cms/client/getinfodetail";
    static constexpr const char* kArticlePagePath = "/cms/client/showArticle.jsp";
    static constexpr const char* kOffersPath = "/cms/client/gettopicinfolist/";
    static constexpr const char* kOffersTopicId = "1114240";
    static constexpr const char* kOfflineTitle = "无法连接网络";
    static constexpr const char* kOfflineMessage = "请检查您的网络设置";
    static constexpr const char* kOfflineButton = "确认";

    template<class T>
    using Done = std::function<void(ServiceResult<T>)>;

    static ZXHTTPClient& sharedClient();
    ZXHTTPClient();

    // The long form every news request goes through. `done` gets the reply when
    // it is a dictionary (null otherwise), or, when the request failed and
    // `cache` is set, the stored reply (null when it is no dictionary); an error
    // only when neither exists. With `cache`, a dictionary reply is stored under
    // `cacheKey`, or under the request's address when the key is empty.
    Ptr postPath(const std::string& path, const platform::FormFields& parameters, bool cache,
        const std::string& cacheKey, Done<platform::Json> done);
    // The same without the cache.
    Ptr postPath(const std::string& path, const platform::FormFields& parameters, Done<platform::Json> done);

    // "gettopicinfolist_<topic>_<city>_1": a topic's first page for a chosen city.
    static std::string topicPageCacheKey(long long topicId, long long cityId);
    // "getinfodetail_<msg_id>": the id's own text, so that different ids never
    // share an entry.
    static std::string articleCacheKey(const std::string& msgId);

    // A page of a topic's entries. Page 1 is cached under the city's key; later
    // pages never are. A reply that is no page reads as an empty page.
    Ptr getTopicInfoList(long long topicId, long long cityId, int page, Done<std::vector<ZXItem>> done);
    // An article ("info_title", "info_time", "info_content", "info_image"), cached per id.
    Ptr getInfoDetail(const std::string& msgId, Done<platform::Json> done);
    // The server's topic list: no offline alert and no cache. Nothing when the reply is no list.
    Ptr getTopicList(Done<std::optional<NewsTableModel>> done);
    // The offers topic's first page (its parameters in the address, an empty body).
    Ptr getOffers(Done<std::vector<QLNYHGGModel>> done);

    static std::string offersURL();
    // The web page of an offer's article, the id escaped into the query.
    static std::string articlePageURL(const std::string& msgId);

    // The offline alert while it is up.
    std::shared_ptr<platform::AlertView> offlineAlert() const { return offlineAlert_.lock(); }

private:
    void warnWhenOffline();

    std::weak_ptr<platform::AlertView> offlineAlert_;
};

} // namespace hs
