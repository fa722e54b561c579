#pragma once
// The application store's lookup of the one store identifier the application
// market shows: GET "/lookup?id=<id>" on the store's lookup host. The host and
// the identifier are deployment values (STORE_LOOKUP_HOST, STORE_APP_ID); the
// host can be replaced (the program's "--server kStoreLookupBaseURL=...", tests).
#include "clients/resources/ItunesModel.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <string>

namespace hs {

class StoreLookupClient : public ServiceHttpClient {
public:
    static constexpr const char* kEntryName = "kStoreLookupBaseURL";

    static StoreLookupClient& sharedClient();

    // The lookup base ("http://<STORE_LOOKUP_HOST>" unless replaced).
    static std::string baseAddress();
    static void setBaseAddress(std::string address);
    static void resetBaseAddress();
    static std::string storeIdentifier();

    // The reply mapped into an ItunesModel; a reply the mapping refuses arrives
    // as nothing (an ok result without a model), a transport failure as an error.
    Ptr lookup(std::function<void(ServiceResult<std::optional<ItunesModel>>)> done);

    StoreLookupClient(const StoreLookupClient&) = delete;
    StoreLookupClient& operator=(const StoreLookupClient&) = delete;

private:
    StoreLookupClient();
};

} // namespace hs
