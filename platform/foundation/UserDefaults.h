#pragma once
// The user-defaults store: typed values (text, integer, real, boolean, data,
// arrays, dictionaries) kept as the type they were set with and persisted as an
// XML property list at <home>/Library/Preferences/<domain>.plist, owner-only.
// A store file that cannot be read is moved aside (FileSystem::keepAside) and
// logged; the store then starts empty, so no write ever replaces it.
#include "platform/foundation/Json.h"

#include <mutex>
#include <string>

namespace platform {

class UserDefaults {
public:
    // The store of the current app home (AppPaths); reloaded when the home changes.
    static UserDefaults& standard();

    Json objectForKey(const std::string& key) const; // null when absent
    bool hasKey(const std::string& key) const;
    std::string stringForKey(const std::string& key) const; // texts, numbers as text; else ""
    long long integerForKey(const std::string& key) const; // platform integer reading; else 0
    double doubleForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;

    // Null removes the key; false (and nothing stored) for a value nested too deeply
    // to be read back (see kMaxJsonNesting), or for a key, its own or one inside
    // the value, holding a character a property list cannot hold (a control
    // character, broken UTF-8: PropertyList::canStore).
    bool setObject(const std::string& key, const Json& value);
    void setString(const std::string& key, const std::string& value) { setObject(key, value); }
    void setInteger(const std::string& key, long long value) { setObject(key, value); }
    void setBool(const std::string& key, bool value) { setObject(key, value); }
    void setDouble(const std::string& key, double value) { setObject(key, value); }
    void removeObjectForKey(const std::string& key);

    // Writes the store to disk atomically; true on success.
    bool synchronize();
    // Drops what is in memory and reads the file again (tests: "a relaunch").
    void reload();
    // Forgets everything, in memory and on disk.
    void resetAll();

    std::string filePath() const;
    Json snapshot() const;

private:
    UserDefaults();
    mutable std::recursive_mutex mutex_;
    mutable Json values_ = Json::object();
    mutable std::string loadedFrom_;
    mutable bool blocked_ = false; // an unreadable file could not be moved aside
    void ensureLoaded() const;
    bool write() const;
};

} // namespace platform
