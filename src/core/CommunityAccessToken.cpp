#include "core/CommunityAccessToken.h"

#include <mutex>

namespace hs {

namespace {

struct Holder {
    std::mutex mutex;
    std::optional<std::string> token;
};

Holder& holder()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static Holder& h = *new Holder;
    return h;
}

} // namespace

std::optional<std::string> CommunityAccessToken::get()
{
    Holder& h = holder();
    std::lock_guard lock(h.mutex);
    return h.token;
}

void CommunityAccessToken::set(std::optional<std::string> token)
{
    Holder& h = holder();
    std::lock_guard lock(h.mutex);
    h.token = std::move(token);
}

} // namespace hs
