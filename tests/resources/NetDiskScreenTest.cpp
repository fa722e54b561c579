// The net disk screen against a fake community platform and a loopback file
// host: the class id it asks with, the rows' open and download buttons, class
// switching, the refresh after a download or upload, and failures.
#include "DownloadTestSupport.h"
#include "RangeFileServer.h"

#include "clients/community/CommunityClient.h"
#include "clients/resources/DownloadFolder.h"
#include "resources/NetDiskCell.h"
#include "resources/NewNetDiskListViewController.h"
#include "resources/UploadFileViewController.h"
#include "screenkit/PlaceholderScreen.h"
#include "screenkit/ScreenRegistry.h"
#include "screenkit/Skin.h"
#include "shell/ProgramEnd.h"
#include "support/FakeCommunityServer.h"
#include "support/LayoutHolds.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "support/TypedLines.h"
#include "support/UiMotion.h"
#include "widgets/PlaceholderTextView.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/WorkInFlight.h"
#include "platform/net/HttpDownloadOperation.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DocumentPreviewController.h"
#include "platform/ui/DropDownMenu.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

using namespace hs;
using platform::Json;

namespace {

// The screen joins these names in different ways: grade and class give "一年级一(1)班" in the class
// bar, while the drop-down menu puts the school's name over the plain class name.
CommunityUserInfoClazz netDiskClass(const std::string& id, const std::string& name)
{
    CommunityUserInfoClazz clazz;
    clazz.id = id;
    clazz.name = name;
    clazz.grade_name = "一年级";
    clazz.school.name = "阳光实验小学";
    return clazz;
}

// Signs a parent with two classes in to a fake community platform and serves the files themselves
// from a loopback host. A test fills listReply, calls open() with 0 for the personal disk or 1 for
// the class disk, and then follows the screen through the requests the platform has seen.
// Downloads land in the real download folder functions' paths, so tests can also place or remove
// files there.
class NetDiskScreenTest : public ScreenTest {
protected:
    NetDiskScreenTest()
    {
        setLoginName("parent01");
        // The token and the user id "3001" must match those given to the fake platform below.
        CommunityClient::sharedClient().setAccess_token("tok");
        CommunityUserInfo user;
        user.id = "3001";
        // The order matters: the class disk opens with the first class, "101".
        user.clazz = {netDiskClass("101", "一(1)班"), netDiskClass("102", "二(2)班")};
        CommunityClient::sharedClient().setUserInfo(user);
        community.setToken("tok", "3001");
        // Reads listReply at the time of each request and not once here, so a test can change the
        // list between two loads.
        community.on("api/disk/getnetdisklist", [this](const testsupport::CommunityCall&) {
            return testsupport::LoopbackReply::json(listReply);
        });
    }
    ~NetDiskScreenTest() override
    {
        // The download manager is shared and outlives the test. This body runs before the members
        // are destroyed, so the file host is still there while its transfers are paused.
        DownloadManager::shared().pauseAll();
        CommunityClient::sharedClient().setAccess_token(std::nullopt);
        CommunityClient::sharedClient().setUserInfo(std::nullopt);
    }

    Json file(const std::string& id, const std::string& name, const std::string& desc = "")
    {
        // Every record points at the same address, so files differ by id and name and not by
        // content.
        Json f = {{"id", id}, {"file_name", name}, {"file_url", files.url()}, {"upload_time", "2026-09-02 08:30"},
            {"sharedByName", "王老师"}, {"sharedByNickName", "王"}};
        // An empty description leaves the key out altogether instead of sending an empty text.
        if (!desc.empty())
            f["file_desc"] = desc;
        return f;
    }

