#pragma once
// The saved sign-ins of this device (table "SUser" of the local database).
// Passwords are stored enciphered; every value is bound.
#include "core/SUser.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class SqliteDatabase;

class SUserDB {
public:
    static constexpr const char* kTableName = "SUser";

    // 1 when the table existed, 0 when it was created, -1 when creating it failed.
    int createDataBase();
    // Inserts one row with the fields of `user` that are present.
    bool saveUser(const SUser& user);
    bool deleteUserWithName(const std::string& name);
    bool deleteUserWithId(const std::string& uid);
    // Updates the present fields of the row with user.uid; nothing when uid is empty.
    bool mergeWithUser(const SUser& user);
    // Saved sign-ins newest first; with a uid only those above it. At most `limit` rows.
    std::vector<SUser> findWithUid(const std::string& uid, long long limit);
    void closeDataBase();

private:
    // The live connection, taken afresh at each call.
    static std::shared_ptr<SqliteDatabase> dataBase();
};

} // namespace hs
