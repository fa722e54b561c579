/*
 * Runs SQL over one SQLite connection, kept in a shared Handle. close() drops only the database's
 * own reference; prepared statements carry their own, so SQLite is told to close when the last of
 * them goes. Two locks divide the work: mutex_ guards path_ and handle_ for short moments, while
 * exclusive_ is held through a whole executed statement or transaction. Where both are needed,
 * exclusive_ is taken first.
 */
#include "core/SqliteDatabase.h"

#include "platform/foundation/OpenHandles.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hs {

struct SqliteDatabase::Handle {
    sqlite3* db = nullptr;
    // Lives in the Handle because SQLite gets a raw Handle pointer as the callback's context, so
    // both must last as long as the connection.
    std::function<void(const std::string&)> trace;
    // Counted open from its open to its close (a test program's end names it).
    std::shared_ptr<void> counted;
    ~Handle()
    {
        // The token's callback reads the raw db pointer, so the token goes before the connection
        // is closed.
        counted.reset();
        // close_v2 waits for statements still alive; they hold this handle anyway.
        if (db)
            sqlite3_close_v2(db);
    }
};

SqliteDatabase::SqliteDatabase() = default;

SqliteDatabase::SqliteDatabase(std::string path) : path_(std::move(path)) { }

namespace {

// The database holds enciphered passwords: the file is made owner-only before SQLite
// opens it (SQLite would create it 0644 less the umask, and gives its journal files
// the database file's mode).
void restrictToOwner(const std::string& path)
{
    // To SQLite an empty name is a temporary database and ":memory:" one in memory; creating a
    // file here would leave a stray one of that name. Names that begin with "file:" are left alone
    // too.
    if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0)
        return;
    // The mode given here applies only to a file this call creates; one that already exists gets
    // it from fchmod.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // No failure is reported from here: open() goes on, and the result of sqlite3_open_v2 alone
    // decides.
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    ::close(fd);
}

} // namespace

SqliteDatabase::~SqliteDatabase()
{
    close();
}

