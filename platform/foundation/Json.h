#pragma once
// The one dynamic value type: reply dictionaries, user-defaults values and
// property lists. Readers below never throw and read values the way the phone
// platform reads them (a numeric text counts as a number, absent reads as 0 / "").
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace platform {

using Json = nlohmann::json;

// The member `key` of an object, or nullptr when `value` is no object or lacks it.
const Json* jsonFind(const Json& value, std::string_view key);

// Integer value: numbers are truncated; texts read leading blanks, a sign and the
// leading digits ("0012" -> 12, "12a" -> 12, "abc" -> 0); true -> 1; else 0.
long long jsonInt(const Json& value);
long long jsonInt(const Json& object, std::string_view key);
long long textIntValue(std::string_view text);

// Floating value with the same rules for texts ("3.5x" -> 3.5).
double jsonDouble(const Json& value);
double jsonDouble(const Json& object, std::string_view key);
double textDoubleValue(std::string_view text);

// Boolean value: numbers are true when non-zero; texts are true when they start
// (after blanks) with Y, y, T, t or a non-zero digit, as the platform reads them.
bool jsonBool(const Json& value);
bool jsonBool(const Json& object, std::string_view key);

// Text value: a text as it is; numbers in their "%@" form; absent and null -> "".
std::string jsonText(const Json& value);
std::string jsonText(const Json& object, std::string_view key);

// The "%@" form of a value: absent (nullptr) -> "(null)", null -> "<null>",
// texts as they are, integral numbers without a fraction, booleans as 1 / 0,
// arrays and objects as compact JSON.
std::string describe(const Json* value);
std::string describe(const Json& value);

} // namespace platform
