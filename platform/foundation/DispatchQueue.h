#pragma once
// Serial dispatch queues (one worker thread each) and a background pool for
// detached work. Results reach the main thread through RunLoop::main().post().
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SerialQueue {
public:
    explicit SerialQueue(std::string name);
    ~SerialQueue(); // drains the queue, then joins its thread
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> task);
    // Blocks until every task submitted before this call has run (tests).
    void drain();
    const std::string& name() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs `task` on a background thread of the shared pool.
void dispatchBackground(std::function<void()> task);
// Blocks until every background task submitted so far has finished (tests).
void drainBackground();

// The background work submitted and not yet finished, one line for each place
// it runs that has some ("<queue name>: 2 tasks", the shared pool's as
// "background pool: 1 task"); empty when every worker is idle. Asks, never
// waits: a test program runs the main loop while its cases' workers finish.
std::vector<std::string> unfinishedBackgroundWork();

} // namespace platform
