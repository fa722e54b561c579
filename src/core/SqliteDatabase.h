#pragma once
// The thin SQLite layer every local store uses: a connection, prepared statements
// and argument arrays. A closed connection refuses every statement instead of
// touching freed memory, so a store that kept it fails cleanly.
#include "core/SqliteStatement.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace hs {

class SqliteDatabase {
public:
    // One result row: the values of its columns in order.
    using Row = std::vector<SqliteValue>;

    SqliteDatabase();
    explicit SqliteDatabase(std::string path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    const std::string& path() const { return path_; }
    // Opens (creating the file when missing); true when open.
    bool open();
    bool open(const std::string& path);
    // Finalises nothing behind a statement's back: statements still alive keep the
    // underlying handle until they are destroyed; new ones are refused.
    bool close();
    bool isOpen() const;
    // Whether SQLite finds the open file damaged: no database at all, or one
    // whose pages do not hold together (a quick check of the whole file). A file
    // that is only busy or unreadable for the moment is not damaged.
    bool isDamaged();

    // Prepares a statement; an invalid one when the connection is closed or the text is wrong.
    SqliteStatement prepare(const std::string& sql);
    // Prepares, binds and runs a statement without rows; true when it completed.
    bool executeUpdate(const std::string& sql, const SqliteArguments& arguments = {});
    // Prepares, binds and runs a query; every row (empty on failure).
    std::vector<Row> executeQuery(const std::string& sql, const SqliteArguments& arguments = {});
    // Whether the database holds a table of this name.
    bool tableExists(const std::string& name);
    // Prepares, binds and runs a statement that may have several parts separated by ";" (no arguments).
    bool executeStatements(const std::string& sql);

    // Calls `trace` with every statement the connection starts, its bound values
    // written in (tests read the plans of what the stores run); nothing stops it.
    void setStatementTrace(std::function<void(const std::string& sql)> trace);

    long long lastInsertRowId() const;
    int changes() const;
    std::string lastErrorMessage() const;

    // Runs `body` inside BEGIN/COMMIT; rolls back when it returns false. Statements
    // of other threads on this connection wait until the transaction ends, so
    // none of them lands inside it.
    bool inTransaction(const std::function<bool()>& body);

private:
    struct Handle;
    // The handle of the open connection (nothing when closed), kept alive by the caller.
    std::shared_ptr<Handle> openHandle() const;
    std::string path_;
    std::shared_ptr<Handle> handle_;
    mutable std::mutex mutex_;
    // Held by each whole statement run here and across a transaction.
    std::recursive_mutex exclusive_;
};

} // namespace hs
