#pragma once
// The classes the timetable screens offer: the signed-in community user's
// classes, named "<grade><class>" as the class chooser shows them, each with the
// service's class id (the community class's remote id).
#include <optional>
#include <string>
#include <vector>

namespace hs {

class TimetableClasses {
public:
    // The arrow beside a class name while its chooser is open or closed.
    static constexpr const char* kClassArrowOpen = "blackup.png";
    static constexpr const char* kClassArrowClosed = "blackdown.png";

    struct Entry {
        std::string classId;
        std::string name;
    };

    static std::vector<Entry> all();
    // The class at the chooser's row, when there is one.
    static std::optional<Entry> at(int index);
    // The name of a class: from the community user, else the signed-in user's
    // stored class name when it is that class, else "".
    static std::string nameOf(const std::string& classId);
};

} // namespace hs
