// The older grid home: menus by user type, what an icon opens, the cache
// clearing's paths, the update address check, and the photo and avatar uploads.
#include "ShellFixture.h"

#include "classspace/AlbumsClassViewController.h"
#include "shell/SpringBoardViewController.h"
#include "clients/resources/DownloadFolder.h"
#include "screenkit/ScreenRegistry.h"
#include "screenkit/SpaceScreenArgs.h"
#include "support/FakeCommunityServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace hs;
using namespace platform;
using testsupport::LoopbackReply;

namespace {

// Menu order is kept, so comparing the result with a list of names checks the order of the icons
// as well as their presence.
std::vector<std::string> springBoardNames(const std::vector<Json>& items)
{
    std::vector<std::string> names;
    for (const auto& item : items)
        names.push_back(jsonText(item, "name"));
    return names;
}

class SpringBoardHomeTest : public ShellTest { };

// The springboard's "发照片" (menu 2) and "头像设置" (menu 4) against a fake
// community platform.
class SpringBoardUploadTest : public ShellTest {
protected:
    // The members are initialised before this body runs, so avatarChanged is already 0 when the
    // observer that increments it is added.
    SpringBoardUploadTest()
    {
        // The menus depend on the user type, so it has to be stored before tapIcon builds a home.
        UserDefaults::standard().setString("type", "1");
        // Counting the notices lets a test check when one comes as well as whether it comes: the
        // count is still 0 while the success toast shows and 1 after it.
        announced = platform::NotificationCenter::defaultCenter().addObserver(
            SpringBoardActions::kChangeAvatar, [this](const platform::Notification&) { ++avatarChanged; });
    }
    // Shows menu `menu` and taps its icon `name`.
    UiDriver tapIcon(int menu, const std::string& name)
    {
        // The home is kept in the fixture because settle() asks it whether the upload is still
        // running. A second call replaces it, so `home` is the one shown last.
        home = std::make_shared<SpringBoardViewController>();
        home->setTabbarIndex(menu);
        UiDriver driver = show(home);
        const auto& items = home->itemArray();
        // An item's index in itemArray() is also its icon's index in the grid. A name that matches
        // nothing taps nothing, and the caller's next check for a sheet is what fails.
        for (size_t i = 0; i < items.size(); ++i) {
            if (jsonText(items[i], "name") == name) {
                // EXPECT is needed here: ASSERT_* returns without a value, which does not compile
                // in a function that returns a driver.
                EXPECT_TRUE(driver.tap(*home->springView()->items()[i]->button()));
            }
        }
        return driver;
    }
    // Chooses the library in the sheet and picks `picture` there.
    static void pickFromLibrary(UiDriver& driver, const ImagePtr& picture)
    {
        // A failed ASSERT leaves this helper and not the test that called it, so the caller's own
        // checks still run afterwards.
        ASSERT_TRUE(driver.answerActionSheet("从相册上传"));
        driver.finishAnimations();
        // The picker is looked for at the top of the modal stack after the animations have ended.
        // The cast gives null when another screen is there, and the next line stops before it is
        // used.
        auto picker = std::dynamic_pointer_cast<ImagePickerController>(driver.modalStack().back());
        ASSERT_TRUE(picker);
        EXPECT_TRUE(picker->allowsEditing());
        // Picking stands for the user's choice; the home's reaction, the upload page or the avatar
        // upload, starts from here.
        picker->pick(picture);
        driver.finishAnimations();
    }
    static ImagePtr uploadPicture(int width, int height)
    {
        // Four bytes for each pixel, so 40 by 20 needs 3200 bytes. They are all 180, so a test can
        // tell a turned picture by its size but not by its content.
        return Image::fromPixels(width, height, std::vector<std::uint8_t>(size_t(width * height * 4), 180));
    }
    // Until the avatar upload has ended.
    void settle(UiDriver& driver)
    {
        // The wait's result is checked, so an upload that does not end is reported here and not
        // just as a missing toast later.
        EXPECT_TRUE(MainLoopWait::until([&] { return !home->isUploadingAvatar(); }));
        // Work still queued on the loop runs first, since it may start the animations that the
        // next line finishes.
        driver.runPending();
        driver.finishAnimations();
    }

