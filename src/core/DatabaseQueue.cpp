#include "core/DatabaseQueue.h"

#include "core/SDBManager.h"
#include "platform/foundation/DispatchQueue.h"

#include <future>

namespace hs {

namespace {

thread_local bool databaseQueueCurrent = false;

void runWork(const DatabaseQueue::Work& work)
{
    auto db = SDBManager::defaultDBManager().dataBase();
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

} // namespace hs
