#pragma once
// Launch flags the program can preset in the app home before the application
// starts (--signed-in): a finished guide and a user who signed in before, with
// the login name and password of a demo account of the stand-in service's seed.
class LaunchFlags {
public:
    static constexpr const char* kLoginName = "parent01";
    static constexpr const char* kPassword = "123456";

    static void markSignedIn();
};
