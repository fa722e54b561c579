/*
 * Sends the two school news commands through the shared ServiceHttpClient machinery, which hands
 * each reply to the completion as a typed object. The user id, and for the list also the class id,
 * are taken from the user defaults and not from the caller.
 */
#include "clients/news/SchoolNewsClinet.h"

#include "core/ServerConfig.h"
#include "platform/foundation/UserDefaults.h"

namespace hs {

SchoolNewsClinet& SchoolNewsClinet::sharedClient()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static SchoolNewsClinet& client = *new SchoolNewsClinet;
    return client;
}

SchoolNewsClinet::SchoolNewsClinet() : ServiceHttpClient(ServerConfig::kTerminalBaseURL, "application/json") { }

ServiceHttpClient::Ptr SchoolNewsClinet::getSchoolNewsList(
    const std::string& newsId, const std::string& pageSize, ListDone done)
{
    // Read at each request, so a change of class or user takes effect with the next call and needs
    // no new client.
    auto& defaults = platform::UserDefaults::standard();
    platform::FormFields fields{{"Clazz_id", defaults.stringForKey("classid")},
        {"User_id", defaults.stringForKey("id")}, {"news_id", newsId}, {"page_size", pageSize}};
    // ResultCheck::None leaves the reply's "result" to the caller, who can ask succeeded() on the
    // object received.
    return call<SchoolNewsList>(
        Command::service("getschoolnewslist", std::move(fields)), ResultCheck::None, std::move(done));
}

ServiceHttpClient::Ptr SchoolNewsClinet::getSchoolNewsDetail(const std::string& newsId, DetailDone done)
{
    platform::FormFields fields{
        {"User_id", platform::UserDefaults::standard().stringForKey("id")}, {"News_id", newsId}};
    return call<SchoolNewsDetail>(
        Command::service("getschoolnewsinfo", std::move(fields)), ResultCheck::None, std::move(done));
}

} // namespace hs
