#pragma once
// One prepared HTTP request: method, absolute URL, headers, body and time-out.
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
    using HeaderList = std::vector<std::pair<std::string, std::string>>;

    std::string method = "GET";
    std::string url;
    HeaderList headers; // names are unique, case-insensitively
    std::string body;
    double timeoutSeconds = 60;

    // Sets a header, replacing one of the same name (any case); an empty value removes it.
    void setHeader(const std::string& name, const std::string& value);
    // The header's value, or "" when the request does not carry it.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;

    // The same two on any header list (a client's default headers).
    static void setHeaderIn(HeaderList& list, const std::string& name, const std::string& value);
    static std::string headerIn(const HeaderList& list, const std::string& name);
};

} // namespace platform
