/*
 * Reads a page of comments from a reply, keeping its result and description as text next to the
 * comments themselves.
 */
#include "clients/discussion/TwitterCommentList.h"

#include "clients/discussion/DiscussionFields.h"

namespace hs {

TwitterCommentList TwitterCommentList::fromDict(const platform::Json& dict)
{
    TwitterCommentList page;
    page.result = platform::jsonText(dict, "result");
    page.desc = platform::jsonText(dict, "desc");
    page.twitterCommentList = discussionItems<TwitterCommentInfo>(dict);
    return page;
}

} // namespace hs
