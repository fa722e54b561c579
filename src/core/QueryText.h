#pragma once
// Query texts built from and read into dictionaries.
#include "platform/foundation/Json.h"

#include <map>
#include <string>
#include <string_view>

namespace hs {

class QueryText {
public:
    // "key=value" pairs joined by "&", in the dictionary's order (keys ascending),
    // with the text form of each key and value percent-escaped as one component,
    // so that "&", "=" and "+" in a value cannot start another field.
    static std::string getAsQueryParams(const platform::Json& dict);
    // The unescaped key-value pairs of a URL's query ("a=1&b=2"); pieces without
    // "=" are skipped, the value is the piece's second "="-separated part ("a=b=c"
    // gives "b"), and a later key replaces an earlier one.
    static std::map<std::string, std::string> URLQueryParameters(std::string_view url);
};

} // namespace hs
