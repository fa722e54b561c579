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

    // The entries' actions, in the order of homeEntries().
    void send_sms_notice() { openEntry(0); }
    void send_sms_homework() { openEntry(1); }
    void send_sms_ks() { openEntry(2); }
    void send_sms_xspy() { openEntry(3); }
    void received_box() { openEntry(4); } // the parents' replies
    void send_box() { openEntry(5); } // messages sent to parents
    void lesson_table() { openEntry(6); }
    void fav_box() { openEntry(7); }
};

} // namespace hs
