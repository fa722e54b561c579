#pragma once
// The app's home folder and bundle. The home (a setting; tests use a fresh
// temporary folder each) holds Documents/, Library/Caches/, Library/Preferences/
// and tmp/. Bundle resources come from the source tree's resources/ folder and
// the build's generated resources.
#include <string>

namespace platform {

class AppPaths {
public:
    // Sets the home folder and creates its sub-folders. Defaults to $HS_APP_HOME,
    // else ~/.local/share/homeschool.
    static void setHome(const std::string& path);
    static std::string home();
    static std::string documents(); // <home>/Documents
    static std::string caches(); // <home>/Library/Caches
    static std::string preferences(); // <home>/Library/Preferences
    static std::string tmp(); // <home>/tmp
    // The full path of a bundle resource by file name, or "" when it is not in the bundle.
    static std::string bundleResource(const std::string& name);
    static void addBundleFolder(const std::string& path);
    // Creates a fresh temporary home (tests) and returns it.
    static std::string makeTemporaryHome();

    // One program at a time on a home: it holds an exclusive lock (flock) on
    // <home>/kHomeLockName for as long as it runs (the system lets go of it when
    // the process ends, however it ends). False, with what to tell the person,
    // when another process holds it.
    static constexpr const char* kHomeLockName = "homeschool.lock";
    static bool claimHome(std::string& refusal);
};

} // namespace platform
