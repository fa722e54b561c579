/*
 * Offers one shared client that asks the terminal server for a contact group and hands the parsed
 * result to a callback.
 */
#include "clients/addressbook/ContactClient.h"

#include "core/ServerConfig.h"

#include <nlohmann/json.hpp>

namespace hs {

ContactClient& ContactClient::sharedClient()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static ContactClient& client = *new ContactClient;
    return client;
}

ContactClient::ContactClient() : ServiceHttpClient(ServerConfig::kTerminalBaseURL, "application/json") { }

// The three arguments go out unchanged as parameters of the "getgroupinfo" command; done is moved
// into the call, which delivers a ServiceResult holding a ContactGroup.
ServiceHttpClient::Ptr ContactClient::getContact(const std::string& type, const std::string& grouptype,
    const std::string& groupid, std::function<void(ServiceResult<ContactGroup>)> done)
{
    return call<ContactGroup>(
        Command::service("getgroupinfo", {{"type", type}, {"grouptype", grouptype}, {"groupid", groupid}}),
        ResultCheck::None, std::move(done));
}

} // namespace hs
