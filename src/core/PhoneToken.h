#pragma once
// The token by which the service knows this phone: handed back by a sign-in
// (the terminal's "login2", the user centre's "login"), by a code request that
// was sent ("getdentify", "sendSMSCode": named with the code, it makes this
// phone's tries of the code its own, out of reach of others at its address) and
// by a reset with the code sent to the account's number, and named in every sign-in after (the
// password grants, and every other form that proves an account's password:
// the user centre's copy of it, a binding, a password change), so that strangers sending wrong passwords for
// the account (from this phone's address or any other) never hold this phone's sign-in back. It is the
// phone's, not a user's: it stays in the credential store across sign-outs and changes of user (it signs
// nobody in by itself), and the service binds it to each account the phone proved itself for.
#include "platform/foundation/JsonFwd.h"
#include "platform/net/URLEncoding.h"

#include <optional>
#include <string>

namespace hs {

class PhoneToken {
public:
    // The credential store's key (outside LoginerUtil::kSecretKeys: no sign-out forgets it).
    static constexpr const char* kKey = "phone_token";
    // The form field the sign-ins send it in, and the reply's key that hands it back.
    static constexpr const char* kField = "phone_token";
    // The longest token kept; anything longer, or not letters and digits, is no token.
    static constexpr size_t kLongest = 128;

    static std::optional<std::string> kept();
    // Adds the kept token to a sign-in's form, when there is one.
    static void addTo(platform::FormFields& fields);
    // `fields` with the kept token added (a form that proves an account's password).
    static platform::FormFields with(platform::FormFields fields);
    // Keeps the token `reply` hands back under kField (at its top or in its
    // "data"), when it is a sound one; anything else changes nothing.
    static void keepFrom(const platform::Json& reply);
};

} // namespace hs
