/*
 * Copies one member entry into a plain record of texts, with a flag beside the number.
 */
#include "clients/addressbook/ContactGroupMember.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

namespace hs {

ContactGroupMember ContactGroupMember::fromDict(const platform::Json& dict)
{
    ContactGroupMember m;
    m.user_id = platform::jsonText(dict, "id");
    m.name = platform::jsonText(dict, "name");
    m.province_add = platform::jsonText(dict, "province_add");
    m.tel = platform::jsonText(dict, "tel");
    // The text alone reads the same for a null and a missing number, so the raw value is looked up
    // again; a missing key leaves telIsNull false.
    const platform::Json* tel = platform::jsonFind(dict, "tel");
    m.telIsNull = tel && tel->is_null();
    m.order_status = platform::jsonText(dict, "order_status");
    m.order_des = platform::jsonText(dict, "order_des");
    return m;
}

} // namespace hs
