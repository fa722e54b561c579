#pragma once
// Reading the discussion replies: text fields by key (absent and null read as
// "", numbers in their "%@" form, so a row never shows a null marker) and the
// items of a page's "msglist" (none when it is missing, null or no list).
#include "core/ServiceResult.h"
#include "platform/foundation/Json.h"

#include <string>
#include <utility>
#include <vector>

namespace hs {

template<class Record>
using DiscussionField = std::pair<const char*, std::string Record::*>;

template<class Record, std::size_t N>
void readDiscussionFields(Record& record, const platform::Json& dict, const DiscussionField<Record> (&fields)[N])
{
    for (const auto& [key, field] : fields)
        record.*field = platform::jsonText(dict, key);
}

template<class Item>
std::vector<Item> discussionItems(const platform::Json& dict)
{
    return listReader<Item>("msglist")(dict).value_or(std::vector<Item>());
}

// A post time without the trailing ".0" of the server's timestamps, when the
// text is at least `minimumLength` long and ends in it.
std::string discussionTimeTrimmed(const std::string& time, std::size_t minimumLength);

} // namespace hs
