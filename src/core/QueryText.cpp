/*
 * Turns a JSON object into an escaped query text and reads a URL's query back into a map, neither
 * keeping state between calls.
 */
#include "core/QueryText.h"

#include "platform/net/URLEncoding.h"

namespace hs {

using platform::URLEncoding;

std::string QueryText::getAsQueryParams(const platform::Json& dict)
{
    std::string out;
    if (!dict.is_object())
        return out;
    for (const auto& [key, value] : dict.items()) {
        if (!out.empty())
            out.push_back('&');
        out.append(URLEncoding::escapeComponent(key));
        out.push_back('=');
        out.append(URLEncoding::escapeComponent(platform::describe(value)));
    }
    return out;
}

std::map<std::string, std::string> QueryText::URLQueryParameters(std::string_view url)
{
    std::map<std::string, std::string> params;
    const size_t mark = url.find('?');
    if (mark == std::string_view::npos)
        return params;
    std::string_view query = url.substr(mark + 1);
    // Cuts off the fragment, so "?a=1#top" gives "1" and not "1#top"; without a "#", find()
    // returns npos and the query stays whole.
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        // Moves on before any skip below, so the loop always ends: "a=1&&b=2" yields "a=1", an
        // empty piece that is skipped, then "b=2".
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const size_t eq = piece.find('=');
        if (eq == std::string_view::npos)
            continue;
        // The value is the second "="-separated part: "a=b=c" gives "b".
        std::string_view value = piece.substr(eq + 1);
        value = value.substr(0, value.find('='));
        params[URLEncoding::unescape(piece.substr(0, eq), false)] = URLEncoding::unescape(value, false);
    }
    return params;
}

} // namespace hs
