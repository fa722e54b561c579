#pragma once
// The titles and icons of the five tabs of the main screen, by tab position.
#include <string>

namespace hs {

class MainTabEntries {
public:
    static constexpr int kCount = 5;
    // "" outside 0 ... 4.
    static std::string title(long long index);
    static std::string imageName(long long index);
};

} // namespace hs
