/*
 * Copies four text fields of one member object into a record; IMClientGroupItem calls it once for
 * each element of its "memberlist".
 */
#include "clients/chat/IMClientMember.h"

#include "platform/foundation/Json.h"

namespace hs {

IMClientMember IMClientMember::fromDict(const platform::Json& member)
{
    IMClientMember record;
    record.name = platform::jsonText(member, "name");
    record.remoteid = platform::jsonText(member, "remoteid");
    record.role = platform::jsonText(member, "role");
    record.userid = platform::jsonText(member, "userid");
    return record;
}

} // namespace hs
