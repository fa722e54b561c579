#include "platform/net/MultipartFormData.h"

#include <random>

namespace platform {

MultipartFormData::MultipartFormData(std::string boundary) : boundary_(std::move(boundary)) { }

void MultipartFormData::appendPart(
    std::vector<std::pair<std::string, std::string>> headers, std::string content)
{
    parts_.push_back(Part{std::move(headers), std::move(content)});
}

void MultipartFormData::appendFile(
    const std::string& name, const std::string& fileName, const std::string& mimeType, std::string content)
{
    appendPart({{"Content-Disposition", "form-data; name=\"" + name + "\"; filename=\"" + fileName + "\""},
                   {"Content-Type", mimeType}},
        std::move(content));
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
    for (int i = 0; i < 16; ++i)
        boundary += digits[device() % 16];
    return boundary;
}

std::string MultipartFormData::contentType() const
{
    return "multipart/form-data; boundary=" + boundary_;
}

std::string MultipartFormData::body() const
{
    std::string body;
    bool first = true;
    for (const Part& part : parts_) {
        if (!first)
            body += "\r\n";
        first = false;
        body += "--" + boundary_ + "\r\n";
        for (const auto& [name, value] : part.headers)
            body += name + ": " + value + "\r\n";
        body += "\r\n";
        body += part.content;
    }
    body += "\r\n--" + boundary_ + "--\r\n";
    return body;
}

} // namespace platform
