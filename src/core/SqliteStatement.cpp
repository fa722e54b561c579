/*
 * Owns one sqlite3_stmt and turns its results into C++ values. The usual course is bind, step
 * until false, then failed() to tell the end of the rows from an error; reset() readies the
 * statement for another round. A default-made, moved-from or unprepared statement holds a null
 * stmt_, and each method checks for that, so calls on it fail or give empty values.
 */
#include "core/SqliteStatement.h"

#include <sqlite3.h>

#include <type_traits>
#include <utility>

namespace hs {

SqliteStatement::~SqliteStatement()
{
    // Runs before the members are destroyed, so keepAlive_ still holds the connection while the
    // statement is finalised.
    if (stmt_)
        sqlite3_finalize(stmt_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)),
      keepAlive_(std::move(other.keepAlive_)),
      failed_(other.failed_)
{
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        // The old statement must go before keepAlive_ is replaced, since that may release the last
        // reference to its connection.
        if (stmt_)
            sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        keepAlive_ = std::move(other.keepAlive_);
        failed_ = other.failed_;
    }
    return *this;
}

bool SqliteStatement::bind(int index, const SqliteValue& value)
{
    if (!stmt_)
        return false;
    // SQLITE_TRANSIENT makes SQLite copy texts and blobs, so the value may be destroyed once this
    // returns. Sizes are passed along, so a zero byte inside a text does not cut it short.
    int rc = std::visit(
        [&](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return sqlite3_bind_null(stmt_, index);
            else if constexpr (std::is_same_v<T, long long>)
                return sqlite3_bind_int64(stmt_, index, v);
            else if constexpr (std::is_same_v<T, double>)
                return sqlite3_bind_double(stmt_, index, v);
            else if constexpr (std::is_same_v<T, std::string>)
                return sqlite3_bind_text64(stmt_, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            else
                return sqlite3_bind_blob64(stmt_, index, v.data(), v.size(), SQLITE_TRANSIENT);
        },
        value);
    return rc == SQLITE_OK;
}

bool SqliteStatement::bind(const SqliteArguments& arguments)
{
    // The count must match exactly: SQLite would read a parameter left unbound as NULL instead of
    // reporting it.
    if (!stmt_ || static_cast<int>(arguments.size()) != sqlite3_bind_parameter_count(stmt_))
        return false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // SQLite numbers parameters from 1, so arguments[0] goes to parameter 1. Values bound
        // before a failure stay bound.
        if (!bind(static_cast<int>(i) + 1, arguments[i]))
            return false;
    }
    return true;
}

bool SqliteStatement::step()
{
    if (!stmt_) {
        failed_ = true;
        return false;
    }
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    // SQLITE_DONE is the normal end; whatever else arrives here, such as busy or a broken
    // constraint, counts as a failure.
    failed_ = rc != SQLITE_DONE;
    return false;
}

bool SqliteStatement::execute()
{
    // Rows, if there are any, are stepped over and dropped; the last step leaves failed_ set or
    // clear.
    while (step()) { }
    return !failed_;
}

void SqliteStatement::reset()
{
    if (stmt_) {
        sqlite3_reset(stmt_);
        // sqlite3_reset keeps the old bindings; clearing them makes each parameter NULL, so values
        // must be bound again before the next run.
        sqlite3_clear_bindings(stmt_);
    }
    failed_ = false;
}

int SqliteStatement::columnCount() const
{
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

std::string SqliteStatement::columnName(int column) const
{
    const char* name = stmt_ ? sqlite3_column_name(stmt_, column) : nullptr;
    return name ? name : "";
}

bool SqliteStatement::columnIsNull(int column) const
{
    return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

long long SqliteStatement::columnInt(int column) const
{
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}

double SqliteStatement::columnDouble(int column) const
{
    return stmt_ ? sqlite3_column_double(stmt_, column) : 0;
}

std::string SqliteStatement::columnText(int column) const
{
    return columnOptionalText(column).value_or(std::string());
}

std::optional<std::string> SqliteStatement::columnOptionalText(int column) const
{
    // True without a statement too, so the calls below have a valid stmt_.
    if (columnIsNull(column))
        return std::nullopt;
    // The text is fetched before its size, because fetching may convert the value and the size
    // must be that of the converted text: the integer 42 becomes "42", size 2.
    const auto* text = sqlite3_column_text(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

std::vector<std::uint8_t> SqliteStatement::columnBlob(int column) const
{
    if (columnIsNull(column))
        return {};
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    int size = sqlite3_column_bytes(stmt_, column);
    // SQLite returns a null pointer for a blob of length zero, which thus reads the same as NULL:
    // an empty vector.
    return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>();
}

SqliteValue SqliteStatement::columnValue(int column) const
{
    if (!stmt_)
        return std::monostate{};
    // Goes by the type stored in this row, not the column's declared one, so one column can give
    // different alternatives from row to row.
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return columnInt(column);
    case SQLITE_FLOAT:
        return columnDouble(column);
    case SQLITE_TEXT:
        return columnText(column);
    case SQLITE_BLOB:
        return columnBlob(column);
    default:
        return std::monostate{};
    }
}

} // namespace hs
