#include "SessionFixture.h"

#include "core/LoginerUtil.h"
#include "platform/foundation/FileSystem.h"

#include <sys/stat.h>

using namespace hs;

namespace {

unsigned modeOf(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0xFFFF;
}

// The process umask for the test's duration.
class Umask {
public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) { }
    ~Umask() { ::umask(previous_); }

private:
    mode_t previous_;
};

class FileModesTest : public SessionTest { };

TEST_F(FileModesTest, TheHomesFoldersAndStoreFilesAreOwnerOnlyUnderUmask000)
{
    Umask anyMode(0);
    const std::string home = platform::AppPaths::makeTemporaryHome() + "/fresh/home";
    platform::AppPaths::setHome(home);
    platform::UserDefaults::standard().setString("k", "v");
    ASSERT_TRUE(platform::CredentialStore::standard().setValue("pwd", "p"));
    ASSERT_TRUE(LoginerUtil::setChildrensClasses(platform::Json::object()));
    SDBManager::defaultDBManager().close();
    ASSERT_TRUE(SDBManager::defaultDBManager().dataBase()->isOpen());
    ASSERT_TRUE(platform::FileSystem::makeDirectories(platform::AppPaths::tmp() + "/Incomplete/deeper/"));

    for (const std::string& folder : {home, home + "/Documents", home + "/Library", home + "/Library/Caches",
             home + "/Library/Preferences", home + "/tmp", home + "/tmp/Incomplete/deeper"})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    for (const std::string& file :
        {platform::UserDefaults::standard().filePath(), platform::CredentialStore::standard().filePath(),
            platform::CredentialStore::standard().keyFilePath(), LoginerUtil::pathOfChildrenClasses(),
            home + "/Documents/userInfo.sqlite"})
        EXPECT_EQ(modeOf(file), 0600u) << file;
}

} // namespace
