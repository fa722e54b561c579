/*
 * Hands the reply to the reader shared with the list, which picks SchoolNewsDetailInfo from this
 * class's list member.
 */
#include "clients/news/SchoolNewsDetail.h"

#include "clients/news/SchoolNewsList.h"

namespace hs {

SchoolNewsDetail SchoolNewsDetail::fromDict(const platform::Json& dict)
{
    return SchoolNewsList::readReply<SchoolNewsDetail>(dict);
}

} // namespace hs
