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
    static Holder h;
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
