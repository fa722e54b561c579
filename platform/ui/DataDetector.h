#pragma once
// Finds links and phone numbers in text, the way labels and chat cells mark
// them up. Ranges are UTF-16, as the views count them. Only http and https
// links (and bare "www." hosts, read as http) are found.
#include "platform/foundation/Utf16.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DetectedData {
    enum class Kind { Link, PhoneNumber };
    Kind kind = Kind::Link;
    Utf16Range range;
    std::string text; // the matched text as it stands
    std::string url; // links: the address to open ("http://" added to "www.")
    std::string phoneNumber; // phone numbers: digits and a leading "+" only
};

class DataDetector {
public:
    enum Type : unsigned { Link = 1, PhoneNumber = 2, All = 3 };

    explicit DataDetector(unsigned types = All);
    ~DataDetector();
    DataDetector(DataDetector&&) noexcept;
    DataDetector& operator=(DataDetector&&) noexcept;

    // Matches in text order; a phone number inside a link is not reported.
    std::vector<DetectedData> matchesInString(std::string_view text) const;
    std::size_t numberOfMatches(std::string_view text) const { return matchesInString(text).size(); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