// Opening the path that is already open changes nothing. Otherwise the old connection is dropped
// first, and stays dropped if the new one fails; path_ then already names the new file, so a later
// open() tries it again.
bool SqliteDatabase::open(const std::string& path)
{
    {
        std::lock_guard lock(mutex_);
        if (handle_ && path == path_)
            return true;
    }
    // close() locks mutex_ itself, and that mutex is not recursive, so the lock above has to end
    // first.
    close();
    std::lock_guard lock(mutex_);
    path_ = path;
    auto handle = std::make_shared<Handle>();
    restrictToOwner(path_);
    // FULLMUTEX makes SQLite serialise calls on this connection, which several threads may share.
    int rc = sqlite3_open_v2(path_.c_str(), &handle->db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // SQLite leaves the pointer null only when it could not allocate the connection. After other
    // errors it is set and must still be closed, which ~Handle does on the early return below.
    if (!handle->db)
        return false;
    handle->counted = platform::OpenHandles::token("an SQLite connection: " + path_,
        [db = handle->db] { return sqlite3_get_autocommit(db) ? std::string() : "inside a transaction"; });
    if (rc != SQLITE_OK)
        return false;
    // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(handle->db, 2000);
    handle_ = std::move(handle);
    return true;
}

bool SqliteDatabase::open()
{
    std::string path;
    {
        std::lock_guard lock(mutex_);
        if (handle_)
            return true;
        // Copied out under the lock, since open(path) takes the same mutex again.
        path = path_;
    }
    if (path.empty())
        return false;
    return open(path);
}

bool SqliteDatabase::close()
{
    // Declared outside the locked block so that the last reference, and with it the closing of the
    // connection, is released after mutex_ is free.
    std::shared_ptr<Handle> handle;
    {
        std::lock_guard lock(mutex_);
        handle = std::move(handle_);
    }
    return handle != nullptr;
}

bool SqliteDatabase::isOpen() const
{
    std::lock_guard lock(mutex_);
    return handle_ != nullptr;
}

// The returned reference keeps the connection alive through the caller's work, even if another
// thread calls close() meanwhile.
std::shared_ptr<SqliteDatabase::Handle> SqliteDatabase::openHandle() const
{
    std::lock_guard lock(mutex_);
    return handle_;
}

bool SqliteDatabase::isDamaged()
{
    std::lock_guard exclusive(exclusive_);
    const std::shared_ptr<Handle> handle = openHandle();
    if (!handle)
        return false;
    sqlite3_stmt* stmt = nullptr;
    // The argument 1 ends the check at the first problem; a sound file gives the single row "ok".
    int rc = sqlite3_prepare_v2(handle->db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    bool damaged = false;
    if (rc == SQLITE_OK && stmt) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            damaged = !text || std::string(reinterpret_cast<const char*>(text)) != "ok";
            rc = SQLITE_OK;
        }
    }
    if (stmt)
        sqlite3_finalize(stmt);
    // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff is 11, SQLITE_CORRUPT. Busy or I/O errors match neither code below and so do
    // not count as damage.
    const int primary = rc & 0xff;
    return damaged || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

SqliteStatement SqliteDatabase::prepare(const std::string& sql)
{
    const std::shared_ptr<Handle> handle = openHandle();
    if (!handle)
        return {};
    sqlite3_stmt* stmt = nullptr;
    // Compiles only the first statement of the text, as the tail pointer is null; texts with
    // several go through executeStatements().
    if (sqlite3_prepare_v2(handle->db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr)
        != SQLITE_OK) {
        if (stmt)
            sqlite3_finalize(stmt);
        return {};
    }
    if (!stmt) // an empty or comment-only text
        return {};
    // The statement takes over stmt and shares the handle, so it can still be stepped after
    // close().
    return SqliteStatement(stmt, handle);
}

bool SqliteDatabase::executeUpdate(const std::string& sql, const SqliteArguments& arguments)
{
    std::lock_guard exclusive(exclusive_);
    SqliteStatement statement = prepare(sql);
    if (!statement || !statement.bind(arguments))
        return false;
    return statement.execute();
}

std::vector<SqliteDatabase::Row> SqliteDatabase::executeQuery(
    const std::string& sql, const SqliteArguments& arguments)
{
    std::lock_guard exclusive(exclusive_);
    std::vector<Row> rows;
    SqliteStatement statement = prepare(sql);
    if (!statement || !statement.bind(arguments))
        return rows;
    while (statement.step()) {
        Row row;
        int columns = statement.columnCount();
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.push_back(statement.columnValue(c));
        rows.push_back(std::move(row));
    }
    // An error midway discards the rows already read, so a partial result is never returned.
    // Callers can't tell a failure from a query without matches by the rows alone.
    if (statement.failed())
        rows.clear();
    return rows;
}

bool SqliteDatabase::executeStatements(const std::string& sql)
{
    std::lock_guard exclusive(exclusive_);
    const std::shared_ptr<Handle> handle = openHandle();
    if (!handle)
        return false;
    return sqlite3_exec(handle->db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The trace belongs to the current connection: on a closed database it is dropped, and a reopened
// one starts without any. An empty function switches tracing off.
void SqliteDatabase::setStatementTrace(std::function<void(const std::string& sql)> trace)
{
    std::lock_guard exclusive(exclusive_);
    const std::shared_ptr<Handle> handle = openHandle();
    if (!handle)
        return;
    handle->trace = std::move(trace);
    if (!handle->trace) {
        sqlite3_trace_v2(handle->db, 0, nullptr, nullptr);
        return;
    }
    auto started = [](unsigned, void* context, void* statement, void*) -> int {
        // The expanded text is allocated by SQLite and must be released with sqlite3_free. It is
        // null when memory or the length limit runs out, and that statement is then not reported.
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql) {
            static_cast<Handle*>(context)->trace(sql);
            sqlite3_free(sql);
        }
        return 0;
    };
    sqlite3_trace_v2(handle->db, SQLITE_TRACE_STMT, started, handle.get());
}

long long SqliteDatabase::lastInsertRowId() const
{
    std::lock_guard lock(mutex_);
    return handle_ ? sqlite3_last_insert_rowid(handle_->db) : 0;
}

int SqliteDatabase::changes() const
{
    std::lock_guard lock(mutex_);
    return handle_ ? sqlite3_changes(handle_->db) : 0;
}

std::string SqliteDatabase::lastErrorMessage() const
{
    std::lock_guard lock(mutex_);
    if (!handle_)
        return "database is closed";
    const char* message = sqlite3_errmsg(handle_->db);
    return message ? message : "";
}

bool SqliteDatabase::inTransaction(const std::function<bool()>& body)
{
    // The mutex is recursive because executeStatements(), and whatever the body runs through this
    // object on the same thread, lock it again.
    std::lock_guard exclusive(exclusive_);
    // SQLite refuses a BEGIN inside a transaction, so a nested call returns false without running
    // its body and leaves the outer transaction open.
    if (!executeStatements("BEGIN"))
        return false;
    if (body() && executeStatements("COMMIT"))
        return true;
    // Also reached when COMMIT fails, for instance on a busy file, which can leave the transaction
    // open.
    executeStatements("ROLLBACK");
    return false;
}

} // namespace hs

namespace hs {

bool SqliteDatabase::tableExists(const std::string& name)
{
    // The name is compared with its case, as it was written when the table was created. Views and
    // indexes are ruled out by the type.
    auto rows = executeQuery("select count(*) from sqlite_master where type ='table' and name = ?", {name});
    if (rows.empty() || rows.front().empty())
        return false;
    // count(*) gives one integer row even for no match, so an empty result means that the query
    // failed, and the answer is then false.
    const auto* count = std::get_if<long long>(&rows.front().front());
    return count && *count != 0;
}

} // namespace hs
