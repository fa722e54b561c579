/*
 * Keeps one stack of cells per identifier; a stack that take() has emptied stays in the map, so
 * finding the identifier does not mean a cell waits.
 */
#include "platform/ui/CellReuseQueue.h"

namespace platform {

void CellReuseQueue::put(const std::string& identifier, View::Ptr cell)
{
    if (!identifier.empty() && cell)
        queues_[identifier].push_back(std::move(cell));
}

View::Ptr CellReuseQueue::take(const std::string& identifier)
{
    auto it = queues_.find(identifier);
    if (it == queues_.end() || it->second.empty())
        return nullptr;
    auto cell = std::move(it->second.back());
    it->second.pop_back();
    return cell;
}

} // namespace platform
