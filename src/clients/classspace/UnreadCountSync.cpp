#include "clients/classspace/UnreadCountSync.h"

#include "clients/classspace/AlbumClient.h"
#include "core/UserScoped.h"

#include <optional>

namespace hs {

namespace {

// Whom a request is for: a request of one user's session neither covers nor
// waits for another's.
struct UnreadSyncState {
    bool renewed = false;
    std::optional<UserScope::Owner> waiting;
    std::optional<UserScope::Owner> inFlight;
    unsigned long sent = 0; // the number of the latest request sent
};

UnreadSyncState& unreadSyncState()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static UnreadSyncState& state = *new UnreadSyncState; // main thread only
    return state;
}

bool unreadSyncCoversCurrent(const std::optional<UserScope::Owner>& request)
{
    return request && request->current();
}

void unreadSyncSend()
{
    UnreadSyncState& state = unreadSyncState();
    state.waiting.reset();
    state.inFlight = UserScope::owner();
    const unsigned long request = ++state.sent;
    // The client finishes the request whoever asked; the counters and the
    // notification come from its synchronisation, for the user it was sent for.
    // Only the latest request's answer ends the wait: an earlier user's answer
    // coming late says nothing of the request now on its way.
    AlbumClient::sharedClient().GainnoticeItem("1", [request](const ServiceResult<ResultMsg>&) {
        UnreadSyncState& answered = unreadSyncState();
        if (answered.sent == request)
            answered.inFlight.reset();
    });
}

} // namespace

void UnreadCountSync::serviceTokenPending()
{
    unreadSyncState().renewed = false;
}

void UnreadCountSync::serviceTokenRenewed()
{
    UnreadSyncState& state = unreadSyncState();
    state.renewed = true;
    if (!unreadSyncCoversCurrent(state.waiting)) {
        state.waiting.reset(); // asked for a user who is gone: their counts are not asked for now
        return;
    }
    if (!unreadSyncCoversCurrent(state.inFlight))
        unreadSyncSend();
}

bool UnreadCountSync::tokenRenewed()
{
    return unreadSyncState().renewed;
}

void UnreadCountSync::request()
{
    UnreadSyncState& state = unreadSyncState();
    if (unreadSyncCoversCurrent(state.inFlight))
        return;
    if (!state.renewed) {
        state.waiting = UserScope::owner();
        return;
    }
    unreadSyncSend();
}

void UnreadCountSync::reset()
{
    unreadSyncState() = UnreadSyncState();
}

} // namespace hs
