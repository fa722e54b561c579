#include "clients/resources/StoreLookupClient.h"

#include "core/ServerConfig.h"
#include "platform/foundation/Deployment.h"

#include <mutex>
#include <optional>

namespace hs {

namespace {

struct StoreLookupAddress {
    std::mutex mutex;
    std::optional<std::string> replaced;
};

StoreLookupAddress& storeLookupAddress()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static StoreLookupAddress& address = *new StoreLookupAddress;
    return address;
}

} // namespace

StoreLookupClient& StoreLookupClient::sharedClient()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static StoreLookupClient& client = *new StoreLookupClient;
    return client;
}

// The store is no server of the configuration table: every request carries
// its whole address, so the base entry is never used.
StoreLookupClient::StoreLookupClient() : ServiceHttpClient(ServerConfig::kVideoBaseURL, "application/json") { }

std::string StoreLookupClient::baseAddress()
{
    auto& address = storeLookupAddress();
    std::lock_guard lock(address.mutex);
    if (address.replaced)
        return *address.replaced;
    return "http://" + platform::Deployment::value("STORE_LOOKUP_HOST");
}

void StoreLookupClient::setBaseAddress(std::string value)
{
    auto& address = storeLookupAddress();
    std::lock_guard lock(address.mutex);
    address.replaced = std::move(value);
}

void StoreLookupClient::resetBaseAddress()
{
    auto& address = storeLookupAddress();
    std::lock_guard lock(address.mutex);
    address.replaced.reset();
}

std::string StoreLookupClient::storeIdentifier()
{
    return platform::Deployment::value("STORE_APP_ID");
}

ServiceHttpClient::Ptr StoreLookupClient::lookup(
    std::function<void(ServiceResult<std::optional<ItunesModel>>)> done)
{
    auto request = requestWithMethod(
        "GET", ServerConfig::resolve(baseAddress(), "/lookup"), {{"id", storeIdentifier()}});
    return call<std::optional<ItunesModel>>(std::move(request), std::move(done),
        [](const platform::Json& reply) -> std::optional<std::optional<ItunesModel>> {
            return ItunesModel::fromDict(reply);
        });
}

} // namespace hs
