#pragma once
// A multipart/form-data body laid out with a given boundary: each part begins
// with "--" boundary CRLF, its "Name: value" header lines, a blank line and its
// content; parts are separated by CRLF and the body ends with CRLF "--" boundary "--" CRLF.
// A part's content may be a file, read only while the body is sent.
#include "platform/net/HttpRequest.h"

#include <cstdint>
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
        // A file part when not empty: its content is this file, of `fileSize` bytes.
        std::string filePath{};
        std::uint64_t fileSize = 0;
    };

    explicit MultipartFormData(std::string boundary);
    // A fresh random boundary for clients that have no fixed one.
    static std::string randomBoundary();

    // A part with any headers.
    void appendPart(Part part);
    void appendPart(std::vector<std::pair<std::string, std::string>> headers, std::string content);
    // Content-Disposition: form-data; name="<name>"; filename="<fileName>" and Content-Type.
    void appendFile(const std::string& name, const std::string& fileName, const std::string& mimeType,
        std::string content);
    // The same part whose content is the file at `path`, which must still be `size` bytes when sent.
    void appendFileFromPath(const std::string& name, const std::string& fileName, const std::string& mimeType,
        std::string path, std::uint64_t size);
    // Content-Disposition: form-data; name="<name>".
    void appendField(const std::string& name, std::string value);

    const std::string& boundary() const { return boundary_; }
    const std::vector<Part>& parts() const { return parts_; }
    // "multipart/form-data; boundary=<boundary>"
    std::string contentType() const;
    bool hasFileParts() const;
    // The whole body in memory; only for forms without file parts (a file part's content is left out).
    std::string body() const;
    // The same layout as body(), a file part's content as a file piece.
    std::vector<HttpRequest::BodyPiece> bodyPieces() const;

private:
    std::string boundary_;
    std::vector<Part> parts_;
};

} // namespace platform
