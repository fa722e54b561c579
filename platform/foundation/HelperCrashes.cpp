/*
 * Logs helper crashes and tallies them in one atomic counter; take() reads and zeroes it in a
 * single step, losing none.
 */
#include "platform/foundation/HelperCrashes.h"

#include "platform/foundation/Log.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<int> crashes{0};
}

void HelperCrashes::report(const std::string& what)
{
    Log::line("helper process crashed: " + what);
    crashes.fetch_add(1);
}

int HelperCrashes::count()
{
    return crashes.load();
}

int HelperCrashes::take()
{
    return crashes.exchange(0);
}

} // namespace platform
