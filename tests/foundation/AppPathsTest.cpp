#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Deployment.h"
#include "platform/foundation/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::AppPaths;

TEST(AppPaths, HomeHoldsTheStandardFolders)
{
    std::string home = AppPaths::home();
    for (const std::string& folder :
        {AppPaths::documents(), AppPaths::caches(), AppPaths::preferences(), AppPaths::tmp()}) {
        EXPECT_EQ(folder.rfind(home + "/", 0), 0u) << folder;
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    }
}

TEST(AppPaths, BundleResourcesAreFoundByNameInAddedFolders)
{
    std::string bundle = AppPaths::makeTemporaryHome() + "/bundle";
    ASSERT_TRUE(platform::FileSystem::writeAtomically(bundle + "/images/emoji/face_1.png", "png"));
    ASSERT_TRUE(platform::FileSystem::writeAtomically(bundle + "/EmojList.plist", "<plist/>"));
    AppPaths::addBundleFolder(bundle);
    EXPECT_EQ(AppPaths::bundleResource("EmojList.plist"), bundle + "/EmojList.plist");
    EXPECT_EQ(AppPaths::bundleResource("face_1.png"), bundle + "/images/emoji/face_1.png");
    EXPECT_EQ(AppPaths::bundleResource("missing.png"), "");
    EXPECT_EQ(AppPaths::bundleResource("../bundle/EmojList.plist"), "");
}

TEST(Deployment, ValuesComeFromTheConfiguration)
{
    EXPECT_FALSE(platform::Deployment::value("TERMINAL_HOST").empty());
    EXPECT_EQ(platform::Deployment::value("NO_SUCH_NAME"), "");
    EXPECT_EQ(platform::Deployment::compiledValues().count("TERMINAL_HOST"), 1u);
}

// A read under a cap gives a file of the cap whole and nothing of a larger one.
TEST(FileSystemReads, AFileIsReadWithinItsCapOrNotAtAll)
{
    const std::string path = AppPaths::tmp() + "/within-cap.bin";
    const struct {
        std::size_t bytes;
        bool whole;
    } cases[] = {{0, true}, {9, true}, {10, true}, {11, false}, {100000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        ASSERT_TRUE(platform::FileSystem::writeAtomically(path, std::string(c.bytes, 'x')));
        const auto read = platform::FileSystem::readWithin(path, 10);
        EXPECT_EQ(read.has_value(), c.whole);
        if (read) {
            EXPECT_EQ(read->size(), c.bytes);
        }
    }
    platform::FileSystem::remove(path);
    EXPECT_FALSE(platform::FileSystem::readWithin(path, 10)) << "a file that is gone";
}
