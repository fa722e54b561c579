/*
 * Cuts a trailing ".0" from times that are long enough and returns others unchanged.
 */
#include "clients/discussion/DiscussionFields.h"

namespace hs {

std::string discussionTimeTrimmed(const std::string& time, std::size_t minimumLength)
{
    // The test against 2 keeps size() - 2 from wrapping round when minimumLength is smaller.
    if (time.size() < minimumLength || time.size() < 2 || time.compare(time.size() - 2, 2, ".0") != 0)
        return time;
    return time.substr(0, time.size() - 2);
}

} // namespace hs
