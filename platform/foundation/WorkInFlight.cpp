#include "platform/foundation/WorkInFlight.h"

#include <algorithm>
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
    const auto found = registry.counts.try_emplace(std::string(kind), 0).first;
    if (++found->second == 0)
        registry.counts.erase(found);
}

void WorkInFlight::leave(const std::string& kind)
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    // A kind counted on two threads may leave before its entry is seen (the
    // network thread's end of one transfer before the main thread's start of
    // the next): the count goes below zero for a moment and still balances.
    const auto found = registry.counts.try_emplace(std::string(kind), 0).first;
    if (--found->second == 0)
        registry.counts.erase(found);
}

std::shared_ptr<void> WorkInFlight::token(const std::string& kind)
{
    enter(kind);
    return std::shared_ptr<void>(nullptr, [kind](void*) { leave(kind); });
}

namespace {

int total(bool withConnections)
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    int total = 0;
    for (const auto& [kind, count] : registry.counts)
        if (withConnections || kind != WorkInFlight::kOpenConnection)
            total += std::max(count, 0);
    return total;
}

std::vector<std::string> lines(bool withConnections)
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    std::vector<std::string> lines;
    for (const auto& [kind, count] : registry.counts)
        if (count > 0 && (withConnections || kind != WorkInFlight::kOpenConnection))
            lines.push_back(kind + ": " + std::to_string(count));
    return lines;
}

} // namespace

int WorkInFlight::count()
{
    return total(true);
}

int WorkInFlight::answersAwaited()
{
    return total(false);
}

int WorkInFlight::count(const std::string& kind)
{
    Registry& registry = Registry::shared();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.counts.find(kind);
    return found == registry.counts.end() ? 0 : std::max(found->second, 0);
}

std::vector<std::string> WorkInFlight::unfinished()
{
    return lines(true);
}

std::vector<std::string> WorkInFlight::unfinishedAnswers()
{
    return lines(false);
}

} // namespace platform
