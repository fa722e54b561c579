#pragma once
// Starts the stand-in service in the test process on free ports, over a fresh
// data folder, and points the server table at it.
#include "core/ServerConfig.h"
#include "core/ServiceResult.h"
#include "platform/foundation/Json.h"
#include "server/StandInService.h"
#include "support/MainLoopWait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class WebSocket;
}

// A plain HTTP call (GET or POST of form fields) on an entry of the server table;
// the reply read as JSON ({"transport": "failed"} when none came).
platform::Json call(
    int baseEntry, const std::string& method, const std::string& path, const platform::FormFields& fields);
// The community platform's password grant: the token ("" when refused).
std::string communityToken(const std::string& user, const std::string& password);

// The chat sign-in ("api/login") by a user's key with `session` (a service token)
// as its proof: the chat token, "" when refused.
std::string chatSignIn(const std::string& key, const std::string& session);
// The seeded login name of a chat key (id, phone or parent's name) of the demo school.
std::string demoLoginOf(const std::string& key);

// A chat user on the web socket: signs in to the service as the demo user of the
// key, then to the chat over HTTP, logs in on the socket (with `token` when
// given), records frames.
struct ChatUser {
    explicit ChatUser(const std::string& id, const std::string& givenToken = "");
    ~ChatUser();
    bool received(const std::string& type, const std::string& content = "");
    // Sends a text message to a "person" or "group" of that id.
    void say(const std::string& toType, const std::string& toId, const std::string& content);
    size_t count(const std::string& type, const std::string& content) const;
    std::string token;
    std::unique_ptr<platform::WebSocket> socket;
    std::vector<platform::Json> frames;
    bool closed = false;
};

class ServiceFixture : public ::testing::Test {
public:
    // One raw HTTP exchange with a port of the service, from a loopback address
    // of the caller's choice ("127.0.0.2": another peer): the whole answer as text.
    static std::string rawExchange(int port, const std::string& request, const std::string& from = "127.0.0.1");
    // A form POST of `fields` to a port in one raw exchange (the whole answer), from `from`.
    static std::string formPost(int port, const std::string& path, const platform::FormFields& fields,
        const std::string& from = "127.0.0.1");
    // A signed GET of the community site with the caller's token.
    static platform::Json community(const std::string& path, platform::FormFields fields, const std::string& token);
    // A signed multipart POST of the community with the caller's token: `fields`
    // and the part "file" ("a.jpg", image/jpeg) holding `file`; the reply as JSON.
    static platform::Json communityUpload(
        const std::string& path, platform::FormFields fields, const std::string& token, const std::string& file);
    // A GET of an address of the service ("http://127.0.0.1:<port>/..."), as a
    // picture loader sends it: the whole answer ("" for an address elsewhere).
    static std::string getAddress(const std::string& url);
    static int statusOf(const std::string& answer);
    static std::string bodyOf(const std::string& answer);

protected:
    void SetUp() override;
    void TearDown() override;

    // Starts (again) on the fixture's data folder.
    void startService(double tokenLifetime = 3600, const hs::service::ServiceLimits& limits = {});
    // The service on the case's data folder with `options`, quiet whatever they say.
    void startServiceWith(hs::service::ServiceOptions options);
    void stopService();

    // The reply of a terminal or user-centre command, sent as the program's clients send them.
    static platform::Json terminal(
        const std::string& command, platform::FormFields fields, const std::string& token);
    static platform::Json userCentre(
        const std::string& command, platform::FormFields fields, const std::string& token);

    // A terminal command's form in a sound envelope of `token` ("(null)": none),
    // numbered so that none repeats another.
    platform::FormFields terminalForm(
        const std::string& command, const platform::FormFields& parameters, const std::string& token = "(null)");
    // A terminal form posted from the loopback address `from`: the reply's JSON.
    platform::Json postTerminalFrom(const std::string& from, const platform::FormFields& fields);
    // A terminal command from `from`: the reply's JSON.
    platform::Json commandFrom(const std::string& from, const std::string& command,
        const platform::FormFields& parameters, const std::string& token = "(null)");
    // "login2" from `from`, naming the phone by `phone` when there is one.
    platform::Json signInFrom(const std::string& from, const std::string& login, const std::string& password,
        const std::string& phone = {});

public:
    // "login2" of a seeded account with the demo password; the token ("" when refused).
    static std::string signIn(const std::string& loginName, const std::string& password = "123456");

protected:
    // Signs in and keeps the token as the client's "accessToken" (cleared at the end).
    void signInAs(const std::string& loginName);
    long long count(const std::string& sql);
    // Runs one typed client call (`start` hands it the completion) and returns its
    // result (nothing when none came before the wait's far backstop).
    template<class T, class Start>
    static std::optional<hs::ServiceResult<T>> runCall(Start start)
    {
        auto result = std::make_shared<std::optional<hs::ServiceResult<T>>>();
        MainLoopWait wait;
        auto done = wait.signal();
        start([result, done](hs::ServiceResult<T> value) {
            result->emplace(std::move(value));
            done();
        });
        EXPECT_TRUE(wait.wait());
        return *result;
    }

    std::string dataFolder_;
    std::unique_ptr<hs::service::StandInService> service_;
    // The number of the last envelope terminalForm() made.
    std::uint32_t serial_ = 0;
};
