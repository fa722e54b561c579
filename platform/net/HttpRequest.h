#pragma once
// One prepared HTTP request: method, absolute URL, headers, body and time-out.
#include <cstdint>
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
    // A body sent in pieces instead of `body`: bytes held here, and files read
    // in small chunks while the body goes out (a film is never held whole).
    struct BodyPiece {
        std::string bytes;
        std::string filePath; // a file piece when not empty
        std::uint64_t fileSize = 0; // the size the file must still have when it is sent
    };
    std::vector<BodyPiece> bodyPieces;
    double timeoutSeconds = 60;

    // Sets a header, replacing one of the same name (any case); an empty value removes it.
    void setHeader(const std::string& name, const std::string& value);
    // The header's value, or "" when the request does not carry it.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    // The body's length: of `body`, or of all of `bodyPieces` when there are any.
    std::uint64_t bodySize() const;

    // The same two on any header list (a client's default headers).
    static void setHeaderIn(HeaderList& list, const std::string& name, const std::string& value);
    static std::string headerIn(const HeaderList& list, const std::string& name);
};

} // namespace platform
