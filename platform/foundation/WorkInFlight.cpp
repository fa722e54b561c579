#include "platform/foundation/WorkInFlight.h"

#include <map>
#include <mutex>

namespace platform {

namespace {

// Never destroyed: work may leave while the process exits.
struct Registry {
    std::mutex mutex;
    std::map<std::string, int, std::less<>> counts;

    static Registry& shared()
    {
        static auto* registry = new Registry;
        return *registry;
    }
};

} // namespace

void WorkInFlight::enter(const std::string& kind)
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    ++registry.counts[kind];
}

void WorkInFlight::leave(const std::string& kind)
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.counts.find(kind);
    if (found != registry.counts.end() && --found->second == 0)
        registry.counts.erase(found);
}

std::shared_ptr<void> WorkInFlight::token(const std::string& kind)
{
    enter(kind);
    return std::shared_ptr<void>(nullptr, [kind](void*) { leave(kind); });
}

int WorkInFlight::count()
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    int total = 0;
    for (const auto& [kind, count] : registry.counts)
        total += count;
    return total;
}

int WorkInFlight::count(const std::string& kind)
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.counts.find(kind);
    return found == registry.counts.end() ? 0 : found->second;
}

std::vector<std::string> WorkInFlight::unfinished()
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    std::vector<std::string> lines;
    for (const auto& [kind, count] : registry.counts)
        lines.push_back(kind + ": " + std::to_string(count));
    return lines;
}

} // namespace platform
