// The space tab: its entries per user type and what each opens, the binding
// screen of an unbound user, the offers button, and a picked photo on its way
// to the upload page.
#include "ClassSpaceFixture.h"

#include "classspace/ClassDiscussionViewController.h"
#include "classspace/KongJianVC.h"
#include "classspace/PhotoUploadPicker.h"
#include "classspace/TalkTableViewController.h"
#include "classspace/UploadImageViewController.h"
#include "core/Global.h"
#include "screenkit/ScreenRegistry.h"
#include "screenkit/SpaceScreenArgs.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/PhotoSourceSheet.h"
#include "widgets/HomeViewCell.h"
#include "widgets/OffersBarButton.h"

#include "platform/foundation/Deployment.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

#include <functional>

using namespace hs;
using namespace classspacetest;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Opens the space tab under different user settings and follows its entries to the screens they
// lead to. User type, binding state and offers count come from process-wide settings, so a test
// sets them first and then calls openTab, which builds a new tab. The tab's list is read through
// its data source, while entries are tapped through the driver as a user would.
class SpaceTabTest : public ClassSpaceTest {
protected:
    void SetUp() override
    {
        // The starting point is a bound user of type "3", who sees all entries; tests that need
        // another user overwrite these values before opening the tab.
        auto& defaults = platform::UserDefaults::standard();
        defaults.setInteger("KEY_ISBINDING_SCHOOLPAPER", 1);
        defaults.setString("type", "3");
    }

    // Replaces `tab` with a new one on each call, so changed settings take effect and earlier
    // references to its views no longer describe the tab on screen.
    std::shared_ptr<KongJianVC> openTab()
    {
        tab = std::make_shared<KongJianVC>();
        show(tab);
        return tab;
    }

    // One inner list per section, in table order. Going through the data source includes rows that
    // are scrolled out of sight.
    Rows rows() const
    {
        Rows shown;
        auto& table = *tab->listTableView();
        for (int s = 0; s < tab->numberOfSectionsInTableView(table); ++s) {
            shown.emplace_back();
            for (int r = 0; r < tab->numberOfRowsInSection(table, s); ++r) {
                auto cell = std::dynamic_pointer_cast<HomeViewCell>(
                    tab->cellForRowAtIndexPath(table, platform::IndexPath::forRow(r, s)));
                shown.back().push_back(cell->titleView()->text());
            }
        }
        return shown;
    }

    // Taps the row that shows `title`, as a person would.
    static bool tapRow(UiDriver& driver, const std::string& title)
    {
        // The title is a label inside the cell, so the loop climbs from it to the enclosing table
        // cell and taps that. If no view shows the title, the loop does not run and the failure is
        // reported.
        auto label = driver.find(title);
        for (platform::View* view = label.get(); view; view = view->superview())
            if (dynamic_cast<platform::TableViewCell*>(view))
                return driver.tap(*view);
        // Not fatal by itself: the caller decides through the returned value whether the test can
        // go on.
        ADD_FAILURE() << "no row shows " << title;
        return false;
    }

    std::shared_ptr<KongJianVC> tab;
};

// Four sections with 3, 1, 2 and 2 rows, the eight entries in all.
const Rows kAllEntries = {{"发照片", "说说", "班级动态"}, {"班级通讯录"}, {"个人相册", "班级相册"}, {"个人网盘", "班级网盘"}};

