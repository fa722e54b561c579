#pragma once
// One school news item of a class's list: the id (the paging cursor), the
// headline and the publication time, a day and a time of day separated by one
// blank.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class SchoolNewsInfo {
public:
    std::string news_id;
    std::string news_name;
    std::string Insert_time; // "insert_time"

    // The text before the first blank (the whole text when it holds none).
    std::string day() const;
    // The text from the first blank on, the blank included ("" without one).
    std::string timeOfDay() const;

    static SchoolNewsInfo fromDict(const platform::Json& dict);
};

} // namespace hs
