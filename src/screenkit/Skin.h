#pragma once
// The skin keys of the user-defaults store and the image names of the three
// skins (1 blue, 2 yellow, 3 green). Each user's skin number is kept under his
// login name; "skinName" names the user whose skin is current.
#include <string>

namespace platform {
class NavigationBar;
}

namespace hs {

class Skin {
public:
    static constexpr const char* kChangeSkinNotification = "kChangeSkin";

    static constexpr const char* kSkinNameKey = "skinName";
    static constexpr const char* kTypeKey = "skin_type";
    static constexpr const char* kTitleKey = "skin_title";
    static constexpr const char* kBgKey = "skin_bg";
    static constexpr const char* kTabTitleKey = "skin_tabtitle";
    static constexpr const char* kTabButtonNormalKey = "skin_tab_bt_n";
    static constexpr const char* kTabButtonPressedKey = "skin_tab_bt_p";

    // The navigation-bar image of skin 1, the default.
    static constexpr const char* kDefaultTitleImage = "iOS7NavBk1";

    // The five image names of skin `number`.
    struct Images {
        std::string title; // "iOS7NavBk%@"
        std::string bg; // "tab_bg%@"
        std::string tabTitle; // "tab_title%@"
        std::string tabButtonNormal; // "tab_btbg_n%@"
        std::string tabButtonPressed; // "tab_btbg_p%@"
    };
    static Images imagesFor(const std::string& number);

    // The per-user skin loader: makes the skin stored under `loginName` current
    // (skin 1 when none is stored, without storing anything under the name).
    // Posts nothing: bars already shown keep their image until "kChangeSkin".
    static void loadForUser(const std::string& loginName);

    // Saves `number` as the skin of the user named by "skinName", makes it current
    // and posts "kChangeSkin".
    static void saveForCurrentUser(const std::string& number);

    // The current navigation-bar image name ("skin_title").
    static std::string currentTitleImage();

    // Gives the bar the current skin's background and white bold titles with a
    // black shadow (`fontName` "" = bold system font); its text and system
    // buttons are white too (the bar's tint).
    static void applyToBar(
        platform::NavigationBar& bar, const std::string& fontName = "", double fontSize = 20);
    // Only the background image.
    static void applyBackgroundToBar(platform::NavigationBar& bar);
};

} // namespace hs
