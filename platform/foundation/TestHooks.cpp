#include "platform/foundation/TestHooks.h"

#include <mutex>

namespace platform {

namespace {

// Made on first use: owners register while the program's constants are made,
// in no order one file can rely on.
struct HookRegistry {
    std::mutex mutex;
    std::vector<TestHooks::Hook> hooks;
};

HookRegistry& hookRegistry()
{
    static HookRegistry* kept = new HookRegistry; // never destroyed: a late reader finds it whole
    return *kept;
}

} // namespace

bool TestHooks::add(Hook hook)
{
    auto& r = hookRegistry();
    std::lock_guard lock(r.mutex);
    r.hooks.push_back(std::move(hook));
    return true;
}

std::vector<TestHooks::Hook> TestHooks::all()
{
    auto& r = hookRegistry();
    std::lock_guard lock(r.mutex);
    return r.hooks;
}

} // namespace platform
