#pragma once
// The class timetable.
// Until its subsystem lands it shows its name.
#include "screenkit/PlaceholderScreen.h"

namespace hs {

class TableViewController : public PlaceholderScreen {
public:
    static constexpr const char* kTitle = "课程表";

    TableViewController() : PlaceholderScreen(kTitle) { }
};

} // namespace hs
