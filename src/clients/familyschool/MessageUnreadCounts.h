#pragma once
// Lowering of the unread counters (the `Global` decimal texts) when a message
// of a box is opened or deleted, and the six per-user copies written after it.
// Each message lowers its counter at most once, however often it is opened.
#include <string>

namespace hs {

class MessageUnreadCounts {
public:
    // The counter a message box lowers for its family type ("TZGG" notices,
    // "JTZY" homework, "KSCJ" scores, "XSPY" comments); "" for any other type.
    static std::string counterFor(const std::string& familyType);

    // Lowers the box's counter by one for message `msgId` (kept in
    // `Global::checkcheckId`); false when nothing was lowered.
    static bool lowerForBox(const std::string& familyType, const std::string& msgId);
    // The office-SMS box: "BGDX" lowers "jobmsg_count" (guard `checkcheckIdone`).
    static bool lowerForOffice(const std::string& officeType, const std::string& msgId);
    // A voice homework whose comments open lowers "voice_homework_count" (guard
    // `checkcheckIdonedone`).
    static bool lowerForVoiceHomework(const std::string& msgId);

    // Writes "homework_count", "jobmsg_count", "notice_count", "remark_count",
    // "score_count" and "voice_homework_count", each followed by the signed-in
    // user's id, from the counters, and saves the store.
    static void writeUserCounts();
};

} // namespace hs
