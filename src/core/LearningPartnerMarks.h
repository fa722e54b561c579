#pragma once
// The new-marks of the learning tab's three partner entries (成长帮手, 通广教育,
// 全课通). An entry is new until the login name first opens it; that first
// opening is kept in the user defaults ("firstClickOne", "firstClickThree",
// "firstClickTwo" followed by the login name), so a mark outlives a restart.
// Global's counters (czbs_count, tgjy_count, qkt_count) carry the marks while
// the program runs.
#include <string>

namespace hs {

class LearningPartnerMarks {
public:
    enum class Partner { GrowthHelper, TGEducation, QuanKeTong };

    static std::string firstClickKey(Partner partner, const std::string& loginName);
    // Global's counter of the entry.
    static long long& counter(Partner partner);
    // Each counter 1 while the login name has not opened its entry, else 0.
    static void restore(const std::string& loginName);
};

} // namespace hs
