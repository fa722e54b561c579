#include "familyschool/TabFamilySchoolViewController.h"

namespace hs {

TabFamilySchoolViewController::TabFamilySchoolViewController() : OlderFamilyHome(homeEntries(), true) { }

std::vector<OlderFamilyHome::Entry> TabFamilySchoolViewController::homeEntries()
{
    const std::string sent = "send_box";
    // The order is that of the named actions in the header.
    return {
        {"通知公告", "home-notice", "ic_notice",
            {{"smstype", "3"}, {"smstitle", "通知公告"}, {"sendType", "2"}, {"commandType", sent}}, 0, "", "6", 0},
        {"家庭作业", "home-homework", "ic_homework",
            {{"smstype", "6"}, {"smstitle", "家庭作业"}, {"sendType", "10"}, {"commandType", sent}}, 0, "", "6", 0},
        {"考试成绩", "home-score", "ic_exam_score",
            {{"smstype", "5"}, {"smstitle", "考试成绩"}, {"sendType", "4"}, {"commandType", sent}}, 0, "", "6", 0},
        {"学生评语", "home-comment", "ic_student_comment",
            {{"smstype", "4"}, {"smstitle", "学生评语"}, {"sendType", "3"}, {"commandType", sent}}, 0, "", "6", 0},
        {"家长回音", "home-replies", "ic_parent_reply",
            {{"smstype", "2"}, {"commandType", "receive_box"}, {"smstitle", "家长回音"}}, 7, "1", "5", 7},
        // The other parameters keep what was stored before.
        {"发给家长", "home-to-parents", "ic_my_email", {{"smstype", "2"}, {"commandType", sent}}, 0, "", "6", 0},
        {"课程表", "home-timetable", "ic_school_time_table", {{"smstitle", "课程表"}}, 0, "", "8", 0},
        {"收藏夹", "home-favourites", "ic_favbox",
            {{"smstype", "2"}, {"commandType", "fav_box"}, {"smstitle", "收藏夹"}}, 0, "", "10", 0},
    };
}

} // namespace hs
