#pragma once
// What a sign-out ends besides the signed-in flag: the chat session (its
// connection, renewal and token), the community token and user, what was looked
// up for the user (the community-id table, the user centre's application-list
// cursor), the partner tokens, and, on the path that shows a new sign-in screen,
// the unread counters. The service token, the stored login name and password, the saved
// sign-ins and the settings stay, so the sign-in screen can be filled again.
namespace hs {

class SessionSignOut {
public:
    // The credential-store keys of the partner services' tokens.
    static constexpr const char* kPartnerTokenKeys[] = {"im_access_token", "access_token_sq"};

    // Closes the chat session and forgets the tokens, the cached community user
    // and what was looked up for the user.
    static void closeSessions();
    // closeSessions less the partner tokens in the credential store: what the
    // shared clients hold in memory for the signed-in user.
    static void endSessionsInMemory();
    // Every unread counter of `Global` to "0" (texts) or 0 (partner badges).
    static void zeroUnreadCounters();
};

} // namespace hs
