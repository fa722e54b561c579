#pragma once
// The count on the offers button's red point. The tab pages show the number of
// offers the news server lists until the user opens one; from then on what was
// left at that opening. That read count is kept per user in the user-defaults
// store, so it survives a relaunch and one user's reading does not hide
// another's offers.
#include <string>

namespace hs {

class OffersBadgeCount {
public:
    static constexpr const char* kCheckedKey = "is_check_gonggao";
    static constexpr const char* kFirstStartKey = "ffffirstStart";
    static constexpr const char* kReadCountKeyPrefix = "tongzhicount2_";
    static constexpr const char* kOpenedIdsKeyPrefix = "tongzhi_opened_";

    // The count a newly built offers button shows (marks the device's first start).
    static long long shownCount();
    // The offers list opened the offer `msgId`: one fewer left the first time the
    // user opens it, never fewer than none; kept for the signed-in user.
    static void offerOpened(const std::string& msgId);
    // The key of the signed-in user's read count (by phone number, as the draw's day keys).
    static std::string readCountKey();
};

} // namespace hs
