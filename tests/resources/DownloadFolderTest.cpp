// Names from servers and the login name become one clean component each, and
// every path stays in the user's own download folder.
#include "DownloadTestSupport.h"

#include "clients/resources/DownloadFolder.h"
#include "platform/foundation/AppPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace hs;

TEST(DownloadFolderTest, ServerNamesBecomeOneSafeComponent)
{
    struct Case {
        std::string name;
        std::optional<std::string> component;
    };
    const Case cases[] = {
        {"班级公约.pdf", "班级公约.pdf"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"..", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {" . .", std::nullopt},
        {".profile", "profile"},
        {"a\\b", "a_b"},
        {std::string("a\0b.txt", 7), "a_b.txt"},
        {"line\nbreak", "line_break"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadFolder::safeComponent(c.name), c.component) << c.name;

    // A name too long for a file name keeps its end type and stays whole characters.
    auto cut = DownloadFolder::safeComponent(std::string(120, 'x') + std::string(100, 'y') + "文档文档文档.pdf");
    ASSERT_TRUE(cut);
    EXPECT_LE(cut->size(), 255u);
    EXPECT_EQ(cut->substr(cut->size() - 4), ".pdf");
}

TEST(DownloadFolderTest, EachLoginNameHasItsOwnFolderAndNoneRefuses)
{
    const std::string root = platform::AppPaths::documents() + "/download";
    setLoginName("");
    EXPECT_FALSE(DownloadFolder::userFolder());
    EXPECT_FALSE(DownloadFolder::targetPath("a.pdf"));

    setLoginName("parent01");
    EXPECT_EQ(DownloadFolder::targetPath("a.pdf"), root + "/parent01/a.pdf");
    setLoginName("parent02");
    EXPECT_EQ(DownloadFolder::targetPath("a.pdf"), root + "/parent02/a.pdf");
    // A name that is no clean component as it stands has no folder: cleaned, it
    // would be the root (".") or another name's folder ("../parent01", " .parent01").
    for (const char* name : {".", "..", "../parent01", " .parent01", ".parent01", "a/b", "tab\tname"}) {
        setLoginName(name);
        EXPECT_FALSE(DownloadFolder::userFolder()) << name;
        EXPECT_FALSE(DownloadFolder::targetPath("a.pdf")) << name;
    }
    setLoginName("parent01.v2");
    EXPECT_EQ(DownloadFolder::userFolder(), root + "/parent01.v2");

    // A link planted in the folder does not lead a name outside it.
    setLoginName("parent01");
    std::filesystem::create_directories(root + "/parent01");
    std::filesystem::create_directory_symlink("/tmp", root + "/parent01/out");
    EXPECT_FALSE(DownloadFolder::isInside(root + "/parent01/out/x", root + "/parent01"));
    EXPECT_TRUE(DownloadFolder::isInside(root + "/parent01/sub/x", root + "/parent01"));
    EXPECT_FALSE(DownloadFolder::isInside(root + "/parent01/../parent02/x", root + "/parent01"));
}
