#pragma once
// The sign-in chain: signs in to the account kind last used (service terminal
// "login2" or user-centre "login"), synchronises the unread counts, checks the
// binding between the two kinds, signs in to the bound service account, the
// community platform and the chat server. Every value passes from step to step
// through the user-defaults store and the credential store, which the rest of
// the system reads. The launch runs it in the background (automatic: no word,
// a refusal puts up a sign-in screen); the sign-in screen runs it interactively
// (a message for every failure that ends it, its own hand-over to the main
// screen). How a step shows itself, and who learns of the end, is the Policy.
#include "platform/foundation/JsonFwd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace hs {

class UserInfo;
class CommunityUserInfo;

class SignInChain : public std::enable_shared_from_this<SignInChain> {
public:
    static constexpr const char* kRefreshNotification = "KEY_NOTIVICATION_REFRESH";

    // What the starter does at the chain's turns. Empty hooks do nothing.
    struct Policy {
        // A rejected step (and a transport failure of the steps that treat it as
        // one): the background chain puts up a new sign-in screen.
        std::function<void()> showSignIn;
        // After the chat sign-in: the skin of the signed-in login name.
        std::function<void()> applySkin;
        // The chain has ended, however it ended.
        std::function<void()> ended;
        // Another user's login name is about to be stored (the last user's
        // sessions have just ended): the screens of the last user go now, so no
        // reply, timer or answer of theirs lands in a screen that reads the new user.
        std::function<void()> userChanges;

        // Interactive only. The sign-in screen's progress overlay goes; every end
        // of the main branch calls it, so the screen is idle again.
        std::function<void()> removeOverlay;
        // A one-second text toast.
        std::function<void(const std::string&)> toast;
        // The alert "登录失败" with the message.
        std::function<void(const std::string&)> alert;
        // Signed in: the sign-in screen saves the account and installs the main screen.
        std::function<void()> handOver;
    };

    // What the sign-in screen hands the interactive chain.
    struct Credentials {
        std::string loginName;
        std::string password;
        // The service account was chosen (or another screen started the sign-in).
        bool serviceAccount = false;
        // Another screen started the sign-in: the bound sign-in uses these too.
        bool isb = false;
    };

    // The credentials are the stored login name ("KEY_loginName_NOW") and password
    // ("KEY_PWD_NOW"); absent ones go as the empty text.
    static std::shared_ptr<SignInChain> startAutomatic(Policy policy);
    static std::shared_ptr<SignInChain> startInteractive(Credentials credentials, Policy policy);

    SignInChain(const SignInChain&) = delete;
    SignInChain& operator=(const SignInChain&) = delete;

    // Whether the chain still has steps to run (for tests and a second press).
    bool running() const { return !finished_; }

    // A sign-out: every chain under way stops at its next step, so none signs
    // the user who left in again. Starting a chain does the same to the others.
    static void callOffAll();

private:
    explicit SignInChain(Policy policy);

    void LoginQLNorInterner();
    void isQLNLogin();
    void storeServiceUser(const UserInfo& info, const std::string& password, bool firstSignIn);
    // Ends the chat session and what the shared clients hold for the user
    // signed in before, when the login name about to be written is another.
    void retireAnotherUser();
    void isUpdateQlnPass();
    void getAccessToken();
    void httpRequestNum(std::function<void(SignInChain&)> next);
    void getqryUserInfo();
    void isQLNtoInternetLogin();
    void isInternetLogin();
    void storeInternetUser(const platform::Json& data);
    void loginGetBindUserInfo();
    void bindingTest(const platform::Json& reply);
    void getQLNandSQuserName_pwd();
    void getQLNtoken();
    void getUserInfo(const UserInfo& info);
    void communitySignedIn(const std::optional<CommunityUserInfo>& user);
    void getshequMsg();
    void fetchPlainCounts();

    void toSignIn();
    // Branches run side by side, and more than one may find the session gone:
    // the user is sent to the sign-in screen once.
    void showSignInOnce();
    // Interactive: the overlay goes and the message shows (either may be empty);
    // automatic: the sign-in screen when `signIn`. The branch ends either way.
    void fail(bool signIn, bool removeOverlay, const std::string& toast,
        const std::optional<std::string>& alert = std::nullopt);
    // A side branch (unread counts) that gates nothing.
    void syncBeside();
    void say(const std::string& toast);
    // A branch ends; the chain has ended when no branch runs any more.
    void branchEnds();
    // Runs `step` in a new main-loop turn with the chain alive.
    void onMainQueue(std::function<void(SignInChain&)> step);
    // The callback of a step: it runs only while the chain has not been called
    // off; a called-off chain ends at it without a word.
    template<class Callback>
    auto whileWanted(Callback callback);
    bool calledOff() const;
    void abandon();

    Policy policy_;
    std::string loginName_;
    std::string password_;
    bool interactive_ = false;
    bool isb_ = false;
    int branches_ = 1;
    bool finished_ = false;
    bool signInShown_ = false;
    unsigned long epoch_ = 0; // the chains' epoch this one started in
};

} // namespace hs
