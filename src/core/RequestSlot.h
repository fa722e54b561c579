#pragma once
// One request at a time that a screen owns, as a member. Callbacks handed to a
// client through the slot run only while the slot lives and only for the latest
// request: when the screen goes, what is in flight is cancelled for it and
// nothing reaches the screen; a replacing start drops the older reply even when
// it arrives last. Callbacks may therefore capture the screen's `this`.
//
//   RequestSlot send_{RequestSlot::Policy::RefuseWhileBusy};
//   ...
//   send_.start([&](auto done) { return SMSClinet::sharedClient().sendMsg(text, done); },
//       [this](ServiceResult<ResultMsg> result) { ... });
//
// For a client with separate success and failure callbacks:
//
//   if (auto ticket = page_.begin())        // nothing when refused
//       client.getList(page, ticket->wrap(onPage), ticket->wrap(onFailure));
//
// Effects others rely on (stores, notifications, counters) belong in the client,
// so they happen whether the screen still waits or not.
#include "platform/foundation/MainThread.h"
#include "platform/net/HttpRequestOperation.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace hs {

class RequestSlot {
    struct State {
        std::uint64_t current = 0; // the request whose reply is awaited; 0 = none
        std::uint64_t last = 0;
        platform::HttpRequestOperation::Ptr operation;
    };

public:
    enum class Policy {
        RefuseWhileBusy, // send buttons: a second press is ignored
        ReplaceRunning, // pages, searches, months: the newest request wins
    };

    // One started request: wraps its callbacks and keeps its operation for cancelling.
    class Ticket {
    public:
        // A callback that runs (at most once for all callbacks of this ticket) only
        // while the slot lives and this is still its latest request.
        template<class F>
        auto wrap(F callback) const
        {
            return [state = state_, id = id_, callback = std::move(callback)](auto&&... args) mutable {
                platform::MainThread::check("RequestSlot callback");
                auto slot = state.lock();
                if (!slot || slot->current != id)
                    return;
                slot->current = 0;
                slot->operation.reset();
                callback(std::forward<decltype(args)>(args)...);
            };
        }
        // Also stops the transfer when the slot goes or the request is replaced. Only
        // for requests whose client does nothing of its own with the reply (page
        // reads): an untracked request runs to its end, so the client's effects
        // (stores, notifications) happen even when the screen has gone.
        void track(platform::HttpRequestOperation::Ptr operation) const;

    private:
        friend class RequestSlot;
        Ticket(std::weak_ptr<State> state, std::uint64_t id) : state_(std::move(state)), id_(id) { }
        std::weak_ptr<State> state_;
        std::uint64_t id_;
    };

    explicit RequestSlot(Policy policy);
    ~RequestSlot();
    RequestSlot(const RequestSlot&) = delete;
    RequestSlot& operator=(const RequestSlot&) = delete;

    Policy policy() const { return policy_; }
    bool isBusy() const { return state_->current != 0; }

    // Starts a request: nothing when refused (busy under RefuseWhileBusy);
    // under ReplaceRunning the running request is cancelled and its reply dropped.
    std::optional<Ticket> begin();
    // begin(), then `send(wrappedDone)`. False when refused.
    template<class Send, class Done>
    bool start(Send send, Done done)
    {
        auto ticket = begin();
        if (!ticket)
            return false;
        send(ticket->wrap(std::move(done)));
        return true;
    }
    // Drops the running request: its callbacks never run (a tracked transfer stops too).
    void cancel();

private:
    Policy policy_;
    std::shared_ptr<State> state_;
};

} // namespace hs