    UiDriver open(long long diskType)
    {
        screen = std::make_shared<NewNetDiskListViewController>();
        // Set before the screen is shown, because the first list request already takes its class
        // id from the disk type.
        screen->setDiskType(diskType);
        UiDriver ui = show(screen);
        EXPECT_TRUE(listCalls(1));
        ui.finishAnimations();
        return ui;
    }
    // Waits for two things in turn: that the platform has seen at least `count` list requests
    // since the fixture was made, and that the screen is no longer loading. The first alone is too
    // early, as a request is seen before its answer reaches the rows.
    bool listCalls(size_t count)
    {
        return MainLoopWait::until([&] { return community.calls("api/disk/getnetdisklist").size() >= count; })
            && MainLoopWait::until([&] { return !screen->isLoading(); });
    }
    // Needs at least one list request, so it comes after open() or listCalls().
    std::string lastClassId() const { return community.calls("api/disk/getnetdisklist").back().field("class_id"); }
    std::string buttonTitle(int row) const
    {
        // Returns an empty text for a row that is missing or has no button, so a comparison fails
        // with a message instead of reading a null pointer.
        auto button = std::dynamic_pointer_cast<platform::Button>(ui().findById("netdisk-" + std::to_string(row)));
        return button ? button->titleLabel()->text() : "";
    }

    testsupport::FakeCommunityServer community;
    // The 40000 bytes are known, so a finished download can be compared byte for byte, and a stop
    // at 16000 is clearly a part.
    RangeFileServer files{RangeFileServer::makeContent(40000)};
    Json listReply = Json::array();
    std::shared_ptr<NewNetDiskListViewController> screen;
};

} // namespace

TEST_F(NetDiskScreenTest, ThePersonalDiskAsksForClassZeroAndOpensAFileOnTheDeviceWithoutARequest)
{
    // Two shared files of one name are two files on the device.
    listReply = Json::array({file("7", "作业.pdf", "第一单元"), file("8", "作业.pdf")});
    // The name on the device is the id, an underscore and the file's name. It is written before
    // the screen opens, so the list finds it when the rows are built.
    writeWholeFile(*DownloadFolder::targetPath("7_作业.pdf"), pdfWithPages({{595, 842}}));
    UiDriver ui = open(0);
    EXPECT_EQ(lastClassId(), "0");
    EXPECT_EQ(ui.navigationTitle(), "个人网盘");
    EXPECT_TRUE(ui.showing("2026-09-02 08:30"));
    EXPECT_TRUE(ui.showing("第一单元"));
    // Both rows are called "作业.pdf". Just "7_作业.pdf" is on the device, so row 0 offers to open and
    // row 1, stored as "8_作业.pdf", still offers the download.
    EXPECT_EQ(buttonTitle(0), "打开");
    EXPECT_EQ(buttonTitle(1), "下载");

    // Set before the tap, so the preview is presented under this skin.
    platform::UserDefaults::standard().setString(Skin::kTitleKey, "iOS7NavBk2");
    ASSERT_TRUE(ui.tapId("netdisk-0"));
    ui.finishAnimations();
    auto preview = ui.topScreenAs<platform::DocumentPreviewController>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->filePath(), *DownloadFolder::targetPath("7_作业.pdf"));
    // No request to the file host and still the single list request from open(): opening a stored
    // file neither fetches nor reloads.
    EXPECT_EQ(files.http.requestCount(), 0u);
    EXPECT_EQ(community.calls("api/disk/getnetdisklist").size(), 1u);

    // Presented with the current skin behind its bar and its item black, and
    // its "完成" closes it, back to the list.
    ASSERT_TRUE(MainLoopWait::until("the preview drawn", [&] { return !preview->isLoading(); }));
    // Named as the disk names the file, not as the device stores it ("7_作业.pdf").
    expectPreviewLook(ui, "作业.pdf", {"iOS7NavBk2", platform::Color::black()});
    saveScreenshot("preview-netdisk.png");
    ASSERT_TRUE(ui.tap("完成"));
    ui.finishAnimations();
    EXPECT_EQ(ui.topScreen(), screen) << "the preview is still up";
}

