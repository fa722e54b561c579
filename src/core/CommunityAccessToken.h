#pragma once
// The community platform's access token for the process. It sits below the
// subsystems so that the session readers here can hand it out; the community
// client stores it after its sign-in and reads it back from here.
#include <optional>
#include <string>

namespace hs {

class CommunityAccessToken {
public:
    // Nothing until the community sign-in has succeeded. Safe from any thread.
    static std::optional<std::string> get();
    static void set(std::optional<std::string> token);
};

} // namespace hs
