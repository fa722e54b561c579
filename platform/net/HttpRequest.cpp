/*
 * Looks up, replaces and removes headers in a flat list of pairs, and adds up the length of a
 * request body. The member methods pass the request's own list to the static ones, so a separate
 * default list follows the same rules. Names match in any case, and each search stops at the first
 * match.
 */
#include "platform/net/HttpRequest.h"

#include <strings.h>

namespace platform {

void HttpRequest::setHeader(const std::string& name, const std::string& value)
{
    setHeaderIn(headers, name, value);
}

std::string HttpRequest::header(const std::string& name) const
{
    return headerIn(headers, name);
}

bool HttpRequest::hasHeader(const std::string& name) const
{
    for (const auto& entry : headers)
        if (strcasecmp(entry.first.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

void HttpRequest::setHeaderIn(HeaderList& list, const std::string& name, const std::string& value)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (strcasecmp(it->first.c_str(), name.c_str()) == 0) {
            // Erasing invalidates the iterator, so the loop must return straight after it.
            if (value.empty())
                list.erase(it);
            else
                it->second = value;
            return;
        }
    }
    if (!value.empty())
        list.emplace_back(name, value);
}

std::string HttpRequest::headerIn(const HeaderList& list, const std::string& name)
{
    for (const auto& [key, value] : list)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return {};
}

std::uint64_t HttpRequest::bodySize() const
{
    // Once there are pieces, `body` is not counted. A piece of 100 bytes plus a file piece of 5000
    // gives 5100; a file piece counts by its recorded size, without opening the file.
    if (bodyPieces.empty())
        return body.size();
    std::uint64_t size = 0;
    for (const BodyPiece& piece : bodyPieces)
        size += piece.filePath.empty() ? piece.bytes.size() : piece.fileSize;
    return size;
}

} // namespace platform
