#pragma once
// The chat session of the benchmarks: logged in to one fake chat server, kept
// to the end of the program and shared by every benchmark that needs it.
#include "clients/chat/IMClient.h"
#include "support/FakeChatServer.h"
#include "support/MainLoopWait.h"

#include <optional>
#include <string>

// The server the session is logged in to; null when it did not log in.
inline testsupport::FakeChatServer* chatBenchSession()
{
    static auto* server = new testsupport::FakeChatServer;
    auto& client = hs::IMClient::sharedClient();
    if (!client.isLoggedIn()) {
        // No community look-ups: they would leave this machine.
        hs::IMClient::setCommunityLookup({[](const std::string&, const std::string&) {},
            [](const std::string&) { return std::optional<std::string>(); }});
        client.setImtoken(server->token());
        client.LoginIMServer();
        if (!MainLoopWait::until([&] { return client.isLoggedIn(); }))
            return nullptr;
    }
    return server;
}
