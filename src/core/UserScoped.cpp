#include "core/UserScoped.h"

#include "platform/foundation/UserDefaults.h"

namespace hs {

std::string UserScope::currentUser()
{
    return platform::UserDefaults::standard().stringForKey("login_name");
}

} // namespace hs
