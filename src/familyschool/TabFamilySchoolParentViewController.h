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

    // The entries' actions, in the order of homeEntries().
    void received_box_notice() { openEntry(0); }
    void received_box_homework() { openEntry(1); }
    void received_box_kscj() { openEntry(2); }
    void received_box_xspy() { openEntry(3); }
    void received_box_padx() { openEntry(4); }
    void received_box() { openEntry(5); } // messages from the teacher
    void send_box() { openEntry(6); } // messages to the teacher
    void fav_box() { openEntry(7); }
    void send_sms() { openEntry(8); } // writing to the teacher
};

} // namespace hs
