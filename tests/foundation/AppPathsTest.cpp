#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Deployment.h"
#include "platform/foundation/FileSystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>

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

namespace {
// What readFirst gives for `path`, read on a thread of its own. A read that
// waits in open() on a pipe is let go (a writer opens the pipe and closes it)
// once the backstop has passed, and counts as no answer.
std::optional<std::optional<std::string>> readFirstOrLetGo(const std::string& path)
{
    auto read = std::async(std::launch::async, [path] { return platform::FileSystem::readFirst(path, 100); });
    if (read.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
        return read.get();
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
    read.wait();
    return std::nullopt;
}
} // namespace

// A name may stand for a pipe, a device or a folder: only a regular file is
// read, and nothing else is waited on (a pipe with no writer would hold the
// reading thread in open() for good).
TEST(FileSystemReads, OnlyARegularFileIsReadAndNothingElseIsWaitedOn)
{
    const std::string folder = AppPaths::makeTemporaryHome();
    const std::string file = folder + "/note.txt", pipe = folder + "/pipe.txt";
    ASSERT_TRUE(platform::FileSystem::writeAtomically(file, "abc"));
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::optional<std::string> read;
    } cases[] = {{file, "abc"}, {pipe, std::nullopt}, {"/dev/null", std::nullopt}, {"/dev/zero", std::nullopt},
        {folder, std::nullopt}, {folder + "/missing.txt", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto answer = readFirstOrLetGo(c.path);
        ASSERT_TRUE(answer) << "the read waited in open()";
        EXPECT_EQ(*answer, c.read);
    }
    // Opened to be written, a pipe with no reader is refused at once too.
    EXPECT_EQ(platform::FileSystem::openRegularFile(pipe, O_WRONLY | O_TRUNC), -1);
    const int fd = platform::FileSystem::openRegularFile(file, O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "a file opened to be read blocks as usual";
    ::close(fd);
}
