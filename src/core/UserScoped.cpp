/*
 * Pairs the stored login name with a session counter: owner() captures both, endSession() raises
 * the counter, and Owner::current() compares them again.
 */
#include "core/UserScoped.h"

#include "platform/foundation/MainThread.h"
#include "platform/foundation/UserDefaults.h"

namespace hs {

namespace {

unsigned long& userScopeSession()
{
    static unsigned long session = 0;
    return session;
}

} // namespace

std::string UserScope::currentUser()
{
    return platform::UserDefaults::standard().stringForKey("login_name");
}

void UserScope::endSession()
{
    platform::MainThread::check("UserScope::endSession");
    ++userScopeSession();
}

UserScope::Owner UserScope::owner()
{
    platform::MainThread::check("UserScope::owner");
    return Owner(currentUser(), userScopeSession());
}

bool UserScope::Owner::current() const
{
    platform::MainThread::check("UserScope::Owner::current");
    // Same name signed in again: captured 4, counter now 5, so the earlier work is not current.
    return session_ == userScopeSession() && user_ == currentUser();
}

} // namespace hs