    // Members are destroyed in reverse order, so the fake platform outlasts the fixture's own hold
    // on the home, which sends to it.
    testsupport::FakeCommunityServer community;
    std::shared_ptr<SpringBoardViewController> home;
    platform::ObserverToken announced;
    int avatarChanged = 0;
};

} // namespace

TEST_F(SpringBoardHomeTest, MenusFollowTheUserType)
{
    using Names = std::vector<std::string>;
    // The first argument is the menu and the second the user type. The whole list is compared, so
    // a moved icon fails as well as a missing one.
    EXPECT_EQ(springBoardNames(SpringBoardViewController::itemsFor(1, "2")),
        (Names{"家庭作业", "点赞", "语音聊天", "语音作业", "课程表"}));
    EXPECT_EQ(springBoardNames(SpringBoardViewController::itemsFor(2, "2")), (Names{"班级网盘"}));
    EXPECT_EQ(SpringBoardViewController::itemsFor(1, "1").size(), 12u);
    EXPECT_EQ(springBoardNames(SpringBoardViewController::itemsFor(2, "3")).size(), 8u);
    // Menus 0 and 5 have no icons and give an empty list. Menu 0 is where the home returns after
    // opening a screen, and tab 5 shows the exit sheet instead of a grid.
    EXPECT_TRUE(SpringBoardViewController::itemsFor(0, "1").empty());
    EXPECT_TRUE(SpringBoardViewController::itemsFor(5, "1").empty());
    // The second icon of menu 1 stands in the same place for types "1" and "3", but its command
    // differs: type "1" gets the sent box and type "3" the received one.
    const auto teacher = SpringBoardViewController::itemsFor(1, "1");
    EXPECT_EQ(jsonText(teacher[1], "commandType"), "send_box");
    EXPECT_EQ(jsonText(SpringBoardViewController::itemsFor(1, "3")[1], "commandType"), "receive_box");
}

TEST_F(SpringBoardHomeTest, ATeachersHomeworkOpensTheSentBox)
{
    // Type "1" gives menu 1 its 12 icons, with homework at index 1; for type "2" homework comes
    // first, so the index tapped below depends on this line.
    UserDefaults::standard().setString("type", "1");
    std::vector<std::string> opened;
    // A plain screen registered under this name records the opening, so the test does not need the
    // real page or its requests.
    ScreenRegistry::shared().add("FamilySchoolViewController", [&](const ScreenParams&) {
        opened.push_back("FamilySchoolViewController");
        return std::make_shared<ViewController>();
    });
    auto home = std::make_shared<SpringBoardViewController>();
    home->setTabbarIndex(1);
    UiDriver driver = show(home);
    ASSERT_EQ(home->springView()->items().size(), 12u);
    ASSERT_TRUE(driver.tap(*home->springView()->items()[1]->button()));
    driver.finishAnimations();
    EXPECT_EQ(opened.size(), 1u);
    // The title and the box are read back from user defaults: that is where the tap leaves them
    // for the page, and the stub above ignores its parameters.
    EXPECT_EQ(UserDefaults::standard().stringForKey("smstitle"), "已发作业");
    EXPECT_EQ(UserDefaults::standard().stringForKey("commandType"), "send_box");
    EXPECT_TRUE(home->itemArray().empty()); // back to menu 0 until the next appearance
}

