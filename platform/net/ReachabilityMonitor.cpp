/*
 * Turns repeated reachability checks into change reports. The repeating timer, the first check
 * posted by startMonitoring and checkAllNow all end in check(), which calls the handler only when
 * the answer differs from the stored status. The list, the timer and the posted task hold weak
 * pointers, so none of them keeps a monitor alive.
 */
#include "platform/net/ReachabilityMonitor.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {
std::vector<std::weak_ptr<ReachabilityMonitor>>& running()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::vector<std::weak_ptr<ReachabilityMonitor>>& list
        = *new std::vector<std::weak_ptr<ReachabilityMonitor>>;
    return list;
}
} // namespace

std::shared_ptr<ReachabilityMonitor> ReachabilityMonitor::make(std::string host)
{
    return std::shared_ptr<ReachabilityMonitor>(new ReachabilityMonitor(std::move(host)));
}

ReachabilityMonitor::~ReachabilityMonitor()
{
    if (timer_)
        timer_->invalidate();
}

void ReachabilityMonitor::startMonitoring()
{
    if (timer_)
        return;
    std::weak_ptr<ReachabilityMonitor> weak = weak_from_this();
    timer_ = Timer::scheduled(kCheckInterval, true, [weak] {
        if (auto self = weak.lock())
            self->check();
    });
    auto& list = running();
    std::erase_if(list, [](auto& w) { return w.expired(); });
    list.push_back(weak);
    RunLoop::main().post([weak] {
        // Without the timer_ test, a monitor stopped before this turn would still report.
        if (auto self = weak.lock(); self && self->timer_)
            self->check();
    });
}

void ReachabilityMonitor::stopMonitoring()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
    std::erase_if(running(), [this](auto& w) {
        auto p = w.lock();
        return !p || p.get() == this;
    });
}

void ReachabilityMonitor::check()
{
    // The handler may release the last outside reference; this one keeps the object valid until
    // check() returns.
    auto keep = shared_from_this();
    auto found = host_.empty() ? Reachability::networkStatus() : Reachability::statusForHost(host_);
    Status now
        = found == Reachability::Status::NotReachable ? Status::NotReachable : Status::ReachableViaWiFi;
    if (now == status_)
        return;
    status_ = now;
    if (onChange_)
        onChange_(now);
}

void ReachabilityMonitor::checkAllNow()
{
    // Loops over a copy, because a handler may start or stop monitors and so change the shared
    // list.
    auto list = running();
    for (auto& w : list)
        if (auto m = w.lock(); m && m->timer_)
            m->check();
}

} // namespace platform
