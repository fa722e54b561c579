#pragma once
// The parent's family-school home of the older shell: the five kinds of message
// a parent receives, each with its unread badge (opening one marks it read), the
// messages from and to the teacher, the favourites and writing to the teacher.
#include "familyschool/OlderFamilyHome.h"

namespace hs {

class TabFamilySchoolParentViewController : public OlderFamilyHome {
public:
    TabFamilySchoolParentViewController();

    static std::vector<Entry> homeEntries();
};

} // namespace hs