TEST_F(NetDiskScreenTest, ADownloadFromARowReloadsTheListAndTheRowThenOpens)
{
    listReply = Json::array({file("8", "班级公约.pdf", "新学期班级公约,请家长和孩子一起阅读。每一条都请认真读完,签字后交回。")});
    UiDriver ui = open(0);
    ASSERT_EQ(buttonTitle(0), "下载");
    // The host sends 16000 of the 40000 bytes and then holds, so the transfer is certain to be
    // running when it is cancelled.
    files.stallNextAfter(16000);
    ASSERT_TRUE(ui.tapId("netdisk-0"));
    // Looks the transfer up again on each call. It gives null until the download has started,
    // which is why the wait tests it before reading done().
    auto running = [] { return DownloadManager::shared().running(*DownloadFolder::targetPath("8_班级公约.pdf")); };
    ASSERT_TRUE(MainLoopWait::until([&] { return running() && running()->done() == 16000; }));
    ui.finishAnimations();
    saveScreenshot("netdisk-download.png");
    ASSERT_TRUE(ui.tap("取消"));
    ui.finishAnimations();
    // The part that came does not count as the file, so the row still offers the download.
    EXPECT_EQ(buttonTitle(0), "下载");
    // The stall was for one transfer, so this second start can run to its end.
    ASSERT_TRUE(ui.tapId("netdisk-0"));
    ASSERT_TRUE(listCalls(2)) << "the finished download reloads the list";
    ui.finishAnimations();
    // Whatever the cancelled start left behind, the result must be exactly the host's 40000 bytes,
    // with nothing missing or doubled.
    EXPECT_EQ(readWholeFile(*DownloadFolder::targetPath("8_班级公约.pdf")), files.content());
    // The title follows from what is on the device, so it changes once the whole file is there.
    EXPECT_EQ(buttonTitle(0), "打开");
    EXPECT_TRUE(ui.showsOverlayText("下载成功"));
}

TEST_F(NetDiskScreenTest, TheProgramsEndAbortsADownloadTheServerHoldsAndKeepsWhatCame)
{
    listReply = Json::array({file("8", "班级公约.pdf")});
    UiDriver ui = open(0);
    const std::string target = *DownloadFolder::targetPath("8_班级公约.pdf");
    // The host sends a part, then nothing more.
    files.stallNextAfter(16000);
    ASSERT_TRUE(ui.tapId("netdisk-0"));
    // Waits for exactly 16000, so the length of the part is known when it is compared at the end.
    ASSERT_TRUE(MainLoopWait::until([&] {
        auto task = DownloadManager::shared().running(target);
        return task && task->done() == 16000;
    }));
    ProgramEnd::letGo();
    // At once, with the loop not run: nothing is left to wait for.
    EXPECT_EQ(platform::WorkInFlight::answersAwaited(), 0)
        << platform::WorkInFlight::unfinishedAnswers().size();
    // The abort has to travel over the connection, so the host's side is waited for, unlike the
    // check just above.
    ASSERT_TRUE(MainLoopWait::until(
        "the host sees the transfer aborted", [&] { return files.http.abandonedReplies() == 1; }));
    // No whole file where a part came; the part stays for the next start's download.
    EXPECT_FALSE(platform::FileSystem::exists(target));
    // The part lies under its temporary name and ends where the host stopped: all 16000 bytes that
    // came, and nothing after them.
    EXPECT_EQ(readWholeFile(platform::HttpDownloadOperation::tempPathFor(target)),
        files.content().substr(0, 16000));
}

