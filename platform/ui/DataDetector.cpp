/*
 * Finds links and phone numbers with one regular expression each, then tidies and filters what
 * they match. The link pass goes first: a hit loses its trailing punctuation, is dropped if too
 * little is left, and gets an address to open. The phone pass checks its hits against the links
 * already gathered, so the two must keep this order. Both append to one list, sorted by location
 * at the end.
 */
#include "platform/ui/DataDetector.h"

#include "platform/foundation/Regex.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// Scheme links run to the first blank, quote or angle bracket, and do not end in
// sentence punctuation. Chinese text often follows a link without a blank, so
// anything outside ASCII ends it too.
constexpr const char* kLinkPattern = R"((?:https?://|www\.)[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]+)";

// Mainland mobiles (optionally +86), landlines with an area code, and other
// numbers of 7 to 15 digits that may be grouped by blanks or dashes.
constexpr const char* kPhonePattern
    = R"((?<![0-9A-Za-z])(?:\+?86[\- ]?)?(?:1[3-9][0-9](?:[\- ]?[0-9]{4}){2}|0[0-9]{2,3}[\- ]?[0-9]{7,8}|\+?[0-9]{3,4}(?:[\- ]?[0-9]{2,4}){1,3})(?![0-9A-Za-z]))";

std::string trimLinkEnd(std::string s)
{
    while (!s.empty()) {
        char c = s.back();
        if (c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == '\'')
            s.pop_back();
        else if (c == ')' && std::count(s.begin(), s.end(), '(') < std::count(s.begin(), s.end(), ')'))
            s.pop_back();
        else
            break;
    }
    return s;
}

std::string digitsOf(const std::string& s)
{
    std::string out;
    for (char c : s)
        if ((c >= '0' && c <= '9') || (c == '+' && out.empty()))
            out += c;
    return out;
}

} // namespace

struct DataDetector::Impl {
    unsigned types;
    Regex link{kLinkPattern, Regex::CaseInsensitive};
    Regex phone{kPhonePattern};
};

DataDetector::DataDetector(unsigned types) : impl_(std::make_unique<Impl>())
{
    impl_->types = types;
}

// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
DataDetector::~DataDetector() = default;
DataDetector::DataDetector(DataDetector&&) noexcept = default;
DataDetector& DataDetector::operator=(DataDetector&&) noexcept = default;

std::vector<DetectedData> DataDetector::matchesInString(std::string_view text) const
{
    std::vector<DetectedData> out;
    if (impl_->types & Link) {
        for (auto& m : impl_->link.matches(text)) {
            std::string s = trimLinkEnd(Regex::groupText(text, m));
            if (s.size() <= 4 || s.find('.') == std::string::npos)
                continue;
            DetectedData d;
            d.kind = DetectedData::Kind::Link;
            // Only the end was trimmed, so the start holds but the length is counted anew.
            d.range = {m.range().location, Utf16::length(s)};
            d.text = s;
            std::string head = s.substr(0, 4);
            std::transform(head.begin(), head.end(), head.begin(),
                [](unsigned char c) { return char(std::tolower(c)); });
            bool hasScheme = head == "http";
            d.url = hasScheme ? s : "http://" + s;
            out.push_back(std::move(d));
        }
    }
    if (impl_->types & PhoneNumber) {
        for (auto& m : impl_->phone.matches(text)) {
            Utf16Range r = m.range();
            // Ranges are half-open: a number that starts right where a link ends is kept.
            bool insideLink = std::any_of(out.begin(), out.end(), [&](const DetectedData& d) {
                return d.kind == DetectedData::Kind::Link && r.location < d.range.end()
                    && d.range.location < r.end();
            });
            if (insideLink)
                continue;
            std::string s = Regex::groupText(text, m);
            std::string digits = digitsOf(s);
            // The pattern also fits short groups: "123-45" has 5 digits and is dropped. A leading
            // "+" is not counted.
            if (digits.size() - (digits[0] == '+' ? 1 : 0) < 7)
                continue;
            DetectedData d;
            d.kind = DetectedData::Kind::PhoneNumber;
            d.range = r;
            d.text = s;
            d.phoneNumber = digits;
            out.push_back(std::move(d));
        }
    }
    std::sort(out.begin(), out.end(),
        [](const DetectedData& a, const DetectedData& b) { return a.range.location < b.range.location; });
    return out;
}

} // namespace platform
