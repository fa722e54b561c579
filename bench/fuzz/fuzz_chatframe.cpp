// Chat frames on hostile text, through the session's own entry: nothing
// crashes or recurses without bound (nesting beyond kMaxJsonNesting is dropped),
// whatever the frame's type; the servers a frame may make the session call are
// loopback addresses that refuse.
#include "FuzzCheck.h"
#include "FuzzNetwork.h"
#include "FuzzQuietLog.h"
#include "clients/chat/IMClient.h"
#include "core/DatabaseQueue.h"
#include "core/ServerConfig.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdint>
#include <string>

using namespace hs;

namespace {

IMClient& fuzzChatClient()
{
    static IMClient* client = [] {
        keepFetchesOnLoopback();
        quietLogTurn(); // the session logs every frame
        platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
        platform::UserDefaults::standard().setString("login_name", "13800000001");
        for (int entry : {ServerConfig::kIMBaseURL, ServerConfig::kCommunityBaseURL})
            ServerConfig::setEntry(entry, "http://127.0.0.1:9");
        ServerConfig::setEntry(ServerConfig::kIMWebSocketURL, "ws://127.0.0.1:9/im");
        IMClient::setCommunityLookup({});
        auto* made = new IMClient; // lives for the process, as the shared client does
        // No renewal: every minute it opens a connection by itself (as it should),
        // which the check below would take for the frame's doing on a long run.
        made->signOut();
        made->setImtoken("fuzz-token");
        return made;
    }();
    return *client;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    IMClient& client = fuzzChatClient();
    client.handleFrame(std::string(reinterpret_cast<const char*>(data), size));
    DatabaseQueue::shared().drain();
    platform::RunLoop::main().runUntilIdle();
    FUZZ_CHECK(!client.hasConnection()); // a frame opens no connection by itself
    quietLogTurn();
    return 0;
}
