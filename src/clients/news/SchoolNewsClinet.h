#pragma once
// The school news of the reporter station: a class's news list in pages and one
// news item, two terminal commands. Every reply reaches the completion whatever
// its "result"; the caller judges it. The keys keep the protocol's capitals
// ("Clazz_id", "User_id", "News_id") beside the list's lower-case cursor
// "news_id".
#include "clients/news/SchoolNewsDetail.h"
#include "clients/news/SchoolNewsList.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <string>

namespace hs {

class SchoolNewsClinet : public ServiceHttpClient {
public:
    using ListDone = std::function<void(ServiceResult<SchoolNewsList>)>;
    using DetailDone = std::function<void(ServiceResult<SchoolNewsDetail>)>;

    // The first page's cursor and the size of every page callers ask for.
    static constexpr const char* kFirstCursor = "0";
    static constexpr const char* kPageSize = "20";

    static SchoolNewsClinet& sharedClient();

    // "getschoolnewslist": the page of the current class ("classid") after the
    // item `newsId` ("0" for the first page).
    Ptr getSchoolNewsList(const std::string& newsId, const std::string& pageSize, ListDone done);
    // "getschoolnewsinfo": one item with its body.
    Ptr getSchoolNewsDetail(const std::string& newsId, DetailDone done);

private:
    SchoolNewsClinet();
};

} // namespace hs
