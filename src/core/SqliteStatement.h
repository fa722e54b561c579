#pragma once
// One prepared statement of a SqliteDatabase. Values are always bound, never
// written into the statement text.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hs {

// A bindable value: NULL, integer, real, text or blob.
using SqliteValue = std::variant<std::monostate, long long, double, std::string, std::vector<std::uint8_t>>;
using SqliteArguments = std::vector<SqliteValue>;

class SqliteStatement {
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // False when preparing failed (closed connection, syntax error).
    bool valid() const { return stmt_ != nullptr; }
    explicit operator bool() const { return valid(); }

    // Binds the values to the parameters 1..n in order; false when one fails.
    bool bind(const SqliteArguments& arguments);
    bool bind(int index, const SqliteValue& value);

    // Advances to the next row; false at the end or on an error (see done()/failed()).
    bool step();
    // Runs a statement that yields no rows; true when it completed.
    bool execute();
    bool failed() const { return failed_; }
    void reset();

    int columnCount() const;
    std::string columnName(int column) const;
    bool columnIsNull(int column) const;
    long long columnInt(int column) const;
    double columnDouble(int column) const;
    // Text of the column; "" for NULL.
    std::string columnText(int column) const;
    // Text of the column, or nothing for NULL.
    std::optional<std::string> columnOptionalText(int column) const;
    std::vector<std::uint8_t> columnBlob(int column) const;
    SqliteValue columnValue(int column) const;

private:
    friend class SqliteDatabase;
    SqliteStatement(sqlite3_stmt* stmt, std::shared_ptr<void> keepAlive)
        : stmt_(stmt), keepAlive_(std::move(keepAlive))
    {
    }
    sqlite3_stmt* stmt_ = nullptr;
    std::shared_ptr<void> keepAlive_; // the connection outlives its statements
    bool failed_ = false;
};

} // namespace hs
