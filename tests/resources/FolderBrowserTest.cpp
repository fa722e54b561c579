// The downloaded-files browser on the user's download folder: what it lists,
// folders opened in place, files previewed, deletes confirmed, and browsing
// kept inside the folder it was opened on.
#include "DownloadTestSupport.h"

#include "resources/FolderViewController.h"
#include "clients/resources/DownloadFolder.h"
#include "support/ScreenTest.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DocumentPreviewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <filesystem>

using namespace hs;

namespace {

// Puts a small tree on disk before any screen opens: a document, a hidden Finder file that must
// not be listed, and a subfolder with one text file. Tests that need more entries write them
// before open(), or have the screen read the folder again.
class FolderBrowserTest : public ScreenTest {
protected:
    FolderBrowserTest()
    {
        setLoginName("parent01");
        folder = *DownloadFolder::userFolder();
        writeWholeFile(folder + "/班级公约.pdf", "%PDF-1.4");
        writeWholeFile(folder + "/.DS_Store", "finder");
        writeWholeFile(folder + "/单元/第一课.txt", "一二三");
    }

    // With `flag` true the list also has the rows "/" and "/..", and deleting by swipe is off. The
    // screen is kept in the fixture so that rowOf() can look into its paths.
    UiDriver open(const std::string& path, bool flag)
    {
        screen = std::make_shared<FolderViewController>(path, flag);
        UiDriver ui = show(screen);
        ui.finishAnimations();
        return ui;
    }
    // The order in which a directory is read is not fixed, so lists of more than one name are
    // compared sorted. The order is by UTF-8 bytes, which puts "单元" before "班级公约.pdf".
    std::vector<std::string> sorted(std::vector<std::string> names) const
    {
        std::sort(names.begin(), names.end());
        return names;
    }
    // A row's number is its place in filePaths(), so stored names are looked up, not displayed
    // ones. A name that isn't listed gives the size of the list, one past the last row.
    int rowOf(const std::string& name) const
    {
        const auto& paths = screen->filePaths();
        return static_cast<int>(std::find(paths.begin(), paths.end(), name) - paths.begin());
    }

    std::string folder;
    std::shared_ptr<FolderViewController> screen;
};

} // namespace

TEST_F(FolderBrowserTest, ListsTheFolderWithoutDsStoreAndOpensFoldersInPlaceAndFilesInThePreview)
{
    UiDriver ui = open(folder, false);
    EXPECT_EQ(ui.navigationTitle(), "已下载");
    EXPECT_EQ(sorted(screen->filePaths()), (std::vector<std::string>{"单元", "班级公约.pdf"}));
    EXPECT_TRUE(ui.notShowing(".DS_Store"));
    EXPECT_TRUE(ui.notShowing("还没有下载的文件"));
    auto folderRow = screen->tableView()->cellForRowAtIndexPath(platform::IndexPath{0, rowOf("单元")});
    ASSERT_TRUE(folderRow);
    ASSERT_TRUE(folderRow->imageView().image());
    EXPECT_EQ(folderRow->imageView().image()->name(), FolderViewController::kFolderIcon);
    auto fileRow = screen->tableView()->cellForRowAtIndexPath(platform::IndexPath{0, rowOf("班级公约.pdf")});
    ASSERT_TRUE(fileRow);
    EXPECT_TRUE(fileRow->imageView().image()) << "the icon of its kind";

    // The same screen object changes its list here; nothing is pushed, so the title stays "已下载".
    ASSERT_TRUE(ui.tap("单元"));
    EXPECT_EQ(screen->filePaths(), (std::vector<std::string>{"第一课.txt"}));
    EXPECT_EQ(ui.navigationTitle(), "已下载");
    ASSERT_TRUE(ui.tap("第一课.txt"));
    ui.finishAnimations();
    auto preview = ui.topScreenAs<platform::DocumentPreviewController>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->filePath(), folder + "/单元/第一课.txt");

    // Pushed onto the stack it looks as it looks from anywhere, and its "完成"
    // takes it off again, back to the folder with its row.
    expectPreviewLook(ui, "第一课.txt");
    ASSERT_TRUE(ui.tap("完成"));
    ui.finishAnimations();
    // The browser must come back as it was left, inside "单元" and not at the top of the downloads.
    EXPECT_EQ(ui.topScreen(), screen) << "the preview is still up";
    EXPECT_TRUE(ui.showing("第一课.txt"));
}