TEST_F(SpringBoardHomeTest, ClearingTheCacheEmptiesTheTemporaryAndOnlyTheUsersOwnFolder)
{
    namespace fs = std::filesystem;
    const std::string root = DownloadFolder::root();
    // Two users' folders with a file in each show whether clearing one user's downloads touches
    // the other's.
    fs::create_directories(root + "/alice");
    fs::create_directories(root + "/bob");
    std::ofstream(root + "/alice/a.doc") << "a";
    std::ofstream(root + "/bob/b.doc") << "b";
    auto home = std::make_shared<SpringBoardViewController>();
    home->setTabbarIndex(4);
    UiDriver driver = show(home);
    // The icon is tapped by its index below, so its name is checked first: a changed menu order
    // then stops the test here instead of tapping something else.
    ASSERT_EQ(jsonText(home->itemArray()[6], "name"), "清空缓存");
    const auto clear = [&] {
        // The file is written again on each call, because the clearing before it has removed it.
        std::ofstream(AppPaths::tmp() + "/left.tmp") << "t";
        ASSERT_TRUE(driver.tap(*home->springView()->items()[6]->button()));
        EXPECT_TRUE(driver.showsOverlayText("正在清空缓存."));
        // Nothing goes before the overlay has gone.
        EXPECT_TRUE(fs::exists(AppPaths::tmp() + "/left.tmp"));
        // Half a second more than the clearing delay, so the timed step has surely come due.
        driver.advance(SpringBoardActions::kClearingSeconds + 0.5);
        driver.finishAnimations();
        EXPECT_TRUE(driver.showsOverlayText("缓存已清空"));
        EXPECT_FALSE(fs::exists(AppPaths::tmp() + "/left.tmp"));
        driver.advance(1.5); // the toast goes, and the icon can be tapped again
        driver.finishAnimations();
    };
    // A login name that is no folder of its own, or leaves it, empties no download folder.
    for (const std::string name : {"", "..", "../bob", "alice/../bob"}) {
        SCOPED_TRACE(name);
        // Joined to the root, "" names the root itself, ".." the folder above it and
        // "alice/../bob" the folder of bob. Clearing such a path would take files of other users,
        // so both files must survive each of these names.
        UserDefaults::standard().setString("login_name", name);
        clear();
        EXPECT_TRUE(fs::exists(root + "/bob/b.doc"));
        EXPECT_TRUE(fs::exists(root + "/alice/a.doc"));
    }
    // The valid name comes last, because it removes the file that the cases above check for.
    UserDefaults::standard().setString("login_name", "alice");
    clear();
    EXPECT_FALSE(fs::exists(root + "/alice/a.doc"));
    // The user's folder itself stays; just its content goes.
    EXPECT_TRUE(fs::exists(root + "/alice"));
    EXPECT_TRUE(fs::exists(root + "/bob/b.doc"));
}

TEST_F(SpringBoardHomeTest, OnlyWebUpdateAddressesAreOpened)
{
    // The scheme decides: http and https are opened, while file, javascript and tel are refused,
    // and so is an empty address.
    const std::vector<std::pair<std::string, bool>> cases = {{"http://127.0.0.1/app.apk", true},
        {"https://example.org/app", true}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"", false}, {"tel:123", false}};
    for (const auto& [url, opens] : cases) {
        // The list of opened addresses is emptied for each case. Without this the second accepted
        // address would be counted as two.
        Application::sharedApplication().reset();
        // The return value and the list of opened addresses are checked separately, so a refusal
        // that still opened the address would fail.
        EXPECT_EQ(SpringBoardActions::openUpdateAddress(url), opens) << url;
        EXPECT_EQ(Application::sharedApplication().openedURLs().size(), opens ? 1u : 0u) << url;
    }
}

