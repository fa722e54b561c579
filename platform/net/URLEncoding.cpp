/*
 * Escapes and unescapes text byte by byte, and builds and splits whole queries on top of that.
 * Form bodies and query strings go through one joiner, so they differ only in the order their
 * container gives. Address resolution is plain text work: dot segments are not collapsed and
 * nothing is escaped.
 */
#include "platform/net/URLEncoding.h"

#include <cctype>
#include <cstring>

namespace platform {

namespace {

bool staysUnescaped(unsigned char c)
{
    if (std::isalnum(c) && c < 0x80)
        return true;
    // strchr also matches the terminating null, so a zero byte has to be ruled out first.
    return c != 0 && std::strchr("-_.'*,[]", c) != nullptr;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "name=value" pairs joined by "&", every name and value escaped as one component.
template<typename Pairs>
std::string joinEscaped(const Pairs& pairs)
{
    std::string joined;
    for (const auto& [name, value] : pairs) {
        // After the first pair the text holds at least "=", so a pair with empty name and value
        // still gets its separator.
        if (!joined.empty())
            joined += '&';
        joined += URLEncoding::escapeComponent(name);
        joined += '=';
        joined += URLEncoding::escapeComponent(value);
    }
    return joined;
}

} // namespace

std::string URLEncoding::escapeComponent(std::string_view text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char raw : text) {
        // Unsigned, so that the shift below yields 0 to 15; a negative char would index outside
        // the digits. The byte 0xE9 becomes "%E9".
        const auto c = static_cast<unsigned char>(raw);
        if (staysUnescaped(c)) {
            out += raw;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0x0F];
        }
    }
    return out;
}

std::string URLEncoding::unescape(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escape needs two hex digits after the sign: "%41" gives 4 * 16 + 1 = 65, "A". A cut
        // or malformed one, as in "100%" or "%4G", is copied unchanged.
        if (c == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

std::string URLEncoding::formBody(const FormFields& fields)
{
    return joinEscaped(fields);
}

std::string URLEncoding::queryString(const QueryItems& items)
{
    return joinEscaped(items);
}

QueryItems URLEncoding::parseQuery(std::string_view query)
{
    QueryItems items;
    size_t start = 0;
    // When the query ends in "&", start equals the size for one last round, whose empty pair is
    // skipped.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos)
            end = query.size();
        const std::string_view pair = query.substr(start, end - start);
        if (!pair.empty()) {
            // Splits at the first "=" and before unescaping: "a=b=c" gives "a" and "b=c", and an
            // escaped "%3D" or "%26" stays inside its value.
            const size_t equals = pair.find('=');
            if (equals == std::string_view::npos)
                items.emplace_back(unescape(pair), std::string());
            else
                items.emplace_back(unescape(pair.substr(0, equals)), unescape(pair.substr(equals + 1)));
        }
        start = end + 1;
    }
    return items;
}

std::string URLEncoding::baseWithSlash(std::string_view base)
{
    std::string out(base);
    while (!out.empty() && out.back() == '/')
        out.pop_back();
    out += '/';
    return out;
}

std::string URLEncoding::resolve(std::string_view base, std::string_view path)
{
    const std::string root = baseWithSlash(base);
    const size_t scheme = path.find("://");
    if (scheme != std::string_view::npos && path.find_first_of("/?") > scheme)
        return std::string(path);
    if (!path.empty() && path.front() == '/') {
        const size_t schemeEnd = root.find("://");
        const size_t authorityEnd = root.find('/', schemeEnd == std::string::npos ? 0 : schemeEnd + 3);
        return root.substr(0, authorityEnd) + std::string(path);
    }
    return root + std::string(path);
}

bool URLEncoding::isWebAddress(std::string_view url)
{
    std::string head(url.substr(0, 8));
    for (char& c : head)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

} // namespace platform
