/*
 * Holds completions in one map by rising id, each with an end time and a timer on the main run
 * loop. after() makes the entry, and both the timer and finishAll() end it through fire(), which
 * removes it, so a completion runs at most once. With animations off, after() skips the map and
 * calls back directly.
 */
#include "platform/ui/Animator.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TestHooks.h"

#include <map>
#include <memory>
#include <utility>

namespace platform {

namespace {

struct Pending {
    double end = 0;
    std::function<void()> done;
    std::shared_ptr<Timer> timer;
};

struct State {
    bool enabled = true;
    unsigned long nextId = 1;
    std::map<unsigned long, Pending> pending;
};

State& state()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static State& s = *new State;
    return s;
}

// The second function captures the switch as it stands when called and returns an action that puts
// it back.
const bool animatorHookRegistered = TestHooks::add({"Animator::setEnabled",
    [] { return std::string(state().enabled ? "on" : "off"); },
    [] { return std::function<void()>([kept = state().enabled] { state().enabled = kept; }); }});

// An id no longer in the map was already finished or discarded, so a late timer does nothing.
void fire(unsigned long id)
{
    auto& s = state();
    auto it = s.pending.find(id);
    if (it == s.pending.end())
        return;
    // The callback is moved out and its entry erased before it runs, because it may start or
    // finish other animations and change the map.
    auto done = std::move(it->second.done);
    if (it->second.timer)
        it->second.timer->invalidate();
    s.pending.erase(it);
    if (done)
        done();
}

} // namespace

void Animator::animate(
    double duration, double delay, std::function<void()> animations, std::function<void(bool)> completion)
{
    if (animations)
        animations();
    if (!completion)
        return;
    after(duration + delay, [completion = std::move(completion)] { completion(true); });
}

void Animator::after(double duration, std::function<void()> done)
{
    auto& s = state();
    if (!s.enabled) {
        if (done)
            done();
        return;
    }
    unsigned long id = s.nextId++;
    RunLoop& loop = RunLoop::main();
    Pending p;
    p.end = loop.now() + duration;
    p.done = std::move(done);
    s.pending.emplace(id, std::move(p));
    auto timer = loop.postAfter(duration < 0 ? 0 : duration, [id] { fire(id); });
    // Looked up again by id, so an entry that has already fired is left alone.
    auto it = s.pending.find(id);
    if (it != s.pending.end())
        it->second.timer = timer;
}

void Animator::finishAll()
{
    auto& s = state();
    // Completions may start new ones; the cap of 1000 keeps a chain that renews itself from
    // running for ever.
    for (int guard = 0; guard < 1000 && !s.pending.empty(); ++guard) {
        auto first = s.pending.begin();
        for (auto it = s.pending.begin(); it != s.pending.end(); ++it)
            if (it->second.end < first->second.end)
                first = it;
        fire(first->first);
    }
}

int Animator::pendingCount()
{
    return static_cast<int>(state().pending.size());
}

void Animator::discardAll()
{
    auto pending = std::move(state().pending);
    // A moved-from map has no promised content, so it is emptied explicitly.
    state().pending.clear();
    for (auto& [id, p] : pending)
        if (p.timer)
            p.timer->invalidate();
}

void Animator::setEnabled(bool enabled)
{
    // Turning animations off leaves entries already pending to their timers.
    state().enabled = enabled;
}

bool Animator::enabled()
{
    return state().enabled;
}

} // namespace platform
