/*
 * Fills the upload reply from a table that pairs each key with a member; isStored then judges the
 * texts.
 */
#include "clients/discussion/DiscussPicResultMsg.h"

#include "clients/discussion/DiscussionFields.h"

namespace hs {

DiscussPicResultMsg DiscussPicResultMsg::fromDict(const platform::Json& dict)
{
    DiscussPicResultMsg msg;
    // The reader deduces the table's length, so a further text field needs only its own row.
    static const DiscussionField<DiscussPicResultMsg> fields[] = {
        {"result", &DiscussPicResultMsg::result},
        {"desc", &DiscussPicResultMsg::desc},
        {"picname", &DiscussPicResultMsg::picname},
    };
    readDiscussionFields(msg, dict, fields);
    return msg;
}

} // namespace hs