TEST_F(SpringBoardHomeTest, TheVersionCheckOffersOnlyANewerVersionAndAForcedUpdateEndsTheProgram)
{
    // `answer` is the index of the alert's button: 0 accepts the update and 1 declines it. It
    // plays no part in the cases where no alert appears.
    struct Case {
        long long code;
        bool force;
        int answer; // of the update alert
    };
    // The running client's own code (the first entry of the configuration) is 144800.
    for (const Case c : {Case{144800, false, 0}, Case{144799, true, 0}, Case{144801, false, 0},
             Case{144801, false, 1}, Case{144900, true, 1}, Case{144900, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.code) + (c.force ? " forced" : "") + " answer " + std::to_string(c.answer));
        auto& app = Application::sharedApplication();
        app.reset();
        // The reply gives the same address in every case, so what is opened depends on the version
        // code and the button alone.
        terminal.on("uploadversion", Json{{"result", "1"}, {"version", "2.0"}, {"url", "http://get/new"},
                                         {"versionCode", c.code}, {"forceUpdate", c.force}});
        auto home = std::make_shared<SpringBoardViewController>();
        home->setTabbarIndex(4);
        UiDriver driver = show(home);
        ASSERT_EQ(jsonText(home->itemArray()[3], "name"), "检查更新");
        ASSERT_TRUE(driver.tap(*home->springView()->items()[3]->button()));
        EXPECT_TRUE(driver.showsOverlayText("正在检查最新版本."));
        // The request has to be answered before the queued work runs, and that work has to run
        // before the animations of the alert or the toast can be finished.
        ASSERT_TRUE(testsupport::settleRequests());
        driver.runPending();
        driver.finishAnimations();
        const bool newer = c.code > 144800;
        // ASSERT, because the lines below use the alert: a newer version without one would
        // otherwise dereference null.
        ASSERT_EQ(bool(driver.topAlert()), newer);
        if (!newer) {
            // An equal or older version is up to date, forced or not.
            EXPECT_TRUE(driver.showsOverlayText("已经是最新版本"));
            EXPECT_EQ(app.exitStatus(), std::nullopt);
            continue;
        }
        EXPECT_EQ(driver.topAlert()->title(), "更新");
        EXPECT_EQ(driver.topAlert()->message(), "是否要更新到最新版本?");
        driver.answerAlert(c.answer);
        EXPECT_EQ(app.openedURLs(),
            c.answer == 0 ? std::vector<std::string>{"http://get/new"} : std::vector<std::string>{});
        // A forced update ends the program with status 0 whichever button is tapped. Declining
        // 144900 opens nothing and still exits; accepting it opens the address and exits too.
        // Declining 144801 leaves the program running.
        EXPECT_EQ(app.exitStatus(), c.force ? std::optional<int>(0) : std::nullopt);
    }
}

TEST_F(SpringBoardHomeTest, TheExitSheetSignsOutByClosingThePageOrEndsTheProgram)
{
    for (const std::string answer : {"取消", "退出登录", "关闭应用"}) {
        SCOPED_TRACE(answer);
        Application::sharedApplication().reset();
        // The home is presented over a plain root, so that signing out has a screen to go back to
        // and the test can recognise it.
        auto root = std::make_shared<ViewController>();
        UiDriver driver = show(root);
        auto home = std::make_shared<SpringBoardViewController>();
        root->presentViewController(std::make_shared<NavigationController>(home), false);
        driver.finishAnimations();
        // Tab 5 brings up the sheet directly, without a menu having been chosen first.
        home->tabbarDidClicked(5);
        ASSERT_EQ(driver.actionSheets().size(), 1u);
        EXPECT_EQ(driver.actionSheets()[0]->title(), "退出");
        ASSERT_TRUE(driver.answerActionSheet(answer));
        driver.finishAnimations();
        // "退出登录" takes the page away, back to what was under it.
        EXPECT_EQ(driver.topScreen() == root, answer == "退出登录");
        // Closing the program sets the exit status but leaves the page where it is; cancelling
        // changes neither.
        EXPECT_EQ(Application::sharedApplication().exitStatus(),
            answer == "关闭应用" ? std::optional<int>(0) : std::nullopt);
    }
}

TEST_F(SpringBoardHomeTest, MeMenuIconsOpenTheirScreens)
{
    std::vector<std::string> opened;
    // `name` is captured by copy, because the loop variable ends with its turn and the factory
    // runs later; `opened` is captured by reference, so all four add to one list.
    for (const std::string name : {"PasswordSetViewController", "InfoSetViewController", "AboutNewViewController",
             "ChangeSkinViewController"})
        ScreenRegistry::shared().add(name, [&opened, name](const ScreenParams&) {
            opened.push_back(name);
            return std::make_shared<ViewController>();
        });
    auto home = std::make_shared<SpringBoardViewController>();
    home->setTabbarIndex(4);
    UiDriver driver = show(home);
    ASSERT_EQ(home->springView()->items().size(), 8u);
    // Each appearance rebuilds the grid: the items are looked up afresh.
    for (size_t i : {0u, 2u, 4u, 7u}) {
        ASSERT_TRUE(driver.tap(*home->springView()->items()[i]->button())) << i;
        driver.finishAnimations();
        // Dismissing the opened screen makes the home appear again, which fills the grid for the
        // next tap.
        home->dismissViewController(false);
        driver.finishAnimations();
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"PasswordSetViewController", "InfoSetViewController",
                          "AboutNewViewController", "ChangeSkinViewController"}));
    // Signing out asks first. This comes last because the alert is left unanswered over the home.
    ASSERT_TRUE(driver.tap(*home->springView()->items()[1]->button()));
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message(), "确定注销登录?");
}

