#pragma once
// The reading of the hand-built reply records: a field holds the reply's value
// under its key as text (a number as its decimal text, a JSON null as empty
// text) and stays absent when the key is missing.
#include "platform/foundation/Json.h"

#include <cstddef>
#include <optional>
#include <string>

namespace hs {

template<class Record>
struct ReplyTextField {
    const char* key;
    std::optional<std::string> Record::*member;
};

template<class Record, std::size_t N>
void readReplyTextFields(
    const platform::Json& dict, Record& record, const ReplyTextField<Record> (&fields)[N])
{
    for (const auto& field : fields)
        if (const platform::Json* value = platform::jsonFind(dict, field.key))
            record.*field.member = platform::jsonText(*value);
}

} // namespace hs
