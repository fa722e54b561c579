#pragma once
// Slow requests (Site::slow) wait for the workers by holder: the workers take
// the holders in turn, one request of each, so a holder with many waiting
// never holds back the next one of another, who waits at most for one of each.
#include <boost/asio/thread_pool.hpp>

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace hs::service {

class SlowTurns {
public:
    explicit SlowTurns(std::size_t workers);
    // `job` runs on a worker in `holder`'s turn. Once the turns are joined
    // (the service stops) a job is dropped at once: no worker is left to run it,
    // and one kept would keep what it holds (its connection, and through it the
    // server) for good.
    void post(const std::string& holder, std::function<void()> job);
    // Runs what is waiting and joins the workers.
    void join();

private:
    void runNext();

    std::mutex mutex_;
    std::map<std::string, std::deque<std::function<void()>>> waiting_;
    std::deque<std::string> turns_; // holders with requests waiting, whose turn is next first
    bool joined_ = false;
    boost::asio::thread_pool workers_; // last: joined before the queues go
};

} // namespace hs::service