TEST_F(NetDiskScreenTest, OpenOnAFileGoneFromTheDeviceFetchesItAgainAndOpensItAfterOneTap)
{
    listReply = Json::array({file("7", "作业.pdf")});
    const std::string path = *DownloadFolder::targetPath("7_作业.pdf");
    writeWholeFile(path, pdfWithPages({{595, 842}}));
    UiDriver ui = open(0);
    ASSERT_EQ(buttonTitle(0), "打开");
    // The file is deleted behind the list's back.
    ASSERT_TRUE(platform::FileSystem::remove(path));
    // The row still says 打开, since the list has not been read again; the missing file is noticed
    // at the tap.
    ASSERT_TRUE(ui.tapId("netdisk-0"));
    ASSERT_TRUE(listCalls(2)) << "the finished download reloads the list";
    ui.finishAnimations();
    // One tap gives one transfer. The content then equals the host's bytes and not the document
    // written at the start, so the file is a new one.
    EXPECT_EQ(files.http.requestCount(), 1u);
    EXPECT_EQ(readWholeFile(path), files.content());
    auto preview = ui.topScreenAs<platform::DocumentPreviewController>();
    ASSERT_TRUE(preview) << "the one tap on 打开 opens nothing";
    EXPECT_EQ(preview->filePath(), path);
    // The preview carries the disk's name for the file even though it was reached through a
    // download.
    EXPECT_TRUE(ui.shows("作业.pdf"));
    EXPECT_FALSE(ui.shows("7_作业.pdf"));
    ASSERT_TRUE(ui.tap("完成"));
    ui.finishAnimations();
    EXPECT_EQ(buttonTitle(0), "打开");
}

TEST_F(NetDiskScreenTest, TheClassDiskAsksForItsClassAndSwitchesOnlyToAnotherClass)
{
    listReply = Json::array({file("9", "识字表.pdf")});
    // Disk type 1 starts with the user's first class, so the request carries "101" and the bar
    // reads grade plus class name.
    UiDriver ui = open(1);
    EXPECT_EQ(lastClassId(), "101");
    EXPECT_TRUE(ui.showing("一年级一(1)班"));
    // A class row adds who shared the file, by sharedByName "王老师" and not by the nickname "王".
    EXPECT_TRUE(ui.showing("2026-09-02 08:30 来自 王老师分享"));
    saveScreenshot("netdisk-class.png");

    ASSERT_TRUE(ui.tapId("class-bar"));
    ASSERT_TRUE(screen->classMenu() && !screen->classMenu()->isHidden());
    saveScreenshot("netdisk-class-list.png");
    // The bar shows the class too; the list's row comes after it.
    ASSERT_TRUE(ui.tap(*ui.findAll("一年级一(1)班").back()));
    // Choosing the class already shown must leave the count at the one request from open(); each
    // switch to another class below adds one.
    EXPECT_EQ(community.calls("api/disk/getnetdisklist").size(), 1u) << "the class shown: no request";

    ASSERT_TRUE(ui.tapId("class-bar"));
    ASSERT_TRUE(ui.tap("一年级二(2)班"));
    ASSERT_TRUE(listCalls(2));
    EXPECT_EQ(lastClassId(), "102");
    EXPECT_EQ(screen->classLabel()->text(), "一年级二(2)班");

    // The title's drop-down menu switches too, and names the class in the title.
    // Each class is its school's name over the class's own, white on the blue panel.
    ASSERT_TRUE(ui.tapId("class-menu"));
    ASSERT_TRUE(screen->menu() && screen->menu()->isShown());
    const auto& menu = *screen->menu();
    EXPECT_EQ(menu.panel()->backgroundColor(), platform::Color(0, 0.549, 0.8471, 1));
    ASSERT_EQ(menu.buttons().size(), 2u);
    // The school's name stands in both buttons, so the last match is taken and must lie inside the
    // second button. This ties both lines of text to the same class.
    for (const char* text : {"阳光实验小学", "二(2)班"}) {
        const auto shown = ui.findAll(text);
        ASSERT_FALSE(shown.empty()) << text;
        const auto label = std::dynamic_pointer_cast<platform::Label>(shown.back());
        ASSERT_TRUE(label && label->isDescendantOf(menu.buttons()[1].get())) << text;
        EXPECT_EQ(label->textColor(), platform::Color::white()) << text;
    }
    ASSERT_TRUE(ui.tap(*ui.findAll("一(1)班").back()));
    ASSERT_TRUE(listCalls(3));
    EXPECT_EQ(lastClassId(), "101");
    // The title takes the class's own name alone, where the bar shows it with the grade in front.
    EXPECT_EQ(screen->title(), "一(1)班");

    // A left swipe on the title opens the menu, and another closes it.
    ui.finishAnimations();
    UiMotion motion(ui);
    auto title = ui.findById("class-menu");
    ASSERT_TRUE(title);
    // The same drag, 70 to the left, is used to open and to close, so the gesture toggles the
    // menu.
    motion.drag(*title, -70, 0, 5);
    ui.finishAnimations();
    ASSERT_TRUE(screen->menu());
    EXPECT_TRUE(screen->menu()->isShown());
    motion.drag(*title, -70, 0, 5);
    ui.finishAnimations();
    EXPECT_FALSE(screen->menu()->isShown());
}

