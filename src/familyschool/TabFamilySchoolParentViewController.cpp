#include "familyschool/TabFamilySchoolParentViewController.h"

namespace hs {

TabFamilySchoolParentViewController::TabFamilySchoolParentViewController() : OlderFamilyHome(homeEntries(), true) { }

std::vector<OlderFamilyHome::Entry> TabFamilySchoolParentViewController::homeEntries()
{
    const std::string box = "receive_box";
    // The order is that of the named actions in the header.
    return {
        {"通知公告", "home-notice", "ic_notice",
            {{"smstype", "3"}, {"smstitle", "通知公告"}, {"sendType", "2"}, {"commandType", box}}, 3, "", "5", 3},
        {"家庭作业", "home-homework", "ic_homework",
            {{"smstype", "6"}, {"smstitle", "家庭作业"}, {"sendType", "10"}, {"commandType", box}}, 4, "", "5", 4},
        {"考试成绩", "home-score", "ic_exam_score",
            {{"smstype", "5"}, {"smstitle", "考试成绩"}, {"sendType", "4"}, {"commandType", box}}, 5, "", "5", 5},
        {"学生评语", "home-comment", "ic_student_comment",
            {{"smstype", "4"}, {"smstitle", "学生评语"}, {"sendType", "3"}, {"commandType", box}}, 6, "", "5", 6},
        // Safe arrival keeps the "sendType" stored before.
        {"平安短信", "home-arrival", "ic_msg_alter", {{"smstype", "7"}, {"smstitle", "平安短信"}, {"commandType", box}},
            2, "", "5", 2},
        {"老师来信", "home-from-teacher", "ic_parent_reply",
            {{"smstype", "2"}, {"smstitle", "联系教师"}, {"commandType", box}}, 0, "1", "5", 0},
        {"发给老师", "home-to-teacher", "ic_my_email",
            {{"smstype", "2"}, {"smstitle", "联系教师"}, {"commandType", "send_box"}}, 0, "", "6", 0},
        {"收藏夹", "home-favourites", "ic_favbox",
            {{"smstype", "2"}, {"smstitle", "收藏夹"}, {"commandType", "fav_box"}}, 0, "", "10", 0},
        {"写给老师", "home-write", "ic_send_msg", {{"smstype", "2"}}, 0, "", "2", 0},
    };
}

} // namespace hs
