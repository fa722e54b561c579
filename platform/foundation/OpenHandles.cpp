#include "platform/foundation/OpenHandles.h"

#include <map>
#include <mutex>
#include <utility>

namespace platform::OpenHandles {

namespace {

struct Entry {
    std::string what;
    std::function<std::string()> state;
};

// Never destroyed: a handle may close while the process exits.
struct Registry {
    std::mutex mutex;
    unsigned long next = 0;
    std::map<unsigned long, Entry> open;

    static Registry& shared()
    {
        static auto* registry = new Registry;
        return *registry;
    }
};

} // namespace

std::shared_ptr<void> token(std::string what, std::function<std::string()> state)
{
    Registry& registry = Registry::shared();
    unsigned long number = 0;
    {
        std::lock_guard lock(registry.mutex);
        number = ++registry.next;
        registry.open.emplace(number, Entry{std::move(what), std::move(state)});
    }
    return std::shared_ptr<void>(nullptr, [number](void*) {
        Registry& registry = Registry::shared();
        std::lock_guard lock(registry.mutex);
        registry.open.erase(number);
    });
}

std::vector<std::string> open()
{
    // Under the lock: a holder's token goes before what it holds is closed,
    // so what `state` reads is still there.
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    std::vector<std::string> lines;
    for (const auto& [number, entry] : registry.open) {
        const std::string state = entry.state ? entry.state() : std::string();
        lines.push_back(state.empty() ? entry.what : entry.what + ", " + state);
    }
    return lines;
}

} // namespace platform::OpenHandles
