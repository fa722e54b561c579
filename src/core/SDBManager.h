#pragma once
// Opens the one local database (Documents/"userInfo.sqlite") and hands its
// connection to every store. Stores take the connection at each call through
// dataBase(), so after close() they reach the reopened file, never the closed one.
// A file that is no SQLite database, or a damaged one, is moved aside at open
// ("<file>.unreadable", logged) and a fresh one takes its place.
#include "core/SqliteDatabase.h"

#include <memory>
#include <mutex>
#include <string>

namespace hs {

class SDBManager {
public:
    static constexpr const char* kDataBaseName = "userInfo.sqlite";

    // The shared instance, opened on first use and again after close().
    static SDBManager& defaultDBManager();

    // -1 for an empty name; else 1 when the file existed, 0 when it did not, and connects.
    int initializeDBWithName(const std::string& name);
    void connect();
    // The open connection (a closed one refuses every statement).
    std::shared_ptr<SqliteDatabase> dataBase() const;
    const std::string& path() const { return path_; }
    // Closes the connection and forgets the instance's state: the next
    // defaultDBManager() opens the file again.
    void close();

    SDBManager(const SDBManager&) = delete;
    SDBManager& operator=(const SDBManager&) = delete;

private:
    SDBManager() = default;
    void init();
    // Moves a damaged file (and its journals) aside and opens a fresh one.
    void setDamagedFileAside();
    std::string path_;
    std::shared_ptr<SqliteDatabase> dataBase_;
    bool initialised_ = false;
    mutable std::recursive_mutex mutex_;
};

} // namespace hs