TEST_F(NetDiskScreenTest, TheClassMenuGoesWithTheScreenWhenTheBackButtonLeavesIt)
{
    listReply = Json::array({file("9", "识字表.pdf")});
    // A plain screen lies underneath, so there is something to go back to; open() would make the
    // disk the bottom screen. The steps below are those of open(), with a push in place of show().
    auto root = std::make_shared<platform::ViewController>();
    UiDriver ui = show(root);
    screen = std::make_shared<NewNetDiskListViewController>();
    screen->setDiskType(1);
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(listCalls(1));
    ui.finishAnimations();
    ASSERT_TRUE(ui.tapId("class-menu"));
    ASSERT_TRUE(screen->menu() && screen->menu()->isShown());
    // The back button is a custom view on the bar, so the tap goes to that view.
    const auto back = screen->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back && back->customView());
    ASSERT_TRUE(ui.tap(*back->customView())) << "the bar stays live while the menu is open";
    ui.finishAnimations();
    EXPECT_EQ(ui.topScreen(), root);
    // The fixture still holds the screen after the pop, so its menu can be asked.
    EXPECT_FALSE(screen->menu()->isShown());
    EXPECT_FALSE(ui.findById("popupDimming")) << "nothing of the menu stays over the screen below";
}

TEST_F(NetDiskScreenTest, AnEmptyDiskSaysSoWhereTheRowsWouldBe)
{
    // listReply is still the fixture's empty array. The personal text points to the upload button
    // and the class text does not.
    const struct {
        long long diskType;
        const char* shown;
    } cases[] = {{0, "网盘里还没有文件,点右上角上传一个"}, {1, "班级网盘里还没有文件"}};
    for (const auto& c : cases) {
        UiDriver ui = open(c.diskType);
        ui.layout();
        auto words = ui.find(c.shown);
        ASSERT_TRUE(words) << ui.dump();
        // Words higher than the table's top edge would lie over the class bar on the class disk.
        EXPECT_GE(ui.visibleRect(*words).minY(), ui.visibleRect(*screen->tableView()).minY())
            << "at the top of the list, below the class bar";
        saveScreenshot(c.diskType == 0 ? "netdisk-empty.png" : "netdisk-class-empty.png");
        EXPECT_TRUE(layoutHolds(*window));
    }
    // The same disk with one file in it, so the words depend on the list being empty and not on
    // the kind of disk.
    listReply = Json::array({file("9", "识字表.pdf")});
    UiDriver ui = open(0);
    EXPECT_FALSE(ui.shows("网盘里还没有文件,点右上角上传一个")) << "a disk with files lists them";
}

