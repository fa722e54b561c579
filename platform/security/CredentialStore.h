#pragma once
// The platform's credential store: passwords and tokens at rest. Values live in
// <home>/Library/credentials.store, enciphered with AES-256-GCM under a random key
// kept in <home>/Library/credentials.key; both files are owner-only. Every change
// is written at once. A key or store file that cannot be used is moved aside
// (FileSystem::keepAside) and logged before a fresh one is made; when it cannot be
// moved, nothing is written.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class CredentialStore {
public:
    // The store of the current app home; reloaded when the home changes.
    static CredentialStore& standard();

    std::optional<std::string> valueForKey(const std::string& key) const;
    bool hasKey(const std::string& key) const;
    // Stores and writes the store; false when it could not be written.
    bool setValue(const std::string& key, const std::string& value);
    bool removeValueForKey(const std::string& key);
    std::vector<std::string> keys() const;

    // Drops what is in memory and reads the files again (tests: "a relaunch").
    void reload();
    // Forgets every value, in memory and on disk (the key stays).
    void resetAll();

    std::string filePath() const;
    std::string keyFilePath() const;

    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

private:
    CredentialStore() = default;
    void ensureLoaded() const;
    bool save() const;
    bool setAside(const std::string& path, const std::string& what) const;
    mutable std::recursive_mutex mutex_;
    mutable std::string loadedHome_;
    mutable bool loaded_ = false;
    mutable std::vector<unsigned char> key_;
    mutable std::map<std::string, std::string> values_;
};

} // namespace platform
