#pragma once
// One contact group: a class of a teacher, a group of recipients or of contacts.
#include "clients/addressbook/ContactGroupMember.h"
#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace hs {

class ContactGroupList {
public:
    bool isExpanded = false; // opened in a picker
    bool isHidden = false; // the picker's select-all toggle
    std::string group_id; // as sent ("12a" stays "12a")
    std::string group_name;
    platform::Json group_members_count; // as sent: a number or a text, never checked against the members
    std::vector<ContactGroupMember> group_members;

    // Nothing for a group whose id reads as 0 (missing, "0", not starting with a digit).
    static std::optional<ContactGroupList> fromDict(const platform::Json& dict);
};

} // namespace hs
