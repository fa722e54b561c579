#pragma once
// The envelope of every service-terminal and user-centre command: "commandtype",
// "origin" and the enciphered session proof "extend" beside the command's own
// fields; and, for uploads, the same envelope as a URL query.
#include "platform/net/URLEncoding.h"

#include <optional>
#include <string>

namespace hs {

class ServiceEnvelope {
public:
    // Boundary of every multipart upload to the terminal.
    static constexpr const char* kMultipartBoundary = "6vf0p5l412q";

    // What an absent token is enciphered as.
    static constexpr const char* kAbsentToken = "(null)";

    // The "extend" value of a token; an absent token is enciphered as kAbsentToken,
    // the empty token of pre-session commands as "".
    // Nothing when the cipher fails (the command must not be sent then).
    static std::optional<std::string> extendFor(const std::optional<std::string>& token);

    // Terminal command fields: the parameters plus "commandtype", "origin" and "extend".
    static std::optional<platform::FormFields> terminalFields(const std::string& commandType,
        platform::FormFields parameters, const std::optional<std::string>& token);
    // User-centre command fields: as the terminal's, and "token" with the plain token
    // when `sendToken`.
    static std::optional<platform::FormFields> userCenterFields(const std::string& commandType,
        platform::FormFields parameters, const std::optional<std::string>& token, bool sendToken);
    // "terminal.do?commandtype=<c>&<name>=<value>&...&origin=<origin>&extend=<extend>"
    // with the parameters in the given order, each name and value percent-escaped.
    static std::optional<std::string> multipartPath(const std::string& commandType,
        const platform::QueryItems& parameters, const std::optional<std::string>& token);

    // The stored service token "accessToken" (nothing when absent), as LoginerUtil reads it.
    static std::optional<std::string> storedServiceToken();
};

} // namespace hs
