#pragma once
// Launch flags the program can preset in the app home before the application
// starts (--signed-in): a finished guide and a user who signed in before.
class LaunchFlags {
public:
    static void markSignedIn();
};
