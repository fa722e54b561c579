#pragma once
// How deeply values may nest. Replies, property lists and the stores refuse values
// nested deeper than kMaxJsonNesting where they come in, so nothing recurses through
// them (copies, descriptions, writers) and every stored value reads back.
#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr int kMaxJsonNesting = 200;

// True when `value` nests arrays and objects at most `limit` levels deep (a scalar
// is level 0). Walks without recursion, so any value may be asked.
bool jsonNestingWithin(const Json& value, int limit = kMaxJsonNesting);

// Calls `visit(index)` for each byte of the JSON text `text` that lies outside its
// quoted texts (the quotes themselves included), until `visit` returns false.
template<typename Visit>
void forEachJsonSyntaxByte(std::string_view text, Visit visit)
{
    bool inText = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (inText) {
            if (text[i] == '\\')
                ++i; // the escaped character cannot end the text
            else if (text[i] == '"')
                inText = false;
            continue;
        }
        inText = text[i] == '"';
        if (!visit(i))
            return;
    }
}

// True when the JSON text `text` opens arrays and objects at most `limit` levels
// deep, counted outside its quoted texts in one pass, before anything parses it.
bool jsonTextNestingWithin(std::string_view text, int limit = kMaxJsonNesting);

// What reading a JSON text gave: the value, or why there is none.
struct JsonTextRead {
    std::optional<Json> value;
    bool tooDeep = false; // refused before parsing
    std::string error; // when there is no value
};

// The one way in for JSON from outside (replies, chat frames, upload replies,
// files, request bodies): a text nested deeper than `limit` is refused before it
// is parsed, so nothing later recurses through a hostile value. A character
// spelled badly (ill-formed UTF-8, an escaped surrogate without its other half)
// reads as U+FFFD and the rest of the text as it is: a peer's broken character
// never costs the whole message.
JsonTextRead readJsonText(std::string_view text, int limit = kMaxJsonNesting);
// The value of readJsonText, or nothing.
std::optional<Json> parseJsonText(std::string_view text);

} // namespace platform
