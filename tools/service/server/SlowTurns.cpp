/*
 * Keeps jobs in a queue per holder and runs them on a thread pool, one job of a holder before the
 * next holder's turn. Each job taken in also posts one task to the pool, and that task runs
 * whichever job is next in turn, not necessarily the one it came with.
 */
#include "server/SlowTurns.h"

#include <boost/asio/post.hpp>

#include <utility>

namespace hs::service {

SlowTurns::SlowTurns(std::size_t workers) : workers_(workers) { }

void SlowTurns::post(const std::string& holder, std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        if (joined_)
            return;
        auto& queue = waiting_[holder];
        // A holder stands in turns_ once, however many jobs wait: A1, A2, B1 run as A1, B1, A2.
        if (queue.empty())
            turns_.push_back(holder);
        queue.push_back(std::move(job));
    }
    boost::asio::post(workers_, [this] { runNext(); });
}

void SlowTurns::join()
{
    workers_.join();
    // What is left goes after the lock: a job's holdings may post again as they go.
    std::map<std::string, std::deque<std::function<void()>>> left;
    {
        std::lock_guard lock(mutex_);
        joined_ = true;
        left.swap(waiting_);
        turns_.clear();
    }
}

void SlowTurns::runNext()
{
    std::function<void()> job;
    {
        std::lock_guard lock(mutex_);
        if (turns_.empty())
            return;
        const std::string holder = std::move(turns_.front());
        turns_.pop_front();
        auto found = waiting_.find(holder);
        job = std::move(found->second.front());
        found->second.pop_front();
        if (found->second.empty())
            waiting_.erase(found);
        else
            turns_.push_back(holder);
    }
    job();
}

} // namespace hs::service
