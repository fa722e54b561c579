#pragma once
// The base of every server client of the service: an HTTP client bound to one
// base entry of the server configuration table, with its "Accept" header, the
// tolerant JSON reader, and the three request shapes of the service (terminal
// command, user-centre command, multipart upload with the envelope in the query).
// The base entry is read again at each request, so tests may point the table at
// a new loopback server at any time.
#include "core/ServiceEnvelope.h"
#include "platform/net/HttpClient.h"

#include <optional>
#include <string>
#include <vector>

namespace hs {

class ServiceHttpClient : public platform::HttpClient {
public:
    using Success = platform::HttpRequestOperation::Success;
    using Failure = platform::HttpRequestOperation::Failure;
    using Ptr = platform::HttpRequestOperation::Ptr;

    ServiceHttpClient(int baseEntry, const std::string& accept);

    int baseEntry() const { return baseEntry_; }

    // POST to "terminal.do" with the terminal envelope; `token` is enciphered into
    // "extend" ("" before a session exists, nothing = absent).
    Ptr postTerminalCommand(const std::string& commandType, platform::FormFields parameters,
        const std::optional<std::string>& token, Success success, Failure failure);
    // The common case: a terminal command with the stored service token "accessToken".
    Ptr postServiceCommand(
        const std::string& commandType, platform::FormFields parameters, Success success, Failure failure);
    // POST to the base itself with the user-centre envelope; "token" joins when `sendToken`.
    Ptr postUserCenterCommand(const std::string& commandType, platform::FormFields parameters,
        const std::optional<std::string>& token, bool sendToken, Success success, Failure failure);
    // Multipart POST of `parts` to "terminal.do?<envelope>"; success receives the
    // raw reply (a binary value; jsonFromData() reads it).
    Ptr postMultipartCommand(const std::string& commandType, const platform::QueryItems& parameters,
        const std::optional<std::string>& token, std::vector<platform::MultipartFormData::Part> parts,
        Success success, Failure failure);
    // POST form fields on a path as they are (commands with an envelope of their own).
    Ptr postFields(
        const std::string& path, const platform::FormFields& fields, Success success, Failure failure);

    // The JSON of a raw reply (binary or text value); null when it is no JSON.
    static platform::Json jsonFromData(const platform::Json& data);

protected:
    // Reads the base entry again.
    void refreshBaseURL();
    // Reports a request that could not be built, on the main loop.
    static void failLater(Failure failure, const std::string& message);

private:
    int baseEntry_;
};

} // namespace hs
