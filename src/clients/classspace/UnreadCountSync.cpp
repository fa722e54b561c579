#include "clients/classspace/UnreadCountSync.h"

#include "clients/classspace/AlbumClient.h"

namespace hs {

namespace {

struct UnreadSyncState {
    bool renewed = false;
    bool waiting = false;
    bool inFlight = false;
};

UnreadSyncState& unreadSyncState()
{
    static UnreadSyncState state; // main thread only
    return state;
}

void unreadSyncSend()
{
    UnreadSyncState& state = unreadSyncState();
    state.waiting = false;
    state.inFlight = true;
    // The client finishes the request whoever asked; the counters and the
    // notification come from its synchronisation.
    AlbumClient::sharedClient().GainnoticeItem(
        "1", [](const ServiceResult<ResultMsg>&) { unreadSyncState().inFlight = false; });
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
    if (state.waiting && !state.inFlight)
        unreadSyncSend();
}

bool UnreadCountSync::tokenRenewed()
{
    return unreadSyncState().renewed;
}

void UnreadCountSync::request()
{
    UnreadSyncState& state = unreadSyncState();
    if (state.inFlight)
        return;
    if (!state.renewed) {
        state.waiting = true;
        return;
    }
    unreadSyncSend();
}

void UnreadCountSync::reset()
{
    unreadSyncState() = UnreadSyncState();
}

} // namespace hs
