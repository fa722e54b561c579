/*
 * Turns queued jobs into laid-out pages on one detached thread, one at a time in the order asked.
 * PageBuilder::build queues a job under the mutex and starts the thread with the first; the thread
 * takes it off, builds it with the lock released and posts the page to the main loop. The owner's
 * weak pointer is asked before building, during it, after layout and again on the main loop. Each
 * job raises AwaitedAnswers once, and a shared handle lowers it once, however the job ends.
 */
#include "platform/web/PageBuilder.h"

#include "platform/foundation/AwaitedAnswers.h"
#include "platform/foundation/LongLived.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TestHooks.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

namespace {

struct Waiting {
    PageBuilder::Job job;
    std::weak_ptr<const void> owner;
    PageBuilder::Built built;
};

struct Builder {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Waiting> jobs;
    bool running = false;
    std::function<void()> whileBuilding; // tests
    std::atomic<int> built{0};
    std::atomic<int> abandoned{0};

    void work()
    {
        HtmlPage::measureOnThisThread();
        for (;;) {
            Waiting waiting;
            std::function<void()> hook;
            {
                std::unique_lock lock(mutex);
                // The predicate is tested before sleeping, so a job queued before the thread first
                // gets here is not missed.
                wake.wait(lock, [&] { return !jobs.empty(); });
                waiting = std::move(jobs.front());
                jobs.pop_front();
                // Copied, not moved: the hook stays set for the pages after this one.
                hook = whileBuilding;
            }
            build(std::move(waiting), std::move(hook));
        }
    }

    void build(Waiting waiting, std::function<void()> hook)
    {
        // The answer is awaited until the page has been handed over, or until
        // the main loop dropped it unrun (a test's end discards it).
        auto handed = std::shared_ptr<void>(nullptr, [](void*) { AwaitedAnswers::lower(); });
        if (waiting.owner.expired()) {
            ++abandoned;
            return;
        }
        PageBuilder::Job& job = waiting.job;
        std::weak_ptr<const void> owner = waiting.owner;
        job.options.fetchPictures = false;
        job.options.abandoned = [owner, hook = std::move(hook)]() mutable {
            // The exchange empties the hook, so it runs at the first asking only. The owner is
            // looked at after it, so one the hook lets go counts as gone in the same call.
            if (hook)
                std::exchange(hook, nullptr)();
            return owner.expired();
        };
        auto page = std::make_shared<HtmlPage>(
            job.html, std::move(job.baseURL), std::move(job.hooks), HtmlPage::SuppliedPictures{}, std::move(job.options));
        page->layout(job.width, job.height);
        if (owner.expired()) {
            ++abandoned;
            return;
        }
        // Counted before the main loop's own check, so a page counted here may still not reach
        // `done`.
        ++built;
        RunLoop::main().post([page = std::move(page), owner, done = std::move(waiting.built), handed]() mutable {
            if (!owner.expired())
                done(std::move(page));
            // Lets go of the page first, so that the answer does not count as given while this
            // task still holds it.
            page.reset();
            handed.reset();
        });
    }
};

// Never destroyed: its thread waits for pages for as long as the program runs.
Builder& builder()
{
    static auto* shared = new Builder;
    return *shared;
}

// What whileBuildingForTests last set, kept apart from the builder so that
// reading it starts no builder.
std::mutex builderHookMutex;
std::function<void()> builderHookForTests;

const bool builderHookRegistered = TestHooks::add({"PageBuilder::whileBuildingForTests",
    [] {
        std::lock_guard lock(builderHookMutex);
        return std::string(builderHookForTests ? "a hook" : "none");
    },
    [] {
        std::lock_guard lock(builderHookMutex);
        return std::function<void()>([kept = builderHookForTests] { PageBuilder::whileBuildingForTests(kept); });
    }});

} // namespace

void PageBuilder::build(Job job, std::weak_ptr<const void> owner, Built built)
{
    Builder& b = builder();
    std::lock_guard lock(b.mutex);
    // Raised while the lock still keeps the thread from the job, so the matching lower cannot come
    // first.
    AwaitedAnswers::raise();
    b.jobs.push_back({std::move(job), std::move(owner), std::move(built)});
    if (!b.running) {
        b.running = true;
        std::thread([&b] {
            LongLived::nameLongLivedThread("hs-page-build");
            b.work();
        }).detach();
    }
    b.wake.notify_one();
}

int PageBuilder::built()
{
    return builder().built.load();
}

int PageBuilder::abandoned()
{
    return builder().abandoned.load();
}

void PageBuilder::whileBuildingForTests(std::function<void()> hook)
{
    {
        // The two mutexes are taken one after the other, not nested, so no lock order arises
        // between them.
        std::lock_guard lock(builderHookMutex);
        builderHookForTests = hook;
    }
    Builder& b = builder();
    std::lock_guard lock(b.mutex);
    b.whileBuilding = std::move(hook);
}

} // namespace platform
