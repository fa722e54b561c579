#pragma once
// The store lookup reply: the count it reports and the applications found.
// Read by the JSON-to-object mapper: both keys are required, and one element
// of "results" that fails fails the whole reply.
#include "clients/resources/ItunesItem.h"

#include "platform/foundation/JsonFwd.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class JsonMapper;
}

namespace hs {

class ItunesModel {
public:
    int resultCount = 0;
    std::vector<ItunesItem> results;

    static const platform::JsonMapper& schema();
    static std::optional<ItunesModel> fromDict(const platform::Json& dict, std::string* error = nullptr);
};

} // namespace hs
