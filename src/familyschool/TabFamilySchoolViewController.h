#pragma once
// The teacher's family-school home of the older shell: the sent notices,
// homework, scores and comments, the parents' replies with their unread badge
// (opening them marks them read), the messages sent to parents, the timetable
// and the favourites. The "send" entries open the sent box of their kind.
#include "familyschool/OlderFamilyHome.h"

namespace hs {

class TabFamilySchoolViewController : public OlderFamilyHome {
public:
    TabFamilySchoolViewController();

    static std::vector<Entry> homeEntries();
};

} // namespace hs
