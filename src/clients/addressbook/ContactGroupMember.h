#pragma once
// One person of a contact group, every field as the reply gave it.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class ContactGroupMember {
public:
    // Absent or null values read as empty text.
    std::string user_id; // "id"
    std::string name;
    std::string province_add;
    std::string tel;
    bool telIsNull = false; // "tel" was JSON null (the older address tab leaves such members out)
    std::string order_status; // "0": may be chosen as a recipient
    std::string order_des; // why not, when not

    bool isChoosable() const { return order_status == "0"; }

    static ContactGroupMember fromDict(const platform::Json& dict);
};

} // namespace hs
