#pragma once
// The signing texts of the community platform's calls, in one table that the
// client, the stand-in service and the test fakes all read, so that a text can
// differ from the platform's in one place only.
//
// A format is written as the platform builds it: pairs without separators, in a
// fixed, unsorted order. "{name}" stands for the value sent as `name`; "{name?}"
// also writes "(null)" when that value is empty (an absent value, as the
// platform's text formatting writes it). A name with no value at all writes
// "(null)". Some formats sign a value under another name than the one sent
// ("remoteid=" of the sent "numbers"), or sign values that are never sent (the
// user id of the album-photo list, the client secret of one avatar upload): the
// signer passes those among the values, a verifier supplies them from what it
// knows (the token's user, its configuration).
//
// The positions server takes a different "sig": the request text, padded with
// blanks to 16, 24 or 32 characters (and on to a whole 8-byte block when its
// characters take more bytes), DES-enciphered under the positions key of the
// deployment configuration, in lower-case hexadecimal.
#include "platform/net/URLEncoding.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hs {

class CommunitySigning {
public:
    enum class Sig {
        Md5, // "sig" = upper-case MD5 of the signing text
        SigningText, // "sig" = the signing text itself (the photo and avatar uploads)
        None, // no "sig" (the net-disk upload)
    };

    struct Call {
        std::string_view path; // without a leading "/": "api/friend.getDyncamic"
        std::string_view method; // "GET", "POST", or "MULTIPART" for the uploads
        Sig sig;
        std::string_view format;
    };

    static constexpr const char* kVersion = "1.0";
    static constexpr const char* kAbsent = "(null)";

    static const std::vector<Call>& calls();
    // The call of a path ("/api/..." or "api/..."); nothing for an unknown path.
    static const Call* find(std::string_view path);

    // The format filled with `values`.
    static std::string signingText(const Call& call, const platform::FormFields& values);
    // What the call sends as "sig"; nothing for a call that sends none.
    static std::optional<std::string> sig(const Call& call, const platform::FormFields& values);
    // True when `sent` is the "sig" recomputed from the received fields, with
    // `known` filling the names the request does not carry. Calls without a "sig"
    // must send none.
    static bool verify(const Call& call, const platform::FormFields& received, const std::string& sent,
        const platform::FormFields& known = {});

    // The positions "sig" of a request text; nothing when the cipher cannot take
    // the text (over 32 characters and not a whole number of blocks, or empty).
    static std::optional<std::string> positionSig(std::string_view requestText);
    // The padded request text inside a positions "sig"; nothing when it does not decipher.
    static std::optional<std::string> positionText(std::string_view sig);
    static std::string positionKey();
    // The header of the positions calls that carries the signed-in user's
    // service session: whose children's positions may be answered.
    static constexpr const char* kPositionSessionHeader = "X-Session-Token";
};

} // namespace hs
