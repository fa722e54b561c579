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

    // A sign-out or a change of user ends the session of the user signed in
    // (SessionSignOut::endSessionsInMemory calls it): work started before it is
    // no longer that session's, even when the same login name signs in again.
    static void endSession();

    // Whom a piece of work was started for (a reply, an upload, a timer, an alert
    // answer): its completion acts for that user only while their session lasts,
    // never for whoever signed in since.
    class Owner {
    public:
        const std::string& user() const { return user_; }
        // The session it was started in is still the one signed in.
        bool current() const;

    private:
        friend class UserScope;
        Owner(std::string user, unsigned long session) : user_(std::move(user)), session_(session) { }
        std::string user_;
        unsigned long session_;
    };
    // The signed-in user's session as it is now.
    static Owner owner();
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
    // The value kept for `owner` while their session lasts; nothing once another
    // user signed in or they signed out (what was theirs is then not touched).
    T* ifOwnedBy(const UserScope::Owner& owner)
    {
        return owner.current() ? &get() : nullptr;
    }

private:
    std::string owner_;
    T value_{};
};

} // namespace hs
