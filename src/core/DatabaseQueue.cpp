#include "core/DatabaseQueue.h"

#include "core/SDBManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

#include <atomic>
#include <future>

namespace hs {

namespace {

thread_local bool databaseQueueCurrent = false;
// The database the work running on this thread was given, while it runs.
thread_local SqliteDatabase* databaseOfRunningWork = nullptr;
// Set by closeForExit: the stores are closed for good.
std::atomic<bool> closedForExit{false};

void runWork(const DatabaseQueue::Work& work)
{
    if (closedForExit.load()) {
        platform::Log::line("database: work after the close at exit dropped");
        return;
    }
    // Work within work (a save inside a transaction) runs on the database of the
    // work around it: asking the manager again would take the manager's lock
    // while the transaction holds the database's, the reverse of the manager's
    // order when it opens the database (a thread opening it then waits for the
    // transaction, which waits for the manager).
    if (databaseOfRunningWork) {
        work(*databaseOfRunningWork);
        return;
    }
    auto db = SDBManager::defaultDBManager().dataBase();
    struct Running {
        explicit Running(SqliteDatabase* db) { databaseOfRunningWork = db; }
        ~Running() { databaseOfRunningWork = nullptr; }
    } running(db.get());
    work(*db);
}

} // namespace

struct DatabaseQueue::Impl {
    platform::SerialQueue queue{"database"};
};

DatabaseQueue::DatabaseQueue() : impl_(new Impl) { }

// The queue lives for the process: work may still be submitted while statics go.
DatabaseQueue::~DatabaseQueue() = default;

DatabaseQueue& DatabaseQueue::shared()
{
    static DatabaseQueue* instance = new DatabaseQueue;
    return *instance;
}

bool DatabaseQueue::isCurrent()
{
    return databaseQueueCurrent;
}

void DatabaseQueue::sync(const Work& work)
{
    if (databaseQueueCurrent) {
        runWork(work);
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    impl_->queue.async([&work, &done] {
        databaseQueueCurrent = true;
        try {
            runWork(work);
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
        databaseQueueCurrent = false;
    });
    finished.get();
}

void DatabaseQueue::async(Work work)
{
    impl_->queue.async([work = std::move(work)] {
        databaseQueueCurrent = true;
        runWork(work);
        databaseQueueCurrent = false;
    });
}

void DatabaseQueue::drain()
{
    if (!databaseQueueCurrent)
        impl_->queue.drain();
}

void DatabaseQueue::closeForExit()
{
    sync([](SqliteDatabase&) {
        closedForExit = true;
        SDBManager::defaultDBManager().close();
    });
}

void DatabaseQueue::reopenAfterExitForTests()
{
    drain();
    closedForExit = false;
}

} // namespace hs
