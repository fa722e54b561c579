#pragma once
// A multipart/form-data body laid out with a given boundary: each part begins
// with "--" boundary CRLF, its "Name: value" header lines, a blank line and its
// content; parts are separated by CRLF and the body ends with CRLF "--" boundary "--" CRLF.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class MultipartFormData {
public:
    struct Part {
        std::vector<std::pair<std::string, std::string>> headers;
        std::string content;
    };

    explicit MultipartFormData(std::string boundary);
    // A fresh random boundary for clients that have no fixed one.
    static std::string randomBoundary();

    // A part with any headers.
    void appendPart(std::vector<std::pair<std::string, std::string>> headers, std::string content);
    // Content-Disposition: form-data; name="<name>"; filename="<fileName>" and Content-Type.
    void appendFile(const std::string& name, const std::string& fileName, const std::string& mimeType,
        std::string content);
    // Content-Disposition: form-data; name="<name>".
    void appendField(const std::string& name, std::string value);

    const std::string& boundary() const { return boundary_; }
    const std::vector<Part>& parts() const { return parts_; }
    // "multipart/form-data; boundary=<boundary>"
    std::string contentType() const;
    std::string body() const;

private:
    std::string boundary_;
    std::vector<Part> parts_;
};

} // namespace platform
