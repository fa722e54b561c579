#include "platform/security/CredentialStore.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::AppPaths;
using platform::CredentialStore;
using platform::FileSystem;

namespace {

unsigned permissions(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0xFFFF;
}

class CredentialStoreTest : public ::testing::Test {
protected:
    void SetUp() override { AppPaths::setHome(AppPaths::makeTemporaryHome()); }
    CredentialStore& store = CredentialStore::standard();
};

TEST_F(CredentialStoreTest, ValuesSurviveAReloadEncipheredInOwnerOnlyFiles)
{
    const std::string secret = "pa55-word-kept-secret";
    ASSERT_TRUE(store.setValue("KEY_PWD_NOW", secret));
    ASSERT_TRUE(store.setValue("accessToken", "tok"));
    ASSERT_TRUE(store.removeValueForKey("accessToken"));

    store.reload();
    EXPECT_EQ(store.valueForKey("KEY_PWD_NOW"), secret);
    EXPECT_FALSE(store.hasKey("accessToken"));
    EXPECT_EQ(store.keys(), std::vector<std::string>{"KEY_PWD_NOW"});

    EXPECT_EQ(permissions(store.filePath()), 0600u);
    EXPECT_EQ(permissions(store.keyFilePath()), 0600u);
    auto bytes = FileSystem::readFile(store.filePath());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->find(secret), std::string::npos);
    EXPECT_EQ(bytes->find("KEY_PWD_NOW"), std::string::npos);
}

TEST_F(CredentialStoreTest, EachHomeHasItsOwnStore)
{
    ASSERT_TRUE(store.setValue("pwd", "first"));
    std::string firstHome = AppPaths::home();
    AppPaths::setHome(AppPaths::makeTemporaryHome());
    EXPECT_FALSE(store.hasKey("pwd"));
    AppPaths::setHome(firstHome);
    EXPECT_EQ(store.valueForKey("pwd"), "first");
}

TEST_F(CredentialStoreTest, AnUnreadableStoreStartsEmptyAndCanBeWrittenAgain)
{
    for (const char* damage : {"tampered", "lost key"}) {
        SCOPED_TRACE(damage);
        ASSERT_TRUE(store.setValue("pwd", "value"));
        if (std::string(damage) == "tampered") {
            auto bytes = *FileSystem::readFile(store.filePath());
            bytes[bytes.size() - 1] ^= 0x01;
            ASSERT_TRUE(FileSystem::writeAtomically(store.filePath(), bytes));
        } else {
            ASSERT_TRUE(FileSystem::remove(store.keyFilePath()));
        }
        store.reload();
        EXPECT_FALSE(store.hasKey("pwd"));
        ASSERT_TRUE(store.setValue("pwd", "again"));
        store.reload();
        EXPECT_EQ(store.valueForKey("pwd"), "again");
    }
}

TEST_F(CredentialStoreTest, ADamagedKeyFileCostsNoSecretWithoutALogLineAndAKeptCopy)
{
    ASSERT_TRUE(store.setValue("pwd", "secret"));
    const auto sealed = FileSystem::readFile(store.filePath());
    ASSERT_TRUE(FileSystem::writeAtomically(store.keyFilePath(), "short key"));
    std::string log;
    platform::Log::setCapture(&log);
    store.reload();
    EXPECT_FALSE(store.hasKey("pwd"));
    ASSERT_TRUE(store.setValue("pwd", "new"));
    platform::Log::setCapture(nullptr);

    // Both old files are kept as they were, and the log says where.
    EXPECT_EQ(FileSystem::readFile(store.keyFilePath() + ".unreadable"), "short key");
    EXPECT_EQ(FileSystem::readFile(store.filePath() + ".unreadable"), sealed);
    EXPECT_NE(log.find(store.keyFilePath() + ".unreadable"), std::string::npos) << log;
    EXPECT_NE(log.find(store.filePath() + ".unreadable"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos);
    store.reload();
    EXPECT_EQ(store.valueForKey("pwd"), "new");
}

TEST_F(CredentialStoreTest, AStoreThatCannotBeOpenedIsKeptAside)
{
    ASSERT_TRUE(store.setValue("pwd", "value"));
    auto bytes = *FileSystem::readFile(store.filePath());
    bytes[bytes.size() - 1] ^= 0x01;
    ASSERT_TRUE(FileSystem::writeAtomically(store.filePath(), bytes));
    store.reload();
    ASSERT_TRUE(store.setValue("other", "x"));
    EXPECT_EQ(FileSystem::readFile(store.filePath() + ".unreadable"), bytes);
}

} // namespace