TEST_F(SpringBoardUploadTest, EachUploadIconHasItsSheetAndAMissingCameraIsTold)
{
    struct Case {
        int menu;
        const char* icon;
        const char* title;
        int type;
    };
    // Both icons lead to the same three buttons; the type, 0 for a photo and 1 for the avatar,
    // tells the home what to do with the picture.
    for (const Case& c : {Case{2, "发照片", "上传图片", 0}, Case{4, "头像设置", "更新头像", 1}}) {
        SCOPED_TRACE(c.icon);
        UiDriver driver = tapIcon(c.menu, c.icon);
        EXPECT_EQ(home->uploadPicType(), c.type);
        ASSERT_EQ(driver.actionSheets().size(), 1u);
        const auto sheet = driver.actionSheets()[0];
        EXPECT_EQ(sheet->title(), c.title);
        EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"拍照", "从相册上传", "取消"}));
        // The stand-in device has no camera.
        ASSERT_TRUE(driver.answerActionSheet("拍照"));
        ASSERT_TRUE(driver.topAlert());
        EXPECT_EQ(driver.topAlert()->title(), "提示");
        EXPECT_EQ(driver.topAlert()->message(), "当前设备不支持此功能");
        EXPECT_EQ(driver.topAlert()->buttonTitleAtIndex(0), "确定");
        ASSERT_TRUE(driver.answerAlert("确定"));
        // One screen on the stack is the home alone, so no picker was opened behind the alert.
        EXPECT_EQ(driver.modalStack().size(), 1u);
    }
}

TEST_F(SpringBoardUploadTest, APickedPhotoOpensTheUploadPageUpright)
{
    std::vector<UploadImageArgs> opened;
    ScreenRegistry::shared().add("UploadImageViewController", [&](const ScreenParams& params) {
        // The arguments are copied, as they are read after the factory has returned. Parameters of
        // another type give null and leave the list empty, which the size check below reports.
        if (auto* args = params.get<UploadImageArgs>())
            opened.push_back(*args);
        return std::make_shared<ViewController>();
    });
    UiDriver driver = tapIcon(2, "发照片");
    // The picture is 40 by 20 and marked as turned right. Upright it is 20 by 40, so the page must
    // receive that size together with the orientation Up.
    pickFromLibrary(driver, uploadPicture(40, 20)->withOrientation(platform::ImageOrientation::Right));
    ASSERT_EQ(opened.size(), 1u);
    // This is the page's own type and not uploadPicType(), which is 0 for the same icon.
    EXPECT_EQ(opened[0].type, 1);
    ASSERT_TRUE(opened[0].image);
    EXPECT_EQ(opened[0].image->orientation(), platform::ImageOrientation::Up);
    EXPECT_EQ(opened[0].image->size(), Size(20, 40));
    ASSERT_EQ(driver.modalStack().size(), 2u);
    auto stack = std::dynamic_pointer_cast<NavigationController>(driver.modalStack().back());
    ASSERT_TRUE(stack);
    // The upload page is the root of a new navigation stack presented over the home.
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    // Picking a photo sends nothing yet, unlike picking an avatar, which is uploaded at once.
    EXPECT_TRUE(community.calls().empty());
}

