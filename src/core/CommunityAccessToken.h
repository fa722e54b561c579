#pragma once
// Where the community client keeps its access token: the one place of it in the
// process. It sits below the subsystems so that the session readers (`Global`,
// `LoginerUtil::Token`) read the very value the client signs with.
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
