// A phone is one chat device: the chat lists' screens sign in to the chat
// (under whatever key they know the user by) naming the session's place, and
// a token a screen is handed is the place the session names next.
#include "ChatFixture.h"

#include "platform/crypto/Digest.h"
#include "platform/crypto/Hex.h"
#include "support/FakeChatServer.h"
#include "support/MainLoopWait.h"

using testsupport::FakeChatServer;

namespace {

class IMScreenSignInTest : public ChatTest {
protected:
    // The place the last chat sign-in named, "(none)" when it named none.
    std::string lastPlace() const
    {
        const auto signIns = server.requests("/api/login");
        return signIns.empty() || !signIns.back().hasFormField("device") ? std::string("(none)")
                                                                         : signIns.back().formValue("device");
    }
    // A screen's sign-in (the contacts', the voice meetings'): the token it was handed.
    std::string screenSignIn(IMClient& client, const std::string& key)
    {
        std::string token;
        MainLoopWait wait;
        auto done = wait.signal();
        client.loginWithId(
            key,
            [&token, done](const IMClientToken& reply) {
                token = reply.token;
                done();
            },
            [done](const platform::NetError&) { done(); });
        EXPECT_TRUE(wait.wait());
        return token;
    }
    static std::string digest(const std::string& token)
    {
        return platform::Hex::encode(platform::Digest::sha1(token));
    }

    FakeChatServer server;
};

TEST_F(IMScreenSignInTest, AScreensChatSignInNamesTheSessionsPlaceAndMovesItWhenHandedAnotherToken)
{
    IMClient client;
    server.setToken("chat-token-1");
    client.startSession("13900000011");
    ASSERT_TRUE(MainLoopWait::until([&] { return client.isLoggedIn(); }));

    for (const char* key : {"李小明家长", "3001"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(screenSignIn(client, key), "chat-token-1");
        EXPECT_EQ(lastPlace(), digest("chat-token-1")) << "the screen names the phone's place";
    }
    // The service moved the place to a new token (the session's had ended): the
    // session names that one when it signs in again.
    server.setToken("chat-token-2");
    EXPECT_EQ(screenSignIn(client, "李小明家长"), "chat-token-2");
    EXPECT_EQ(lastPlace(), digest("chat-token-1"));
    EXPECT_EQ(screenSignIn(client, "3001"), "chat-token-2");
    EXPECT_EQ(lastPlace(), digest("chat-token-2"));
    IMClient restarted; // the program started again in the same home
    restarted.startSession("13900000011");
    ASSERT_TRUE(MainLoopWait::until([&] { return restarted.isLoggedIn(); }));
    EXPECT_EQ(lastPlace(), digest("chat-token-2"));
}

} // namespace
