#pragma once
// One period of the class timetable, every field as text.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class TableLessonMsg {
public:
    static constexpr const char* kMorning = "1";
    static constexpr const char* kAfternoon = "2";

    std::string tag = kMorning; // "1" morning, "2" afternoon; a number arrives as its text
    std::string start_time; // "HH:mm" as the editors write it; older data may be shorter
    std::string end_time;
    std::string subject_id; // read, never shown or sent
    std::string subject_name;

    bool isAfternoon() const { return tag == kAfternoon; }

    // Absent or null values read as empty text.
    static TableLessonMsg fromDict(const platform::Json& dict);
};

} // namespace hs
