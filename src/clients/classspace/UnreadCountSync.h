#pragma once
// The unread synchronisation outside the sign-in chain (a tab or the hub
// appearing). The service refuses a count request under a token it no longer
// knows, and that refusal signs the user out, so a request waits until this
// launch's sign-in has stored the renewed token. One request at a time for
// the signed-in user's session: a request still on its way for the user before
// does not stand for the next user's. The counters reach Global through
// `AlbumClient::synchroniseCounts`, which posts `kUnreadCountsDidSync`. Main
// thread only.
namespace hs {

class UnreadCountSync {
public:
    // Posted (no object) after a reply changed or confirmed the counters.
    static constexpr const char* kUnreadCountsDidSync = "UnreadCountsDidSync";

    // A sign-in has started: the stored token may be stale until it is renewed.
    static void serviceTokenPending();
    // The sign-in stored the service's fresh token: a waiting request goes out.
    static void serviceTokenRenewed();
    static bool tokenRenewed();

    // Asks for the counts now when the token is fresh, else once it is; a
    // request of the same user's session already in flight covers this one.
    static void request();

    // Forgets the renewal and any waiting request (tests: a fresh session).
    static void reset();
};

} // namespace hs
