#pragma once
// The head of an HTTP reply: status, final URL and headers.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct HttpResponse {
    long statusCode = 0;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;

    // A header's value by name (any case), or "".
    std::string header(const std::string& name) const;
    // The media type of "Content-Type" in lower case without parameters;
    // "application/octet-stream" when the reply names none.
    std::string mimeType() const;
    // The "charset" parameter of "Content-Type" as sent, or "" when there is none.
    std::string textEncodingName() const;

    // Decodes a body in the charset the reply names (UTF-8 when it names none)
    // into UTF-8 text. Nothing when the bytes are no valid text in that charset or
    // the charset is unknown.
    std::optional<std::string> decodeText(std::string_view body) const;
    static std::optional<std::string> decodeText(std::string_view body, const std::string& charset);
};

} // namespace platform
