#include "server/ListBound.h"

namespace hs::service {

namespace {

bool partOfNumberOrLiteral(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '+'
        || c == '-';
}

} // namespace

bool listWithin(std::string_view text, const ListBound& bound)
{
    if (text.size() > bound.items * bound.bytesPerItem)
        return false;
    const size_t maxValues = 1 + bound.items * bound.valuesPerItem; // the list itself, then its items'
    size_t values = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const bool literal = c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
        if (c != '"' && c != '{' && c != '[' && !literal)
            continue; // between values: separators, spaces, and what the parser will refuse
        if (++values > maxValues)
            return false;
        const size_t start = at;
        if (c == '"') {
            // A string (a key or a value): skipped whole, its escapes with it.
            for (++at; at < text.size() && text[at] != '"'; ++at)
                if (text[at] == '\\')
                    ++at;
            if (at - start > bound.bytesPerItem)
                return false;
        } else if (literal) {
            // A number, true, false or null: one value, as long as a number may be.
            while (at + 1 < text.size() && partOfNumberOrLiteral(text[at + 1]))
                ++at;
            if (at + 1 - start > kMaxLiteralBytes)
                return false;
        }
    }
    return true;
}

} // namespace hs::service