TEST_F(NetDiskScreenTest, AFailedReloadKeepsTheRowsAndAnUploadReloads)
{
    listReply = Json::array({file("9", "识字表.pdf")});
    UiDriver ui = open(0);
    std::function<void()> uploaded;
    // Starts as "unset", so the empty text expected below proves that the screen passed a class id
    // and that it was empty.
    std::string uploadClass = "unset";
    // The factory writes to this test's local variables by reference, so it must not be called
    // after the test returns.
    ScreenRegistry::shared().add("UploadFileViewController", [&](const ScreenParams& params) {
        if (const auto* args = params.get<NetDiskUploadArgs>()) {
            uploaded = args->uploaded;
            uploadClass = args->classId;
        }
        return std::make_shared<PlaceholderScreen>("上传文件");
    });
    ASSERT_TRUE(ui.tapId("upload"));
    ui.finishAnimations();
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploadClass, "") << "the personal disk uploads without a class";

    // Replaces the handler after the first load, so the rows are already there when the next
    // request fails.
    community.on("api/disk/getnetdisklist",
        [](const auto&) { return testsupport::LoopbackReply::text("busy", "text/html", 500); });
    navigation->popViewController(false);
    // Calls what the screen handed to the upload page, as if an upload had just succeeded; the
    // reload it starts is the one that fails.
    uploaded();
    ASSERT_TRUE(listCalls(2));
    EXPECT_TRUE(ui.showsOverlayText("通讯失败"));
    // The failed answer is reported but does not replace the records, so the one row stays.
    EXPECT_EQ(screen->records().size(), 1u);
}

TEST_F(NetDiskScreenTest, TheUploadPageChecksInOrderSendsItsFieldsAndReloadsTheClassDisk)
{
    UiDriver ui = open(1);
    ASSERT_TRUE(ui.tapId("upload"));
    ui.finishAnimations();
    auto page = ui.topScreenAs<UploadFileViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(ui.navigationTitle(), "上传文件");
    EXPECT_TRUE(ui.shows("请选择文件"));

    // The description is checked first, then the picture; nothing is sent.
    ASSERT_TRUE(ui.tapId("send"));
    EXPECT_TRUE(ui.showsOverlayText("内容不能为空"));
    // Lets time pass, so the same words found after the next press are not the first notice still
    // on screen.
    ui.advance(2);
    ASSERT_TRUE(ui.tapId("change"));
    ui.finishAnimations();
    auto picker = ui.topScreenAs<platform::ImagePickerController>();
    ASSERT_TRUE(picker);
    // Eight by eight pixels with four bytes each make 256 bytes.
    std::vector<std::uint8_t> rgba(8 * 8 * 4, 180);
    picker->pick(platform::Image::fromPixels(8, 8, std::move(rgba)));
    ui.finishAnimations();
    ASSERT_TRUE(ui.tapId("send"));
    EXPECT_TRUE(ui.showsOverlayText("内容不能为空"))
        << "a picture alone is not enough";
    ui.advance(2);
    EXPECT_EQ(page->fileLabel()->text(), page->filename());
    EXPECT_TRUE(page->filename().ends_with(".jpg"));
    saveScreenshot("netdisk-upload.png");

    page->descriptionView()->becomeFirstResponder();
    page->descriptionView()->insertText("新学期班级公约");
    // The reply arrives in order but its "result" is 0, so this is a refusal and not a failed
    // transfer.
    community.on("api/disk/uploadtonetdisk", Json{{"result", 0}, {"desc", "busy"}});
    ASSERT_TRUE(ui.tapId("send"));
    ASSERT_TRUE(ui.tapId("send")) << "a second press while the upload runs";
    ASSERT_TRUE(MainLoopWait::until([&] { return !page->isUploading(); }));
    // The second press is accepted by the button but starts nothing while the first upload is
    // running.
    EXPECT_EQ(community.calls("api/disk/uploadtonetdisk").size(), 1u) << "one press, one upload";
    EXPECT_TRUE(ui.showsOverlayText("上传失败"));
    EXPECT_EQ(ui.topScreen(), page) << "what was entered stays";
    EXPECT_EQ(page->descriptionView()->text(), "新学期班级公约");
    ui.advance(2);

    // The success comes as the text "1", and it is taken although the refusal above was a number.
    community.on("api/disk/uploadtonetdisk", Json{{"result", "1"}, {"desc", "上传成功"}});
    ASSERT_TRUE(ui.tapId("send"));
    // The first list request came from open(), so the second is the reload after this upload.
    ASSERT_TRUE(listCalls(2)) << "the disk reloads after the upload";
    ui.finishAnimations();
    // Takes the last call, as the refused upload is recorded before it.
    const auto upload = community.calls("api/disk/uploadtonetdisk").back();
    EXPECT_EQ(upload.method, "MULTIPART");
    EXPECT_EQ(upload.field("access_token"), "tok");
    EXPECT_EQ(upload.field("v"), "1.0");
    EXPECT_EQ(upload.field("user_id"), "3001");
    // The class disk sends the class being shown, whereas the personal disk hands over an empty
    // class id.
    EXPECT_EQ(upload.field("class_id"), "101");
    EXPECT_EQ(upload.field("file_desc"), "新学期班级公约");
    EXPECT_FALSE(upload.hasField("sig")) << "the net-disk upload is not signed";
    // The file is the last part of the body, after the text fields.
    ASSERT_FALSE(upload.request.parts.empty());
    const auto& file = upload.request.parts.back();
    EXPECT_EQ(file.name, "file");
    EXPECT_EQ(file.fileName, page->filename());
    EXPECT_EQ(file.contentType, "*/*");
    // The part must decode as a picture, so what is sent is an encoded image and not the raw
    // pixels.
    EXPECT_TRUE(
        platform::Image::fromData(std::vector<std::uint8_t>(file.content.begin(), file.content.end())));
    EXPECT_EQ(ui.topScreen(), screen);
}

