/*
 * Reads a reply's posts into a page, each one a TalkInfo.
 */
#include "clients/discussion/TalkList.h"

#include "clients/discussion/DiscussionFields.h"

namespace hs {

TalkList TalkList::fromDict(const platform::Json& dict)
{
    return TalkList{discussionItems<TalkInfo>(dict)};
}

} // namespace hs
