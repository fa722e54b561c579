/*
 * Runs the SQLite wrapper against a database file in a temporary home. The fixture opens the file
 * and creates the two-column table t; the tests then bind values, run bad statements, close and
 * reopen the connection, and let a transaction fail. A statement taken from prepare is stepped by
 * hand, while executeUpdate and executeQuery run one in a single call.
 */
#include "core/SqliteDatabase.h"
#include "platform/foundation/AppPaths.h"

#include <gtest/gtest.h>

using namespace hs;

namespace {

class SqliteDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.open(platform::AppPaths::makeTemporaryHome() + "/test.sqlite"));
        ASSERT_TRUE(db.executeUpdate("CREATE TABLE t (a, b)"));
    }
    SqliteDatabase db;
};

TEST_F(SqliteDatabaseTest, ValuesOfEveryKindComeBackAsBound)
{
    // Pasted into the SQL, this text would end its literal at the first quote; it comes back
    // intact only when bound as a parameter.
    const std::string awkward = "it's \"quoted\"; DROP TABLE t; --";
    const std::vector<std::uint8_t> blob = {0, 1, 0xFF};
    const SqliteArguments values = {std::monostate{}, 42LL, 2.5, awkward, blob};
    for (const auto& value : values)
        ASSERT_TRUE(db.executeUpdate("INSERT INTO t (a, b) VALUES (?, ?)", {value, std::string("x")}));

    // The comparison below goes index by index, so it needs insertion order, which SQLite does not
    // promise without ORDER BY.
    auto rows = db.executeQuery("SELECT a FROM t WHERE b = ? ORDER BY rowid", {std::string("x")});
    ASSERT_EQ(rows.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(rows[i].front(), values[i]) << i;
    EXPECT_EQ(db.lastInsertRowId(), 5);
}

TEST_F(SqliteDatabaseTest, StatementsWithTheWrongArgumentsOrTextFail)
{
    EXPECT_FALSE(db.executeUpdate("INSERT INTO t (a, b) VALUES (?, ?)", {1LL}));
    EXPECT_FALSE(db.executeUpdate("INSERT INTO t (a, b) VALUES (?, ?)", {1LL, 2LL, 3LL}));
    EXPECT_FALSE(db.executeUpdate("INSERT INTO nowhere VALUES (1)"));
    EXPECT_TRUE(db.executeQuery("SELECT * FROM nowhere").empty());
    // An aggregate gives one row even for an empty table.
    EXPECT_TRUE(db.executeQuery("SELECT count(*) FROM t").size() == 1);
    EXPECT_FALSE(db.lastErrorMessage().empty());
}

TEST_F(SqliteDatabaseTest, AClosedConnectionRefusesWorkAndLiveStatementsStaySafe)
{
    ASSERT_TRUE(db.executeUpdate("INSERT INTO t VALUES (1, 2)"));
    SqliteStatement pending = db.prepare("SELECT a FROM t");
    ASSERT_TRUE(pending.valid());

    EXPECT_TRUE(db.close());
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(db.prepare("SELECT 1").valid());
    EXPECT_FALSE(db.executeUpdate("INSERT INTO t VALUES (3, 4)"));
    EXPECT_TRUE(db.executeQuery("SELECT a FROM t").empty());
    EXPECT_EQ(db.lastInsertRowId(), 0);

    // The statement prepared before the close still finishes on its own handle.
    ASSERT_TRUE(pending.step());
    EXPECT_EQ(pending.columnInt(0), 1);
    EXPECT_FALSE(pending.step());
    EXPECT_FALSE(pending.failed());

    // Opening without a path returns to the same file: the row inserted before the close is there,
    // the refused one is not.
    EXPECT_TRUE(db.open());
    EXPECT_EQ(db.executeQuery("SELECT a FROM t").size(), 1u);
}

TEST_F(SqliteDatabaseTest, TransactionsRollBackWhenTheBodyFails)
{
    EXPECT_FALSE(db.inTransaction([&] {
        db.executeUpdate("INSERT INTO t VALUES (1, 1)");
        return false;
    }));
    EXPECT_TRUE(db.inTransaction([&] { return db.executeUpdate("INSERT INTO t VALUES (2, 2)"); }));
    auto rows = db.executeQuery("SELECT a FROM t");
    ASSERT_EQ(rows.size(), 1u);
    // The first body's insert is undone because the body returned false.
    EXPECT_EQ(rows[0][0], SqliteValue(2LL));
}

} // namespace
