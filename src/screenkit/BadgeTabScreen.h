#pragma once
// What a screen of the root tab bar answers for its tab: the icon and the title
// under it. A navigation controller answers with its first screen's.
#include <string>

namespace platform {
class ViewController;
}

namespace hs {

class BadgeTabScreen {
public:
    virtual ~BadgeTabScreen() = default;
    virtual std::string tabTitle() const = 0;
    virtual std::string tabImageName() const = 0;

    // The answers of a tab's controller ("" when it gives none).
    static std::string tabTitleOf(const platform::ViewController& controller);
    static std::string tabImageNameOf(const platform::ViewController& controller);
};

} // namespace hs
