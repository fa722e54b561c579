// The chat hub's answer to a socket's login, with the hub in the test's own
// process on sockets that record their frames: a phone reconnecting while its
// device's page is under way on the cut socket reads the login's answer first.
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonNesting.h"
#include "server/ChatHub.h"
#include "server/ServiceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace hs;
using platform::Json;

namespace {

// A chat socket that keeps the frames it is given and tells their senders
// whether they left only when told to (as the front does, later, on the
// socket's own thread).
class RecordingSocket : public service::WebSocketPeer {
public:
    void send(std::string text) override { frames.push_back(typeOf(text)); }
    void send(std::string text, std::function<void(bool)> written) override
    {
        frames.push_back(typeOf(text));
        unanswered_.push_back(std::move(written));
    }
    void close() override { }
    void markSignedIn(const std::string&) override
    {
        if (onSignedIn)
            onSignedIn();
    }
    // The socket was cut: no frame given to it left.
    void cutOff()
    {
        auto unanswered = std::move(unanswered_);
        unanswered_.clear();
        for (auto& written : unanswered)
            written(false);
    }

    std::vector<std::string> frames; // their "type"s, in order
    std::function<void()> onSignedIn;

private:
    static std::string typeOf(const std::string& text)
    {
        return platform::jsonText(platform::parseJsonText(text).value_or(Json()), "type");
    }
    std::vector<std::function<void(bool)>> unanswered_;
};

class ChatHubLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = platform::AppPaths::makeTemporaryHome() + "/chat-hub";
        std::string error;
        ASSERT_TRUE(context_.store.open(folder_, error)) << error;
        context_.quiet = true;
        context_.quota.setStore(&context_.store);
    }
    void TearDown() override
    {
        hub_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    void logIn(const std::shared_ptr<RecordingSocket>& socket, const std::string& token)
    {
        hub_->received(socket, Json{{"action", "login"}, {"token", token}}.dump());
    }

    std::string folder_;
    service::ServiceContext context_;
    std::unique_ptr<service::ChatHub> hub_;
};

// The cut socket's frames fail on another thread just as the new socket logs
// in (here: as the front is told it signed in), and the page goes on at once
// on the newest socket of the device: after the login's answer, not before it.
TEST_F(ChatHubLoginTest, AReconnectReadsTheLoginsAnswerBeforeTheMessagesTheCutSocketDidNotGet)
{
    hub_ = std::make_unique<service::ChatHub>(context_);
    const std::string device = context_.store.issueToken("chat", 3001); // parent01, who has messages waiting
    auto cutSocket = std::make_shared<RecordingSocket>();
    logIn(cutSocket, device);
    ASSERT_GT(cutSocket->frames.size(), 1u) << "the seed's waiting messages went out";
    EXPECT_EQ(cutSocket->frames.front(), "auth-success");

    auto reconnect = std::make_shared<RecordingSocket>();
    reconnect->onSignedIn = [&] { cutSocket->cutOff(); };
    logIn(reconnect, device);

    ASSERT_GT(reconnect->frames.size(), 1u) << "the messages the cut socket did not get came again";
    EXPECT_EQ(reconnect->frames.front(), "auth-success");
    EXPECT_EQ(std::count(reconnect->frames.begin(), reconnect->frames.end(), "auth-success"), 1);
    EXPECT_EQ(reconnect->frames.size(), cutSocket->frames.size());
}

} // namespace
