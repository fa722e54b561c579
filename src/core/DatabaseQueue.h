#pragma once
// The one serial executor of the shared SQLite connection: every chat store runs
// its statements here, so background writes (contact lists, unread marks) never
// run beside another statement, and a read issued after a write sees it. Work
// takes the live connection of SDBManager when it runs.
#include <functional>

namespace hs {

class SqliteDatabase;

class DatabaseQueue {
public:
    using Work = std::function<void(SqliteDatabase& db)>;

    static DatabaseQueue& shared();

    // Runs `work` on the queue and waits for it (at once when already on the queue).
    void sync(const Work& work);
    // Runs `work` on the queue after everything submitted before it.
    void async(Work work);
    // Blocks until everything submitted so far has run.
    void drain();
    // True on the queue's own thread.
    static bool isCurrent();

    // As the program exits: runs what was submitted so far, then closes the
    // database before the home it lives in goes. Work submitted afterwards (a
    // late reply's write) is dropped, logged, rather than run on a store that
    // is closing: it would open the file again in a home being removed.
    void closeForExit();
    // Runs work again after closeForExit (tests, whose cases share a process).
    void reopenAfterExitForTests();

    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

private:
    DatabaseQueue();
    ~DatabaseQueue();
    struct Impl;
    Impl* impl_;
};

} // namespace hs
