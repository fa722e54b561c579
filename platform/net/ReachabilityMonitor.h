#pragma once
// Watches network availability and reports it: the status is Unknown until the
// first report, which comes on the main loop's next turn after monitoring
// starts; after that the network is checked again every few seconds on the run
// loop's clock and the change handler runs (on the main loop) for the first
// report and for every change. Main thread only. Tests pin the answer with
// Reachability::setOverride and call checkAllNow() to report at once.
#include "platform/net/Reachability.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Timer;

class ReachabilityMonitor : public std::enable_shared_from_this<ReachabilityMonitor> {
public:
    enum class Status { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };
    static constexpr double kCheckInterval = 2.0;

    // An empty host watches the network at large; a loopback host is always reachable.
    static std::shared_ptr<ReachabilityMonitor> make(std::string host = {});
    ~ReachabilityMonitor();

    Status status() const { return status_; }
    bool isReachable() const
    {
        return status_ == Status::ReachableViaWWAN || status_ == Status::ReachableViaWiFi;
    }
    void setChangeHandler(std::function<void(Status)> handler) { onChange_ = std::move(handler); }

    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return timer_ != nullptr; }

    // Every monitor that runs checks now (tests, after pinning the answer).
    static void checkAllNow();

private:
    explicit ReachabilityMonitor(std::string host) : host_(std::move(host)) { }
    void check();

    std::string host_;
    Status status_ = Status::Unknown;
    std::function<void(Status)> onChange_;
    std::shared_ptr<Timer> timer_;
};

} // namespace platform