TEST_F(SpringBoardUploadTest, APickedAvatarIsSentAndAnnouncedAfterItsToast)
{
    community.on("api/account.profileimage", Json{{"result", 1}, {"desc", "上传成功"}, {"url", "/files/a.jpg"}});
    UiDriver driver = tapIcon(4, "头像设置");
    pickFromLibrary(driver, uploadPicture(40, 20));
    // Checked before settle(), because the progress text has gone once the upload ends.
    EXPECT_TRUE(driver.showsOverlayText("上传中..."));
    settle(driver);
    const auto calls = community.calls("api/account.profileimage");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].ok()) << calls[0].describeProblems();
    EXPECT_FALSE(calls[0].request.parts.empty());
    EXPECT_FALSE(driver.showsOverlayText("上传中..."));
    EXPECT_TRUE(driver.showsOverlayText("上传成功"));
    // The notice waits for the toast: the count is 0 while the text shows and becomes 1 after
    // kUploadedSeconds.
    EXPECT_EQ(avatarChanged, 0);
    driver.advance(SpringBoardActions::kUploadedSeconds);
    EXPECT_EQ(avatarChanged, 1);
    EXPECT_EQ(driver.modalStack().size(), 1u);
}

TEST_F(SpringBoardUploadTest, AFailedAvatarUploadSaysSoAndAnnouncesNothing)
{
    struct Case {
        const char* name;
        LoopbackReply reply;
        const char* shown;
    };
    // A refusal with a `desc` shows that text; the other four fall back to the general one. The
    // result comes once as the number 0 and once as the text "0", and both count as refused.
    const Case cases[] = {
        {"refused", LoopbackReply::json(Json{{"result", 0}, {"desc", "没有文件"}}), "没有文件"},
        {"refused without a reason", LoopbackReply::json(Json{{"result", "0"}}), "上传失败"},
        {"platform error", LoopbackReply::json(Json{{"error", "invalid_token"}}), "上传失败"},
        {"no JSON", LoopbackReply::text("<html>busy</html>", "text/html"), "上传失败"},
        {"connection closed", LoopbackReply::closeConnection(), "上传失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        community.on("api/account.profileimage", [&c](const testsupport::CommunityCall&) { return c.reply; });
        // The cases share one fixture, so the count starts again for each of them.
        avatarChanged = 0;
        UiDriver driver = tapIcon(4, "头像设置");
        pickFromLibrary(driver, uploadPicture(30, 30));
        settle(driver);
        EXPECT_FALSE(driver.showsOverlayText("上传中..."));
        EXPECT_TRUE(driver.showsOverlayText(c.shown));
        EXPECT_FALSE(driver.showsOverlayText("上传成功"));
        // Time moves on before the count is read, since a notice sent after a toast would
        // otherwise be missed.
        driver.advance(2);
        EXPECT_EQ(avatarChanged, 0);
    }
}

TEST_F(SpringBoardHomeTest, TheAlbumIconsOpenTheClassAndThePersonalAlbums)
{
    // Both album icons are in menu 2 for user type "3".
    UserDefaults::standard().setString("type", "3");
    for (const auto& [name, classAlbums] : {std::pair{"班级相册", true}, std::pair{"个人相册", false}}) {
        SCOPED_TRACE(name);
        auto home = std::make_shared<SpringBoardViewController>();
        home->setTabbarIndex(2);
        UiDriver driver = show(home);
        const auto& items = home->itemArray();
        bool tapped = false;
        for (size_t i = 0; i < items.size(); ++i)
            if (jsonText(items[i], "name") == name)
                tapped = driver.tap(*home->springView()->items()[i]->button());
        // `tapped` stays false when no item has the name as well as when the tap fails, so a
        // missing icon cannot pass unnoticed.
        ASSERT_TRUE(tapped);
        driver.finishAnimations();
        ASSERT_FALSE(driver.modalStack().empty());
        auto presented = std::dynamic_pointer_cast<NavigationController>(driver.modalStack().back());
        // The albums page may be presented inside a navigation stack or by itself; either way the
        // cast checks its class.
        auto albums = std::dynamic_pointer_cast<AlbumsClassViewController>(
            presented ? presented->viewControllers().front() : driver.modalStack().back());
        ASSERT_NE(albums, nullptr);
        // Both icons open the same class, so this flag and the title are what tell the two pages
        // apart.
        EXPECT_EQ(albums->isClassAlbums(), classAlbums);
        EXPECT_EQ(albums->title(), classAlbums ? "班级相册" : "个人相册");
    }
}
