#pragma once
// The fixture of the account-management screens: the screen-test fixture with
// the community platform and chat server a full sign-in chain reaches, replies
// that let a service-account chain run to the main screen, a signed-in service
// account in the user defaults, and helpers to wait for requests and read what
// was stored.
#include "core/SUser.h"
#include "platform/foundation/JsonFwd.h"
#include "support/FakeChatServer.h"
#include "support/FakeCommunityServer.h"
#include "support/ScreenTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A service-account record of "login2" and "getuserinfo" for `name`.
platform::Json accountUserReply(const std::string& name);
// A community user record with every field the community client requires.
platform::Json accountCommunityUser();

class AccountScreenTest : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Signed in with the service account "teacher01" (or with the internet account).
    static void signedInAs(bool internet);
    // Shows `screen` pushed on a root screen, as the me tab pushes it.
    UiDriver push(const platform::ViewController::Ptr& screen);
    // Waits until every request in flight has been answered and what the replies
    // posted has run.
    void settle();
    // Waits until no sign-in chain started by a screen runs any more (the window's
    // root is then the new main screen, or nothing changed).
    void waitForSwitch();
    bool mainScreenIsRoot() const;
    // Runs `start` and lets the user centre answer its `command` with `reply`
    // only after the signed-in user left: once the command arrived, a sign-out
    // and another user's login name ("teacher03"), then the answer, settled.
    void answerAfterTheUserLeft(const std::string& command, const platform::Json& reply,
        const std::function<void()>& start);

    static std::string stored(const std::string& key);
    static std::vector<hs::SUser> saved();

    testsupport::FakeCommunityServer community;
    testsupport::FakeChatServer chat;
};