TEST_F(NetDiskScreenTest, TheUploadDescriptionKeepsTheLineBeingTypedAboveTheKeys)
{
    auto page = std::make_shared<UploadFileViewController>();
    UiDriver ui = show(page);
    auto& box = *page->descriptionView();
    ASSERT_TRUE(ui.tap(box));
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    ASSERT_TRUE(keyboard.isVisible());
    // The top edge of the keys is passed as a function in window coordinates, so the helper can
    // ask for it again while it types.
    typeLinesKeepingTheCaretInSight(
        ui.window(), box, 16, [&] { return ui.window().convertRectFromView(keyboard.frame(), nullptr).y(); });
}

TEST_F(NetDiskScreenTest, TheUploadDescriptionStopsAt140UnitsAndNamesThePhotoByItsAsset)
{
    auto page = std::make_shared<UploadFileViewController>();
    UiDriver ui = show(page);
    auto& text = *page->descriptionView();
    text.becomeFirstResponder();
    // A paste that runs past the limit is cut there, never inside the emoji that straddles it.
    text.insertText(std::string(139, 'a') + "😀" + std::string(60, 'b'));
    EXPECT_EQ(text.text(), std::string(139, 'a'));
    EXPECT_TRUE(ui.showsOverlayText("字数不得超过140字"));
    // One unit is still free after the cut: 139 + 1 = 140.
    text.insertText("c");
    EXPECT_EQ(platform::Utf16::length(text.text()), 140u);
    text.insertText("d");
    EXPECT_EQ(text.text(), std::string(139, 'a') + "c") << "at the limit nothing more goes in";
    text.deleteBackward();
    EXPECT_EQ(text.text(), std::string(139, 'a')) << "deleting always goes";

    struct Case {
        const char* reference;
        const char* name;
    };
    // The name is the "id" value with ".jpg", whatever "ext" says, so a PNG also ends in ".jpg". A
    // slash in the id becomes an underscore, which turns "a/../b" into "a_.._b". A missing id, an
    // empty id and an empty reference all take the fallback name.
    const Case cases[] = {
        {"assets-library://asset/asset.PNG?id=9F1C-22&ext=PNG", "9F1C-22.jpg"},
        {"assets-library://asset/asset.JPG?id=7&ext=JPG", "7.jpg"},
        {"assets-library://asset/asset.JPG?id=a/../b&ext=JPG", "a_.._b.jpg"},
        {"assets-library://asset/asset.JPG?ext=JPG", UploadFileViewController::kFallbackFileName},
        {"", UploadFileViewController::kFallbackFileName},
        {"assets-library://asset/asset.JPG?id=&ext=JPG", UploadFileViewController::kFallbackFileName},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UploadFileViewController::fileNameForReference(c.reference), c.name) << c.reference;

    ui.advance(2);
    // This setting is static and shared by all pickers, so it is switched back straight after the
    // tap; otherwise later tests would find no photo library.
    platform::ImagePickerController::setSourceTypeAvailable(
        platform::ImagePickerSourceType::PhotoLibrary, false);
    ASSERT_TRUE(ui.tapId("change"));
    platform::ImagePickerController::setSourceTypeAvailable(
        platform::ImagePickerSourceType::PhotoLibrary, true);
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->message(), "当前设备不支持此功能");
    // The alert comes instead of the picker and not on top of it.
    EXPECT_FALSE(ui.topScreenAs<platform::ImagePickerController>());
}

