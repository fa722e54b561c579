#pragma once
// One message of an interaction room as its chat rows show it.
#include "platform/foundation/Json.h"

#include <string>

namespace hs {

class ChartMessage {
public:
    enum Side : int { Other = 1, Own = 2 };

    int messageType = 0; // 1 the other side (left), 2 the user's own (right), else left without a bubble
    std::string icon; // bundle image name, or an address beginning with "http"
    std::string time;
    std::string content;
    platform::Json dict;

    // Keeps the dictionary and reads "icon", "time", "content" and "type".
    void setDict(const platform::Json& dictionary);
    static ChartMessage fromDict(const platform::Json& dictionary);
};

} // namespace hs
