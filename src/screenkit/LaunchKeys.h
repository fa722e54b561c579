#pragma once
// The user-defaults keys of launch and sign-in that the shell and the sign-in
// screen share.
namespace hs {

struct LaunchKeys {
    static constexpr const char* kEverLaunched = "everLaunched";
    static constexpr const char* kFirstLaunch = "firstLaunch";
    static constexpr const char* kIsLoginDirect = "KEY_IS_LOGIN_DIRECT";
    static constexpr const char* kIsLogined = "KEY_ISLOGINED";
    static constexpr const char* kLoginNameNow = "KEY_loginName_NOW";
    // The class name of the main screen, made through the screen registry.
    static constexpr const char* kMainScreen = "BadgeTabBarController";
};

} // namespace hs
