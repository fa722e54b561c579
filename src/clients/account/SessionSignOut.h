#pragma once
// What a sign-out ends besides the signed-in flag: the chat session (its
// connection, renewal and token), the community token and user, what was looked
// up for the user (the community-id table, the user centre's application-list
// cursor), the user's session (UserScope: work started for it acts no more),
// the downloads (paused, resumed when their user signs in again), every
// password and token of the credential store (LoginerUtil::kSecretKeys) and the
// user-centre id the binding screens send ("currentUserId"), and, on the path
// that shows a new sign-in screen, the unread counters. The login name, the
// saved sign-ins and the settings stay.
namespace hs {

class SessionSignOut {
public:
    // Calls off the sign-ins under way, ends the sessions in memory, forgets
    // the user's secrets and records, and marks the sign-out in
    // `Global::is_check_autoLogin`.
    static void closeSessions();
    // The chat session, the tokens, the cached community user and what was looked
    // up for the user; the user's session and downloads: what the shared clients
    // hold in memory for the signed-in user.
    static void endSessionsInMemory();
    // Every password and token of the leaving user, and "currentUserId": the one
    // list every sign-out path (and a change of user) goes through.
    static void forgetUserRecords();
    // Every unread counter of `Global` to "0" (texts) or 0 (partner badges).
    static void zeroUnreadCounters();
};

} // namespace hs
