#pragma once
// The teacher's office-message home of the older shell: writing an office
// message, the office inbox with its unread badge (opening it marks it read and
// hides the shell's second badge), the outbox and the favourites.
#include "familyschool/OlderFamilyHome.h"

namespace hs {

class TabTeacherSMSViewController : public OlderFamilyHome {
public:
    TabTeacherSMSViewController();

    static std::vector<Entry> homeEntries();

    // The entries' actions, in the order of homeEntries().
    void send_sms() { openEntry(0); }
    void received_box() { openEntry(1); }
    void send_box() { openEntry(2); }
    void fav_box() { openEntry(3); }
};

} // namespace hs
