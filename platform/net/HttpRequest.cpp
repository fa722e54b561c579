#include "platform/net/HttpRequest.h"

#include <strings.h>

namespace platform {

void HttpRequest::setHeader(const std::string& name, const std::string& value)
{
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        if (strcasecmp(it->first.c_str(), name.c_str()) == 0) {
            if (value.empty())
                headers.erase(it);
            else
                it->second = value;
            return;
        }
    }
    if (!value.empty())
        headers.emplace_back(name, value);
}

std::string HttpRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return {};
}

bool HttpRequest::hasHeader(const std::string& name) const
{
    for (const auto& entry : headers)
        if (strcasecmp(entry.first.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

} // namespace platform
