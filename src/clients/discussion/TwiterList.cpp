/*
 * Reads a page of posts together with the reply's result and description, both kept as text beside
 * the list.
 */
#include "clients/discussion/TwiterList.h"

#include "clients/discussion/DiscussionFields.h"

namespace hs {

TwiterList TwiterList::fromDict(const platform::Json& dict)
{
    TwiterList page;
    page.result = platform::jsonText(dict, "result");
    page.desc = platform::jsonText(dict, "desc");
    page.twiterList = discussionItems<TwiterInfo>(dict);
    return page;
}

} // namespace hs
