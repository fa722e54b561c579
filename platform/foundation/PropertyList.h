#pragma once
// Property lists (XML, and binary ones for reading) mapped to Json: dict -> object, array -> array, string
// and date -> text, integer -> integer, real -> floating number, true/false -> boolean, data -> Json binary.
// Writing keeps those types, so a read after a write gives back the same value. Nulls have no property-list
// form and are left out. Readers refuse entity declarations, nesting beyond kMaxJsonNesting, a null top
// object, and binary files that would expand far beyond their size.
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
    // False for a value nested deeper than kMaxJsonNesting (JsonNesting.h), or
    // holding a key with a character XML cannot hold (a control character,
    // broken UTF-8): it could not be read back. (A text value holding one is
    // written with U+FFFD in its place; a key so written would become another
    // key, or merge with one and lose a value.)
    static bool canStore(const Json& value);
    // Whether a dictionary key is written as it is (see canStore).
    static bool canHoldKey(std::string_view key);
    // The XML text of a value; "" when it cannot be stored.
    static std::string serialize(const Json& value);
    // Writes the value atomically with `mode`; false (and nothing written) when it
    // cannot be stored or written.
    static bool writeFile(const std::string& path, const Json& value, unsigned mode = 0600);
};

} // namespace platform
