#pragma once
// How deeply values may nest. Replies, property lists and the stores refuse values
// nested deeper than kMaxJsonNesting where they come in, so nothing recurses through
// them (copies, descriptions, writers) and every stored value reads back.
#include "platform/foundation/Json.h"

namespace platform {

constexpr int kMaxJsonNesting = 200;

// True when `value` nests arrays and objects at most `limit` levels deep (a scalar
// is level 0). Walks without recursion, so any value may be asked.
bool jsonNestingWithin(const Json& value, int limit = kMaxJsonNesting);

} // namespace platform
