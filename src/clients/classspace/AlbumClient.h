#pragma once
// The service terminal's album client. Of its commands this holds the unread-count
// synchronisation of the sign-in: "getnoticenum" turned into per-user unread
// counters in the user-defaults store and copied into Global.
#include "core/ResultMsg.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <string>

namespace hs {

class AlbumClient : public ServiceHttpClient {
public:
    using Done = std::function<void(ServiceResult<ResultMsg>)>;

    static AlbumClient& sharedClient();

    // Asks for the counts and synchronises the counters with every reply the
    // reader accepts, whatever its "result". With the item "1", `done` gets the
    // reply's ResultMsg first (before the counters change); with another item it
    // hears only of failures, which change no counter.
    Ptr GainnoticeItem(const std::string& item, Done done);

    // The synchronisation of one reply (main thread): seeds the counters the first
    // time a login name is seen, grows each by the rise of its server count over
    // the last one taken, and copies them into Global.
    static void synchroniseCounts(const platform::Json& reply);

    AlbumClient(const AlbumClient&) = delete;
    AlbumClient& operator=(const AlbumClient&) = delete;

private:
    AlbumClient();
};

} // namespace hs