TEST_F(SpaceTabTest, TeachersAndParentsSeeTheEightEntriesOthersOnlyTheClassDisk)
{
    struct Case {
        // "0" makes `type` count and "1" makes `userType` count.
        const char* internet; // "KEY_ISINTERNET"
        const char* type;
        const char* userType;
        Rows expected;
    };
    // The last three rows give the two type keys different values, so reading the wrong one shows.
    // With "0", "2", "1" the type 2 leaves only the class disk, whereas taking the 1 would bring
    // all the entries.
    const Case cases[] = {
        {"0", "1", "", kAllEntries},
        {"0", "3", "", kAllEntries},
        {"0", "2", "1", {{"班级网盘"}}},
        // An internet account's type is its "userType".
        {"1", "2", "3", kAllEntries},
        {"1", "1", "2", {{"班级网盘"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.internet) + " " + c.type + " " + c.userType);
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("KEY_ISINTERNET", c.internet);
        defaults.setString("type", c.type);
        defaults.setString("userType", c.userType);
        openTab();
        EXPECT_EQ(rows(), c.expected);
        EXPECT_EQ(ui().navigationTitle(), "空间");
    }
}

TEST_F(SpaceTabTest, EachEntryOpensItsScreenWithItsArgument)
{
    std::vector<std::string> opened;
    // Registers an empty screen under `name` that notes its own opening, with the number from its
    // argument if there is one, for example "AlbumsClassViewController 1". The name is captured by
    // copy because the factory is called after this function has returned.
    auto standIn = [&](const std::string& name) {
        ScreenRegistry::shared().add(name, [&opened, name](const ScreenParams& params) {
            std::string what = name;
            // Yields null when the argument is of another type or absent, so a screen opened
            // without either of them is noted by its name alone.
            if (auto* albums = params.get<AlbumListArgs>())
                what += " " + std::to_string(albums->type);
            if (auto* disk = params.get<NetDiskArgs>())
                what += " " + std::to_string(disk->diskType);
            opened.push_back(what);
            return std::make_shared<platform::ViewController>();
        });
    };
    for (const char* name : {"ContactGroupViewController", "AlbumsClassViewController", "NewNetDiskListViewController"})
        standIn(name);
    // The two feeds are opened as real screens, so they need a reply to their first request.
    community.on("api/friend.getDyncamic", Json::array());
    community.on("api/class.getDyncamic", Json::array());
    openTab();
    UiDriver driver = ui();
    // Returns the screen that the entry opened and goes back to the tab, so the next title can be
    // found. The shared pointer keeps that screen alive after it has been popped.
    auto openEntry = [&](const std::string& title) {
        EXPECT_TRUE(tapRow(driver, title)) << title;
        driver.finishAnimations();
        auto top = driver.topScreen();
        navigation->popToRootViewController(false);
        driver.finishAnimations();
        return top;
    };
    EXPECT_TRUE(std::dynamic_pointer_cast<TalkTableViewController>(openEntry("说说")));
    EXPECT_TRUE(std::dynamic_pointer_cast<ClassDiscussionViewController>(openEntry("班级动态")));
    for (const char* title : {"班级通讯录", "个人相册", "班级相册", "个人网盘", "班级网盘"})
        openEntry(title);
    // Checks the order and the numbers, which run opposite ways: the personal album is 1 and the
    // class album 0, but the personal disk is 0 and the class disk 1.
    EXPECT_EQ(opened,
        (std::vector<std::string>{"ContactGroupViewController", "AlbumsClassViewController 1",
            "AlbumsClassViewController 0", "NewNetDiskListViewController 0", "NewNetDiskListViewController 1"}));
}

TEST_F(SpaceTabTest, AnUnboundUserSeesTheBindingScreenAndNoDraw)
{
    // Has to come before openTab, as it overrides the bound state from SetUp.
    platform::UserDefaults::standard().setInteger("KEY_ISBINDING_SCHOOLPAPER", 0);
    openTab();
    EXPECT_EQ(ui().navigationTitle(), "绑定");
    EXPECT_FALSE(ui().isOnScreen(*tab->listTableView()));
    ASSERT_TRUE(tab->bindingScreen());
    EXPECT_TRUE(ui().isOnScreen(*tab->bindingScreen()->view()));
    // The daily draw stays unprepared as long as the user is not bound.
    EXPECT_FALSE(tab->dailyDraw()->isSetUp());
}

TEST_F(SpaceTabTest, TheOffersButtonCountsOffersAndIsAbsentInReviewMode)
{
    Global::shareInstance().tongzhicount = 3;
    openTab();
    ASSERT_TRUE(tab->offersButton());
    EXPECT_FALSE(tab->offersButton()->redPoint()->isHidden());
    EXPECT_EQ(tab->offersButton()->countLabel()->text(), "3");
    EXPECT_TRUE(tab->navigationItem().rightBarButtonItem());

    // A count of 0 hides the red point, but the button itself remains. The tab is opened anew to
    // pick up the count.
    Global::shareInstance().tongzhicount = 0;
    openTab();
    EXPECT_TRUE(tab->offersButton()->redPoint()->isHidden());

    // The login name alone decides here: once it equals the configured one, the navigation bar has
    // no button on the right.
    platform::UserDefaults::standard().setString("KEY_loginName_NOW", platform::Deployment::value("REVIEW_LOGIN_NAME_1"));
    openTab();
    EXPECT_FALSE(tab->navigationItem().rightBarButtonItem());
}

TEST_F(SpaceTabTest, APickedPhotoReachesTheUploadPageUprightAndUncropped)
{
    community.on("api/photo.getalbums", Json::array({album(7, "我的相册")}));
    // Availability is set by hand, so the test does not depend on the device: the camera choice
    // must end in the alert, the library choice in the picker.
    platform::ImagePickerController::setSourceTypeAvailable(platform::ImagePickerSourceType::Camera, false);
    platform::ImagePickerController::setSourceTypeAvailable(platform::ImagePickerSourceType::PhotoLibrary, true);
    openTab();
    UiDriver driver = ui();

    ASSERT_TRUE(tapRow(driver, "发照片"));
    ASSERT_TRUE(driver.answerActionSheet("拍照"));
    driver.runPending();
    ASSERT_TRUE(driver.topAlert());
    EXPECT_EQ(driver.topAlert()->message(), "当前设备不支持此功能");
    driver.answerAlert("确定");
    // A single entry means that neither the alert nor a picker is left on top.
    EXPECT_EQ(driver.modalStack().size(), 1u) << "no picker without a camera";

    ASSERT_TRUE(tapRow(driver, "发照片"));
    ASSERT_TRUE(driver.answerActionSheet("从相册上传"));
    driver.runPending();
    driver.finishAnimations();
    auto picker = std::dynamic_pointer_cast<platform::ImagePickerController>(driver.modalStack().back());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->allowsEditing());
    // A portrait shot lying on its side (8 × 6 pixels shown turned), cropped in the editor.
    auto sideways = picture(8, 6)->withOrientation(platform::ImageOrientation::Right);
    // The crop covers only 3 × 3, yet the checks below expect the full size, so the upload page
    // must have received the picture from before the crop.
    picker->pick(sideways, nullptr, platform::Rect(0, 0, 3, 3));
    driver.runPending();
    driver.finishAnimations();

    auto upload = driver.topScreenAs<UploadImageViewController>();
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->type(), 1);
    ASSERT_TRUE(upload->image());
    EXPECT_EQ(upload->image()->orientation(), platform::ImageOrientation::Up);
    // The 8 × 6 pixels turned by a quarter show as 6 wide and 8 high. The upright copy keeps that
    // shown size, and its own pixel width goes from 8 to 6.
    EXPECT_EQ(upload->image()->size().width, sideways->size().width);
    EXPECT_EQ(upload->image()->size().height, sideways->size().height);
    EXPECT_EQ(upload->image()->pixelWidth(), 6) << "the whole picture, redrawn upright";
    EXPECT_TRUE(driver.shows("个人相册：只有自己能看到。要让全班看到，请在班级相册里上传"))
        << "the page says the photo goes into a personal album";

    // An upright picture goes over as it is.
    auto upright = picture();
    // Compares the pointers, so an equal-looking redrawn copy would fail.
    EXPECT_EQ(PhotoSourceSheet::uprightPicture(upright), upright);
}

TEST_F(SpaceTabTest, TheTabAndTheClassFeedTurnTheStatusBarTextLightAsTheyAppear)
{
    community.on("api/class.getDyncamic", Json::array());
    // Functions instead of finished screens, so that each is created only after the status bar has
    // been set back to dark.
    const std::vector<std::pair<const char*, std::function<platform::ViewController::Ptr()>>> screens{
        {"space tab", [] { return std::make_shared<KongJianVC>(); }},
        {"class feed", [] { return std::make_shared<ClassDiscussionViewController>(); }},
    };
    auto& app = platform::Application::sharedApplication();
    for (const auto& [name, make] : screens) {
        SCOPED_TRACE(name);
        // Dark text, as a screen with a light bar leaves it.
        app.setStatusBarStyle(platform::StatusBarStyle::Default);
        auto screen = make();
        show(screen);
        // Two separate things are checked: the style the application has after the screen
        // appeared, and the style the screen itself asks for.
        EXPECT_EQ(app.statusBarStyle(), platform::StatusBarStyle::LightContent);
        EXPECT_EQ(screen->preferredStatusBarStyle(), platform::StatusBarStyle::LightContent);
    }
}

} // namespace
