#pragma once
// A value held in memory for the signed-in user, who is the login name stored
// under "login_name". Read under another login name it starts empty again, so
// nothing one user left in a process-wide holder (a draft, a set of messages
// already counted) reaches whoever signs in next on the same phone. Main thread only.
#include <string>
#include <utility>

namespace hs {

class UserScope {
public:
    // The login name the values belong to now ("" before any sign-in).
    static std::string currentUser();
};

template<class T>
class UserScoped {
public:
    // The current user's value: emptied first when it was kept for someone else.
    T& get()
    {
        std::string user = UserScope::currentUser();
        if (user != owner_) {
            value_ = T{};
            owner_ = std::move(user);
        }
        return value_;
    }

private:
    std::string owner_;
    T value_{};
};

} // namespace hs
