/*
 * Keeps saved sign-ins as rows of one SQLite table, with statements built from fixed column names
 * and bound values. saveUser() and mergeWithUser() share presentColumns(), which skips absent
 * fields and enciphers the passwords; findWithUid() undoes that through decipher(). Each call asks
 * SDBManager for the connection. The table must exist, from createDataBase() now or in an earlier
 * run, before rows can be stored or read.
 */
#include "core/SUserDB.h"

#include "core/QLNEncrypt.h"
#include "core/SDBManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextTrim.h"

#include <utility>

namespace hs {

using platform::Log;

namespace {

// "description" holds desc, "reserve1" desc_net and "reserve2" isSavePwd. AUTOINCREMENT keeps
// SQLite from reusing the uid of a deleted row, which lets findWithUid() take a higher uid for a
// later insert.
const char* const kCreateStatement = "CREATE TABLE SUser (uid INTEGER PRIMARY KEY AUTOINCREMENT  NOT NULL, "
                                     "name VARCHAR(50), description VARCHAR(100),"
                                     "reserve1 VARCHAR(100) ,reserve2 VARCHAR(200),reserve3 "
                                     "VARCHAR(500),reserve4 VARCHAR(500),reserve5 VARCHAR(1000))";

// An absent, an empty and an undecipherable column all give the empty text, so callers cannot tell
// them apart.
std::string decipher(const std::optional<std::string>& stored)
{
    if (!stored || stored->empty())
        return {};
    std::string plain = QLNEncrypt::decryptDES(*stored).value_or(std::string());
    return std::string(platform::TextTrim::trimmed(plain, " \t"));
}

// The columns of `user` that are present, with their stored values, in table order.
std::vector<std::pair<const char*, std::string>> presentColumns(const SUser& user)
{
    std::vector<std::pair<const char*, std::string>> columns;
    if (!user.name.empty())
        columns.emplace_back("name", user.name);
    if (!user.desc.empty()) {
        // When enciphering fails the column is left out, never stored in plain text; an update
        // then keeps the row's old password.
        if (auto cipher = QLNEncrypt::encodeDES(user.desc))
            columns.emplace_back("description", *cipher);
    }
    if (!user.desc_net.empty()) {
        if (auto cipher = QLNEncrypt::encodeDES(user.desc_net))
            columns.emplace_back("reserve1", *cipher);
    }
    if (!user.isSavePwd.empty())
        columns.emplace_back("reserve2", user.isSavePwd);
    return columns;
}

} // namespace

std::shared_ptr<SqliteDatabase> SUserDB::dataBase()
{
    return SDBManager::defaultDBManager().dataBase();
}

int SUserDB::createDataBase()
{
    auto db = dataBase();
    // The create statement has no IF NOT EXISTS and would fail on an existing table, so this check
    // has to come first.
    if (db->tableExists(kTableName)) {
        Log::line("数据库已经存在");
        return 1;
    }
    if (db->executeUpdate(kCreateStatement)) {
        Log::line("数据库创建成功");
        return 0;
    }
    Log::line("数据库创建失败");
    return -1;
}

bool SUserDB::saveUser(const SUser& user)
{
    // user.uid is not among the columns: SQLite assigns the new row's uid, and the caller's object
    // does not receive it.
    std::string names = " (";
    std::string marks = " ( ";
    SqliteArguments arguments;
    for (auto& [column, value] : presentColumns(user)) {
        names += column;
        names += ",";
        marks += "?,";
        arguments.emplace_back(std::move(value));
    }
    names += ")";
    marks += ")";
    // Removes the comma left before each closing bracket: name and isSavePwd give
    // "(name,reserve2)" and "( ?,?)". With no field present both lists are empty, which SQLite
    // rejects.
    for (std::string* list : {&names, &marks}) {
        if (auto at = list->find(",)"); at != std::string::npos)
            list->replace(at, 2, ")");
    }
    std::string sql = "INSERT INTO SUser " + names + " VALUES" + marks;
    bool ok = dataBase()->executeUpdate(sql, arguments);
    Log::line("插入一条数据");
    Log::line(sql);
    Log::line(ok ? "1" : "0");
    return ok;
}

// Names are not unique in the table, so this can remove several rows.
bool SUserDB::deleteUserWithName(const std::string& name)
{
    const std::string sql = "DELETE FROM SUser WHERE name = ?";
    bool ok = dataBase()->executeUpdate(sql, {name});
    Log::line("删除一条数据");
    Log::line(sql);
    return ok;
}

bool SUserDB::deleteUserWithId(const std::string& uid)
{
    const std::string sql = "DELETE FROM SUser WHERE uid = ?";
    bool ok = dataBase()->executeUpdate(sql, {uid});
    Log::line("删除一条数据");
    Log::line(sql);
    return ok;
}

bool SUserDB::mergeWithUser(const SUser& user)
{
    if (user.uid.empty())
        return false;
    // An empty field means "leave as it is", so a merge cannot erase a stored name or password.
    auto columns = presentColumns(user);
    if (columns.empty())
        return false;
    std::string sql = "UPDATE SUser SET ";
    SqliteArguments arguments;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            sql += ",";
        sql += columns[i].first;
        sql += " = ?";
        arguments.emplace_back(std::move(columns[i].second));
    }
    sql += " WHERE uid = ?";
    // Bound last, to match the final "?": name and desc give "SET name = ?,description = ? WHERE
    // uid = ?" with three arguments.
    arguments.emplace_back(user.uid);
    bool ok = dataBase()->executeUpdate(sql, arguments);
    Log::line("修改一条数据");
    Log::line(sql);
    return ok;
}

std::vector<SUser> SUserDB::findWithUid(const std::string& uid, long long limit)
{
    std::string sql = "SELECT uid,name,description,reserve1,reserve2 FROM SUser";
    SqliteArguments arguments;
    // The newest rows win when the limit cuts: with rows 1 to 5, uid "2" and limit 2 give 5 and 4,
    // not 3 and 4.
    if (!uid.empty()) {
        sql += " WHERE uid > ?";
        arguments.emplace_back(platform::textIntValue(uid));
    }
    sql += " ORDER BY uid DESC limit ?";
    arguments.emplace_back(limit);

    std::vector<SUser> users;
    SqliteStatement statement = dataBase()->prepare(sql);
    // A statement that cannot be prepared or bound gives the same empty list as a table without
    // rows.
    if (!statement || !statement.bind(arguments))
        return users;
    while (statement.step()) {
        SUser user;
        user.uid = statement.columnText(0);
        user.name = statement.columnText(1);
        user.desc = decipher(statement.columnOptionalText(2));
        user.desc_net = decipher(statement.columnOptionalText(3));
        user.isSavePwd = statement.columnText(4);
        Log::line("=========user.uid:" + user.uid + "========");
        Log::line("=========user.name:" + user.name + "=======");
        users.push_back(std::move(user));
    }
    return users;
}

void SUserDB::closeDataBase()
{
    // Through the manager, so the next store reopens the file instead of
    // meeting the closed connection.
    bool wasOpen = dataBase()->isOpen();
    // Closes the connection for every store, not this one alone. wasOpen is read beforehand
    // because dataBase() would open the file again.
    SDBManager::defaultDBManager().close();
    Log::line(std::string("closeDataBase:") + (wasOpen ? "0" : "1"));
}

} // namespace hs
