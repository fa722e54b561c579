#pragma once
// One password change of the password screen, from its first request to the
// local updates, run to its end whether the screen still waits or not (the
// server's password and the stored ones must not part).
//
// By the account kind of the sign-in ("KEY_ISINTERNET") and whether the screen
// acts on a bound service account picked in account management (`isQlnJump`):
//   service sign-in, own:    binding query, then "updatePassword" (user centre)
//   service sign-in, bound:  "setpwd" (terminal), then "updateQlnPass" with "login_name"
//   internet sign-in, own:   "updatePassword" with "user_id"
//   internet sign-in, bound: "setpwd", then "updateQlnPass" with "modifyQln"
// Once "setpwd" or "updatePassword" is accepted, the changed account's slot of
// its saved sign-in takes the new password (the other slot stays), and when it
// is the account the launch signs in with, so does the stored sign-in password.
// A refused or failed "updateQlnPass" after an accepted "setpwd" is a partial
// success: the new password holds, the user centre's copy is behind.
// "setpwd" changes the service account the terminal signed in as: a bound
// account picked in account management that is not that one is refused before
// anything is sent (its password cannot change without its own sign-in).
// A result names the account it concerns by kind and login name.
// Every step acts for the user who started the change: once that user signed
// out or another signed in, the change goes no further and stores nothing (the
// next user's stored passwords and requests are not its to touch).
#include "core/UserScoped.h"

#include <functional>
#include <memory>
#include <string>

namespace hs {

class PasswordChange : public std::enable_shared_from_this<PasswordChange> {
public:
    enum class Outcome {
        Changed,
        PartlyChanged, // "setpwd" took, "updateQlnPass" did not
        Refused, // nothing changed; `message` is the server's
        NoBinding, // the binding query named no user-centre account
        NoNetwork,
    };
    struct Result {
        Outcome outcome = Outcome::Refused;
        std::string message;
        // The account whose password changed (or was to), as a person knows it:
        // "青澜账号 teacher01", "互联网账号 13900000001".
        std::string account;
    };
    static constexpr const char* kServiceAccount = "青澜账号";
    static constexpr const char* kInternetAccount = "互联网账号";

    static void start(const std::string& oldPassword, const std::string& newPassword, bool isQlnJump,
        std::function<void(Result)> done);

    PasswordChange(const PasswordChange&) = delete;
    PasswordChange& operator=(const PasswordChange&) = delete;

private:
    PasswordChange(std::string oldPassword, std::string newPassword, std::function<void(Result)> done);

    void queryBinding();
    void updatePassword(const std::string& userId);
    void setpwd(const std::string& qlnUserId);
    void updateQlnPass(const std::string& qlnUserId);
    // The saved sign-ins and stored passwords of the account whose password changed.
    void storeServicePassword();
    void storeInternetPassword();
    void finish(Outcome outcome, const std::string& message = {});
    // The user who started the change left: it ends here, storing nothing.
    bool ownerLeft();

    UserScope::Owner owner_ = UserScope::owner();
    std::string old_;
    std::string new_;
    std::string account_;
    std::function<void(Result)> done_;
};

} // namespace hs
