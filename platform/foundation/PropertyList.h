#pragma once
// Property lists (XML, and binary ones for reading) mapped to Json: dict -> object, array -> array, string
// and date -> text, integer -> integer, real -> floating number, true/false -> boolean, data -> Json binary.
// Writing keeps those types, so a read after a write gives back the same value. Nulls have no property-list
// form and are left out.
#include "platform/foundation/Json.h"

#include <string>
#include <string_view>

namespace platform {

class PropertyList {
public:
    // Parses an XML or binary property list; false (and `out` untouched) when it is not one.
    static bool parse(std::string_view xml, Json& out, std::string* error = nullptr);
    // The file's value, or null when it is missing or no property list.
    static Json readFile(const std::string& path);
    // The XML text of a value.
    static std::string serialize(const Json& value);
    // Writes the value atomically with `mode`; true on success.
    static bool writeFile(const std::string& path, const Json& value, unsigned mode = 0600);
};

} // namespace platform
