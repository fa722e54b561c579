#pragma once
// A JSON list a write names (a batch's recipients, a timetable's periods) is
// parsed whole, and parsing costs far more memory than the text: an empty item
// of three bytes becomes an object of a hundred. So a list is measured before
// it is parsed, without building anything: its bytes against its item limit
// times what one item may take, and its values (every string, number, object
// and array at any depth) against the same limit times the values one item has,
// and each value by its own size: a string at most what one item may take, a
// number or literal at most kMaxLiteralBytes (a number of megabytes is one value,
// but the parser holds and converts all of it). A list within these costs a
// bounded amount to parse, however it is made.
#include <cstddef>
#include <string_view>

namespace hs::service {

// The longest number, true, false or null a list may hold: any id or count fits.
constexpr size_t kMaxLiteralBytes = 64;

struct ListBound {
    size_t items; // the most a request may name
    size_t bytesPerItem; // the JSON text of the largest item it may hold
    size_t valuesPerItem; // values of one item, its keys counted as values
};

// Whether `text` is small enough to be parsed as a list within `bound`. A
// text that is no list at all may pass: the parser refuses it then.
bool listWithin(std::string_view text, const ListBound& bound);

} // namespace hs::service
