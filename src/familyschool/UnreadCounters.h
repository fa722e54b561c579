#pragma once
// Lowering the family-school unread counters of the session (`Global`) as the
// user reads or deletes messages. A message lowers its counter once, however
// often it is opened, and whichever other message was opened in between; the
// per-user copies in the user-defaults store follow each change.
#include <string>

namespace hs {

class UnreadCounters {
public:
    // The message box's counters by its family type: "TZGG" notices, "JTZY"
    // homework, "KSCJ" scores, "XSPY" comments; any other type lowers nothing.
    // Also notes the message as the last one opened (`Global::checkcheckId`).
    // True when a counter went down.
    static bool lowerForMessage(const std::string& familyType, const std::string& msgId);
    // The office box: "BGDX" lowers the office-message count
    // (`Global::checkcheckIdone` notes the message).
    static bool lowerForOfficeMessage(const std::string& officeType, const std::string& msgId);

    // The six per-user keys: the counter's name followed by the current user id.
    static std::string perUserKey(const std::string& counterName);
};

} // namespace hs
