#pragma once
// The error value of a failed request or web-socket connection.
#include <string>

namespace platform {

struct NetError {
    // Codes follow the phone platform's URL-loading error codes, so callers can tell
    // a time-out or an unreachable host from a bad reply.
    enum Code : long {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        NotConnectedToInternet = -1009,
        BadServerResponse = -1011,
        ZeroByteResource = -1014,
        CannotDecodeRawData = -1015,
        CannotDecodeContentData = -1016,
        CannotParseResponse = -1017,
        DataLengthExceedsMaximum = -1103,
        // Failures of reading a reply body (JSON parse errors and the like).
        ParseError = 3840,
    };

    std::string domain = "NSURLErrorDomain";
    long code = Unknown;
    std::string message;

    const std::string& localizedDescription() const { return message; }
};

} // namespace platform
