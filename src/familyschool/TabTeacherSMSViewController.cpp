#include "familyschool/TabTeacherSMSViewController.h"

namespace hs {

TabTeacherSMSViewController::TabTeacherSMSViewController() : OlderFamilyHome(homeEntries(), false) { }

std::vector<OlderFamilyHome::Entry> TabTeacherSMSViewController::homeEntries()
{
    // The order is that of the named actions in the header.
    return {
        {"写短信", "home-write", "ic_send_msg", {{"smstype", "1"}, {"sendType", "1"}}, 0, "", "2", 0},
        {"收件箱", "home-inbox", "ic_inbox",
            {{"smstype", "1"}, {"commandType", "receive_box"}, {"smstitle", "办公短信"}}, 1, "2", "5", 1},
        {"发件箱", "home-outbox", "ic_outbox",
            {{"smstype", "1"}, {"commandType", "send_box"}, {"smstitle", "办公短信"}}, 0, "", "6", 0},
        {"收藏夹", "home-favourites", "ic_favbox",
            {{"smstype", "1"}, {"commandType", "fav_box"}, {"smstitle", "收藏夹"}}, 0, "", "10", 0},
    };
}

} // namespace hs
