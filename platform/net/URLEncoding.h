#pragma once
// Percent-escaping of form fields and query components, form bodies, query
// strings, resolution of a path against a base address, and the test for a web
// address.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Form fields in ascending order of the key text; no key repeats.
using FormFields = std::map<std::string, std::string>;
// Query items in a given order.
using QueryItems = std::vector<std::pair<std::string, std::string>>;

class URLEncoding {
public:
    // Percent-escapes UTF-8 text as a form or query component: letters, digits and
    // - _ . ' * , [ ] stay; every other byte (blanks, the percent sign, non-ASCII
    // text, and : / ? & = ; + ! @ # $ ( ) ~) becomes %XX with upper-case digits.
    static std::string escapeComponent(std::string_view text);
    // Undoes percent-escapes; "+" reads as a blank when `plusIsSpace`.
    static std::string unescape(std::string_view text, bool plusIsSpace = true);

    // "key=value" pairs joined by "&", keys ascending, both sides escaped.
    static std::string formBody(const FormFields& fields);
    // "name=value" pairs joined by "&" in the given order, both sides escaped.
    static std::string queryString(const QueryItems& items);
    // Splits "a=1&b=2" into decoded pairs, in order.
    static QueryItems parseQuery(std::string_view query);

    // The base address with exactly one trailing "/".
    static std::string baseWithSlash(std::string_view base);
    // Resolves `path` against `base`: the base gets one trailing "/"; a full URL
    // stays as it is, a path that begins with "/" replaces the base's path, and any
    // other path (with its query) is appended under the base.
    static std::string resolve(std::string_view base, std::string_view path);
    // True for an http or https address (the scheme in any case).
    static bool isWebAddress(std::string_view url);
};

} // namespace platform
