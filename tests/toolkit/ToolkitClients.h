#pragma once
// Small clients of the fake service terminal for the toolkit tests, built the
// way every client of the system is: typed calls on ServiceHttpClient.
#include "core/ResultMsg.h"
#include "core/ServerConfig.h"
#include "core/ServiceHttpClient.h"
#include "platform/foundation/UserDefaults.h"

#include <functional>
#include <string>
#include <vector>

struct Item {
    std::string title;
    static Item fromDict(const platform::Json& dict) { return {platform::jsonText(dict, "title")}; }
};

class ToolkitClient : public hs::ServiceHttpClient {
public:
    static ToolkitClient& sharedClient()
    {
        static ToolkitClient client;
        return client;
    }

    // "setnick": on success the client itself stores the name, so the store
    // holds it whether or not the screen that asked is still there.
    Ptr setNickname(const std::string& nickname, std::function<void(hs::ServiceResult<hs::ResultMsg>)> done)
    {
        return call<hs::ResultMsg>(Command::terminal("setnick", {{"nick", nickname}}, std::string()),
            hs::ResultCheck::ResultIsOne, [nickname, done](hs::ServiceResult<hs::ResultMsg> result) {
                if (result)
                    platform::UserDefaults::standard().setString("nickname", nickname);
                if (done)
                    done(std::move(result));
            });
    }

    // "getitems": one page of items under "list".
    Ptr getItems(int page, std::function<void(hs::ServiceResult<std::vector<Item>>)> done)
    {
        return call<std::vector<Item>>(
            Command::terminal("getitems", {{"page", std::to_string(page)}}, std::string()),
            hs::ResultCheck::ResultIsOne, std::move(done), hs::listReader<Item>("list"));
    }

private:
    ToolkitClient() : ServiceHttpClient(hs::ServerConfig::kTerminalBaseURL, "application/json") { }
};
