/*
 * Reads a reply into a page through one of two readers, each filling its own vector and leaving
 * the other empty, so callers must know which request they made.
 */
#include "clients/discussion/TalkCommentList.h"

#include "clients/discussion/DiscussionFields.h"

namespace hs {

TalkCommentList TalkCommentList::fromDict(const platform::Json& dict)
{
    TalkCommentList page;
    page.comments = discussionItems<TalkCommentInfo>(dict);
    return page;
}

TalkCommentList TalkCommentList::fromForwardDict(const platform::Json& dict)
{
    TalkCommentList page;
    page.forwards = discussionItems<TalkForwardCommentInfo>(dict);
    return page;
}

} // namespace hs
