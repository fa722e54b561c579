/*
 * Reads a news page through the reader it shares with SchoolNewsDetail.
 */
#include "clients/news/SchoolNewsList.h"

namespace hs {

SchoolNewsList SchoolNewsList::fromDict(const platform::Json& dict)
{
    return readReply<SchoolNewsList>(dict);
}

} // namespace hs