TEST_F(FolderBrowserTest, ASwipedEntryIsDeletedOnlyAfterConfirmation)
{
    UiDriver ui = open(folder, false);
    // "取消" has to come first: only if it left the folder alone does the second round find the row
    // again to swipe and confirm with "确定".
    for (const char* answer : {"取消", "确定"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(screen->tableView()->swipeToDelete(platform::IndexPath{0, rowOf("单元")}));
        ASSERT_TRUE(ui.tap("删除"));
        ASSERT_TRUE(ui.topAlert());
        EXPECT_EQ(ui.topAlert()->title(), "删除文件");
        EXPECT_EQ(ui.topAlert()->message(), "您确定要删除当前文件吗?");
        ASSERT_TRUE(ui.answerAlert(answer));
        ui.finishAnimations();
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/单元")) << "a folder goes with its content";
    EXPECT_EQ(screen->filePaths(), (std::vector<std::string>{"班级公约.pdf"}));
}

TEST_F(FolderBrowserTest, RootAndParentRowsStayInsideTheFolderItWasOpenedOn)
{
    UiDriver ui = open(folder, true);
    // Already at the top, so the parent row has nowhere to go and the path stays the same.
    ASSERT_TRUE(ui.tap("/.."));
    EXPECT_EQ(screen->basePath(), folder) << "not above the downloads";
    ASSERT_TRUE(ui.tap("单元"));
    EXPECT_EQ(screen->basePath(), folder + "/单元");
    ASSERT_TRUE(ui.tap("/"));
    EXPECT_EQ(screen->basePath(), folder) << "the root is the download folder, not the file system's";
    // A list with the root rows can't be edited.
    EXPECT_FALSE(screen->commitsEditing(*screen->tableView()));

    // A link out of the folder is listed but not followed.
    std::filesystem::create_directory_symlink("/etc", folder + "/etc");
    // The link was made after the folder was listed, so it must be read again; otherwise
    // rowOf("etc") would point past the end.
    screen->getFilePaths();
    screen->previewCell(rowOf("etc"));
    EXPECT_EQ(screen->basePath(), folder);
}

TEST_F(FolderBrowserTest, AUserWhoNeverDownloadedSeesAnEmptyList)
{
    // Nothing in this test writes to parent02's folder, so the list has no rows and the hint takes
    // their place.
    setLoginName("parent02");
    UiDriver ui = open(*DownloadFolder::userFolder(), false);
    EXPECT_TRUE(screen->filePaths().empty());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(ui.showing("还没有下载的文件"));
}

// Downloads are stored under "<id>_<name>"; the list and the preview's bar show
// the document's own name, as the net disk and the resource page do. A folder,
// and a file without such a lead, keep the name they have.
TEST_F(FolderBrowserTest, StoredDownloadsShowTheDocumentsOwnName)
{
    writeWholeFile(folder + "/3_班级公约.pdf", "%PDF-1.4");
    writeWholeFile(folder + "/2020_资料/说明.txt", "一");
    writeWholeFile(folder + "/_草稿.txt", "二");
    UiDriver ui = open(folder, false);
    // Only the first name loses its lead. "2020_资料" has the same form but is a folder, and
    // "_草稿.txt" has nothing before its underscore, so both show as stored.
    const struct {
        const char* stored;
        const char* shown;
    } rows[] = {{"3_班级公约.pdf", "班级公约.pdf"}, {"2020_资料", "2020_资料"}, {"_草稿.txt", "_草稿.txt"}};
    for (const auto& row : rows) {
        auto cell = screen->tableView()->cellForRowAtIndexPath(platform::IndexPath{0, rowOf(row.stored)});
        ASSERT_TRUE(cell) << row.stored;
        EXPECT_EQ(cell->textLabel().text(), row.shown) << row.stored;
    }
    EXPECT_TRUE(ui.notShowing("3_班级公约.pdf"));

    screen->previewCell(rowOf("3_班级公约.pdf"));
    ui.finishAnimations();
    auto preview = ui.topScreenAs<platform::DocumentPreviewController>();
    ASSERT_TRUE(preview);
    // The path keeps the stored name, as that is what lies on disk; only the name given to the bar
    // is shortened.
    EXPECT_EQ(preview->filePath(), folder + "/3_班级公约.pdf");
    EXPECT_EQ(preview->documentName(), "班级公约.pdf");
    expectPreviewLook(ui, "班级公约.pdf");
}
