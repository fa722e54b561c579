#pragma once
// Cells that scrolled off a table or collection view, waiting by reuse
// identifier to be handed out again (last in, first out).
#include "platform/ui/View.h"
#include <map>
#include <string>
#include <vector>

namespace platform {

class CellReuseQueue {
public:
    // Keeps the cell for its identifier; a cell without one is not reused.
    void put(const std::string& identifier, View::Ptr cell);
    // The cell queued last for the identifier, or nullptr.
    View::Ptr take(const std::string& identifier);

private:
    std::map<std::string, std::vector<View::Ptr>> queues_;
};

} // namespace platform
