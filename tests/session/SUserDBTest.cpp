#include "SessionFixture.h"

#include "core/QLNEncrypt.h"
#include "core/SUserDB.h"

#include <filesystem>

using namespace hs;

namespace {

class SUserDBTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ASSERT_EQ(store.createDataBase(), 0);
    }

    // What another sign-in does: drop the name's rows, then save it again.
    void signIn(const std::string& name, const std::string& password)
    {
        store.deleteUserWithName(name);
        SUser user;
        user.name = name;
        user.desc = password;
        user.isSavePwd = "yes";
        ASSERT_TRUE(store.saveUser(user));
    }

    std::vector<std::string> names(const std::vector<SUser>& users)
    {
        std::vector<std::string> result;
        for (const auto& user : users)
            result.push_back(user.name);
        return result;
    }

    std::shared_ptr<SqliteDatabase> raw() { return SDBManager::defaultDBManager().dataBase(); }

    SUserDB store;
};

TEST_F(SUserDBTest, TheTableIsCreatedOnceInTheDocumentsDatabase)
{
    EXPECT_EQ(store.createDataBase(), 1);
    EXPECT_EQ(SUserDB().createDataBase(), 1);
    EXPECT_TRUE(std::filesystem::exists(platform::AppPaths::documents() + "/userInfo.sqlite"));
}

TEST_F(SUserDBTest, EachNameIsSavedOnceWithItsLatestSignInFirst)
{
    signIn("alice", "pw-a");
    signIn("bob", "pw-b");
    signIn("alice", "pw-a2");

    auto all = store.findWithUid("", 10000);
    ASSERT_EQ(names(all), (std::vector<std::string>{"alice", "bob"}));
    EXPECT_EQ(all[0].uid, "3");
    EXPECT_EQ(all[0].desc, "pw-a2");
    EXPECT_EQ(all[0].isSavePwd, "yes");
    EXPECT_EQ(all[1].uid, "2");

    EXPECT_EQ(names(store.findWithUid("", 1)), std::vector<std::string>{"alice"});
    EXPECT_EQ(names(store.findWithUid("2", 10)), std::vector<std::string>{"alice"});
}

TEST_F(SUserDBTest, PasswordsAreStoredEnciphered)
{
    signIn("carol", "Secret123");
    auto rows = raw()->executeQuery("SELECT description, reserve1 FROM SUser");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], SqliteValue(*QLNEncrypt::encodeDES("Secret123")));
    EXPECT_EQ(std::get<std::string>(rows[0][0]).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(rows[0][1], SqliteValue(std::monostate{})) << "no internet password given";
}

TEST_F(SUserDBTest, ARecordWithoutInternetPasswordReadsBackEmpty)
{
    SUser user;
    user.name = "dave";
    user.desc = "pw";
    ASSERT_TRUE(store.saveUser(user));
    auto found = store.findWithUid("", 10);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].desc, "pw");
    EXPECT_EQ(found[0].desc_net, "");
    EXPECT_EQ(found[0].isSavePwd, "");
}

TEST_F(SUserDBTest, NamesAndUidsNeverSteerTheStatements)
{
    const std::string tricky = "o'brien\"; DROP TABLE SUser; --";
    signIn(tricky, "pw");
    signIn("eve", "pw");
    EXPECT_EQ(names(store.findWithUid("", 10)), (std::vector<std::string>{"eve", tricky}));
    EXPECT_TRUE(store.findWithUid("99 OR 1=1", 10).empty());

    ASSERT_TRUE(store.deleteUserWithName(tricky));
    EXPECT_EQ(names(store.findWithUid("", 10)), std::vector<std::string>{"eve"});
    ASSERT_TRUE(store.deleteUserWithId("2 OR 1=1"));
    EXPECT_EQ(store.findWithUid("", 10).size(), 1u);
    ASSERT_TRUE(store.deleteUserWithId("2"));
    EXPECT_TRUE(store.findWithUid("", 10).empty());
}

TEST_F(SUserDBTest, APasswordThatCannotBeDecipheredReadsEmpty)
{
    // Seven bytes are no whole cipher block.
    ASSERT_TRUE(raw()->executeUpdate("INSERT INTO SUser (name, description, reserve1) VALUES (?, ?, ?)",
        {std::string("frank"), std::string("00112233445566"), std::string("")}));
    auto found = store.findWithUid("", 10);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "frank");
    EXPECT_EQ(found[0].desc, "");
    EXPECT_EQ(found[0].desc_net, "");
}

TEST_F(SUserDBTest, MergeUpdatesOnlyTheGivenColumns)
{
    signIn("gina", "old");
    SUser change;
    change.uid = "1";
    change.desc_net = "net-pw";
    ASSERT_TRUE(store.mergeWithUser(change));
    EXPECT_FALSE(store.mergeWithUser(SUser{}));

    auto found = store.findWithUid("", 10);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "gina");
    EXPECT_EQ(found[0].desc, "old");
    EXPECT_EQ(found[0].desc_net, "net-pw");
}

TEST_F(SUserDBTest, StoresNeverUseAConnectionThatWasClosed)
{
    signIn("hana", "pw");
    auto old = raw();

    SDBManager::defaultDBManager().close();
    EXPECT_FALSE(old->isOpen());
    EXPECT_TRUE(old->executeQuery("SELECT * FROM SUser").empty());

    signIn("ivan", "pw");
    EXPECT_EQ(names(store.findWithUid("", 10)), (std::vector<std::string>{"ivan", "hana"}));

    store.closeDataBase();
    EXPECT_EQ(names(SUserDB().findWithUid("", 1)), std::vector<std::string>{"ivan"});
}

TEST_F(SessionTest, ADatabaseThatCannotBeOpenedRefusesEveryStatement)
{
    std::filesystem::create_directories(platform::AppPaths::documents() + "/userInfo.sqlite");
    SUserDB store;
    EXPECT_EQ(store.createDataBase(), -1);
    SUser user;
    user.name = "nobody";
    EXPECT_FALSE(store.saveUser(user));
    EXPECT_TRUE(store.findWithUid("", 10).empty());
}

} // namespace