namespace {

class NetDiskCellTest : public ScreenTest {
protected:
    // Records what it is asked for and fetches nothing, so the address in the row is never
    // contacted.
    struct Downloads : NetDiskCellDelegate {
        void downLoad(const std::string& resourceName, const std::string& url) override
        {
            asked.emplace_back(resourceName, url);
        }
        std::vector<std::pair<std::string, std::string>> asked;
    };
};

TEST_F(NetDiskCellTest, TheDownloadButtonHandsTheRowsFileToTheDelegateWhileItLives)
{
    auto host = std::make_shared<platform::ViewController>();
    UiDriver ui = show(host);
    auto cell = std::make_shared<NetDiskCell>();
    cell->setFrame(platform::Rect(0, 100, host->view()->bounds().width(), NetDiskCell::kHeight));
    host->view()->addSubview(cell);
    // Filled in by hand, as no list stands behind this cell. The button passes on resourceName and
    // url, not the title on the label, so "期中试卷.doc" and "期中试卷" differ on purpose of the check
    // below.
    cell->resourceName = "期中试卷.doc";
    cell->url = "http://127.0.0.1:1/files/exam.doc";
    cell->studyResourceTitle->setText("期中试卷");
    cell->date->setText("2014-05-06");
    cell->size->setText("12KB");
    ui.layout();
    EXPECT_TRUE(ui.shows("期中试卷"));
    EXPECT_TRUE(ui.shows("12KB"));

    // Without a delegate the button does nothing.
    ASSERT_TRUE(ui.tap("下载"));

    // The caller has to keep this pointer, because the cell holds its delegate weakly.
    auto downloads = std::make_shared<Downloads>();
    cell->delegate = downloads;
    ASSERT_TRUE(ui.tap("下载"));
    // Exactly one request: the earlier tap without a delegate was dropped and not kept for later.
    ASSERT_EQ(downloads->asked.size(), 1u);
    EXPECT_EQ(downloads->asked[0].first, "期中试卷.doc");
    EXPECT_EQ(downloads->asked[0].second, "http://127.0.0.1:1/files/exam.doc");

    // The row does not keep its delegate alive.
    downloads.reset();
    // The last owner is gone, so the tap that follows finds no delegate and must pass without
    // effect, just like the first one.
    EXPECT_TRUE(cell->delegate.expired());
    EXPECT_TRUE(ui.tap("下载"));
}

} // namespace
