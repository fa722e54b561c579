#pragma once
// The reply of "getgroupinfo": the groups the signed-in user may reach.
#include "clients/addressbook/ContactGroupList.h"
#include "platform/foundation/Json.h"

#include <string>
#include <vector>

namespace hs {

class ContactGroup {
public:
    platform::Json result; // as sent; describe() of it is "1" on success, number or text
    std::string desc;
    std::vector<ContactGroupList> groupList; // reply order; groups with id 0 left out

    bool succeeded() const { return platform::describe(result) == "1"; }

    static ContactGroup fromDict(const platform::Json& dict);
};

} // namespace hs
