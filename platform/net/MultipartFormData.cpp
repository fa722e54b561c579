/*
 * Collects form parts in order and lays them out as a multipart/form-data body. The append methods
 * all add to one list, and nothing is framed until bodyPieces() walks it. body() joins that same
 * result, so the framing is written in one place.
 */
#include "platform/net/MultipartFormData.h"

#include <random>

namespace platform {

MultipartFormData::MultipartFormData(std::string boundary) : boundary_(std::move(boundary)) { }

void MultipartFormData::appendPart(Part part)
{
    parts_.push_back(std::move(part));
}

void MultipartFormData::appendPart(
    std::vector<std::pair<std::string, std::string>> headers, std::string content)
{
    parts_.push_back(Part{std::move(headers), std::move(content), {}, 0});
}

void MultipartFormData::appendFile(
    const std::string& name, const std::string& fileName, const std::string& mimeType, std::string content)
{
    appendPart({{"Content-Disposition", "form-data; name=\"" + name + "\"; filename=\"" + fileName + "\""},
                   {"Content-Type", mimeType}},
        std::move(content));
}

void MultipartFormData::appendFileFromPath(const std::string& name, const std::string& fileName,
    const std::string& mimeType, std::string path, std::uint64_t size)
{
    // The part goes in with empty content, then the last entry is turned into a file part; an
    // empty path would leave it an ordinary empty part.
    appendFile(name, fileName, mimeType, {});
    parts_.back().filePath = std::move(path);
    parts_.back().fileSize = size;
}

void MultipartFormData::appendField(const std::string& name, std::string value)
{
    appendPart({{"Content-Disposition", "form-data; name=\"" + name + "\""}}, std::move(value));
}

std::string MultipartFormData::randomBoundary()
{
    static const char digits[] = "0123456789abcdef";
    std::random_device device;
    std::string boundary = "Boundary+";
    // With the prefix of 9 characters, the 16 digits give a boundary of 25.
    for (int i = 0; i < 16; ++i)
        boundary += digits[device() % 16];
    return boundary;
}

std::string MultipartFormData::contentType() const
{
    return "multipart/form-data; boundary=" + boundary_;
}

bool MultipartFormData::hasFileParts() const
{
    for (const Part& part : parts_)
        if (!part.filePath.empty())
            return true;
    return false;
}

std::string MultipartFormData::body() const
{
    std::string body;
    for (const auto& piece : bodyPieces())
        body += piece.bytes;
    return body;
}

std::vector<HttpRequest::BodyPiece> MultipartFormData::bodyPieces() const
{
    // Text is added to the last piece, so one must exist even when there are no parts.
    std::vector<HttpRequest::BodyPiece> pieces(1);
    bool first = true;
    for (const Part& part : parts_) {
        // Used only before the push_back below, which may move the pieces and leave this reference
        // dangling.
        std::string& text = pieces.back().bytes;
        if (!first)
            text += "\r\n";
        first = false;
        text += "--" + boundary_ + "\r\n";
        for (const auto& [name, value] : part.headers)
            text += name + ": " + value + "\r\n";
        text += "\r\n";
        if (part.filePath.empty()) {
            text += part.content;
        } else {
            pieces.push_back({{}, part.filePath, part.fileSize});
            // Takes the text after the file: a field followed by a file gives text, file, text, so
            // the closing boundary never lands in a file piece.
            pieces.emplace_back();
        }
    }
    pieces.back().bytes += "\r\n--" + boundary_ + "--\r\n";
    return pieces;
}

} // namespace platform
