#include "shell/MainTabViewController.h"

#include "clients/account/IMOAuthClient.h"
#include "clients/account/SessionSignOut.h"
#include "clients/chat/ChatDB.h"
#include "clients/chat/ChatDetailInfo.h"
#include "clients/chat/IMClient.h"
#include "clients/familyschool/SMSClinet.h"
#include "clients/resources/DownloadFolder.h"
#include "core/LoginerUtil.h"
#include "core/SNUser.h"
#include "core/UserScoped.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "screenkit/OlderShellArgs.h"
#include "screenkit/ScreenRegistry.h"
#include "settings/InfoSetViewController.h"
#include "shell/BadgeTabBarController.h"
#include "widgets/PhotoSourceSheet.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

namespace {

using MainTabAction = void (MainTabViewController::*)();

// Codes 0 to 23, in code order.
constexpr std::array<MainTabAction, MainTabViewController::kActionCount> kMainTabActions = {
    &MainTabViewController::changePwd, &MainTabViewController::logout, &MainTabViewController::familySendSMS,
    &MainTabViewController::netDisk, &MainTabViewController::infoSet, &MainTabViewController::familyReceviceBox,
    &MainTabViewController::familySendBox, &MainTabViewController::reporterStation,
    &MainTabViewController::lesson_table, &MainTabViewController::studyResorce,
    &MainTabViewController::familyFavBox, &MainTabViewController::addDisscuss,
    &MainTabViewController::disscussList, &MainTabViewController::changeSkin,
    &MainTabViewController::uploadProImage, &MainTabViewController::addPhoto, &MainTabViewController::photoList,
    &MainTabViewController::videoShow, &MainTabViewController::changeClass,
    &MainTabViewController::downloadedFile, &MainTabViewController::addrList, &MainTabViewController::mood,
    &MainTabViewController::addChat, &MainTabViewController::familarityNum};

bool mainTabUserIsTeacher()
{
    return UserDefaults::standard().stringForKey("type") == "1";
}

} // namespace

MainTabViewController::MainTabViewController()
    : MainTabViewController("SwipeTab", Size(Screen::mainScreen().applicationFrame().width(), 49),
          Color::pattern("beijingtu.png"), Size(64, 49), "set_p1.png")
{
}

MainTabViewController::MainTabViewController(const std::string& title, Size tabBarSize,
    std::optional<Color> tabBarBackgroundColor, Size itemSize, std::string arrow)
    : SwipeTabViewController(title, tabBarSize, tabBarBackgroundColor, itemSize, std::move(arrow))
{
    setup();
    makeTabBar();
}

MainTabViewController::~MainTabViewController()
{
    stopTimer();
}

std::array<std::string, 5> MainTabViewController::homeNames()
{
    if (mainTabUserIsTeacher())
        return {"TabFamilySchoolViewController", "TabTeacherSMSViewController", "TabClassSpaceViewController",
            "TabStudyViewController", "TabSetViewController"};
    return {"TabFamilySchoolParentViewController", "TabClassSpaceViewController", "TabAddrListViewController",
        "TabStudyViewController", "TabSetViewController"};
}

void MainTabViewController::setup()
{
    observe(kShowViewNotification, &MainTabViewController::gotoShow);
    auto& defaults = UserDefaults::standard();
    defaults.setString("IMFlag", "0");
    defaults.setString("post_chatid", "");
    defaults.setString("chat_id", "");
    observe(kSendMessage, &MainTabViewController::IMsendMsg);
    observe(IMClient::kBannerTapped, &MainTabViewController::tapReceivedNotificationHandler);
    observe(kPresentNews, &MainTabViewController::presentZiXunVC);
    observe(kRefreshUnread, &MainTabViewController::refreshUnreadNUm);
    const Rect app = Screen::mainScreen().applicationFrame();
    viewFrame = Rect(app.origin.x, app.origin.y, app.width(), app.height());

    const auto names = homeNames();
    auto& registry = ScreenRegistry::shared();
    for (size_t i = 0; i < names.size(); ++i) {
        char image[32];
        std::snprintf(image, sizeof image, "SlideBarItem%.2d.png", static_cast<int>(i + 1));
        const bool addressHome = names[i] == "TabAddrListViewController";
        tabBarItems_.push_back({image,
            registry.make(names[i], addressHome ? ScreenParams::of(AddressListHomeArgs{"2"}) : ScreenParams())});
    }
    refreshUnreadNUm();
}

void MainTabViewController::IMsendMsg(const Notification& note)
{
    Log::line("send: " + note.objectText());
}

void MainTabViewController::viewWillAppear(bool animated)
{
    SwipeTabViewController::viewWillAppear(animated);
    view()->setBackgroundColor(Color::white());
    Application::sharedApplication().setStatusBarStyle(StatusBarStyle::LightContent);
}

void MainTabViewController::gotoShow(const Notification& note)
{
    UserDefaults::standard().setString("reply", "0");
    const long long code = textIntValue(note.objectText());
    // Unsigned, as the homes' codes are: a negative code falls outside too.
    if (static_cast<unsigned long long>(code) >= static_cast<unsigned long long>(kActionCount))
        return;
    (this->*kMainTabActions[static_cast<size_t>(code)])();
}

// --- unread poll

void MainTabViewController::stopTimer()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

void MainTabViewController::refreshUnreadNUm()
{
    const auto interval = InfoSetViewController::infoInterval();
    auto& center = NotificationCenter::defaultCenter();
    if (!interval) {
        center.post("REFRESH_UNREAD_NUM");
        return;
    }
    const long long seconds = textIntValue(*interval);
    if (seconds < 1) {
        center.post("REFRESH_UNREAD_NUM");
        stopTimer();
        return;
    }
    getResults();
    stopTimer();
    timer_ = scheduleTimer(static_cast<double>(seconds), true, &MainTabViewController::getResults);
}

void MainTabViewController::getResults()
{
    countQuery_.start([](auto done) { return SMSClinet::sharedClient().get_NoticeNum(done); },
        [owner = UserScope::owner()](const ServiceResult<Json>& reply) {
            if (!reply) {
                Log::line("error:" + reply.error().desc);
                return;
            }
            // Counts that come after their user left are not the next user's.
            if (jsonText(reply.value(), "result") != "1" || !owner.current())
                return;
            const auto loginer = LoginerUtil::nameOfCurrentLoginer();
            if (!loginer)
                return;
            Json entry = Json::object();
            if (LoginerUtil::isExistedPlist()) {
                Json last = LoginerUtil::lastCurrentMessageDic();
                entry["LAST_MESSAGES"] = last.is_object() ? last : Json::object();
            }
            entry["CURRENT_MESSAGES"] = reply.value();
            LoginerUtil::writeMessageInfoToPlist(Json{{*loginer, entry}});
            NotificationCenter::defaultCenter().post("REFRESH_UNREAD_NUM");
        });
}

// --- actions

void MainTabViewController::present(const std::string& className, const ScreenParams& params)
{
    auto nav = std::make_shared<NavigationController>(ScreenRegistry::shared().make(className, params));
    presentViewController(nav, true);
}

void MainTabViewController::changePwd()
{
    auto nav = std::make_shared<NavigationController>(ScreenRegistry::shared().make("PasswordSetViewController"));
    nav->view()->setFrame(view()->frame());
    presentViewController(nav, true);
}

void MainTabViewController::logout()
{
    stopTimer();
    auto& defaults = UserDefaults::standard();
    defaults.setString("login_name", "");
    defaults.synchronize();
    SNUser::setToken(nullptr);
    // Left open, the chat session and the partners' tokens would serve whoever
    // signs in next; every password and token of the user goes with them.
    SessionSignOut::closeSessions();
    ViewController* presenter = presentingViewController();
    dismissViewController(false, [presenter, weak = std::weak_ptr<void>(lifeToken())] {
        if (!presenter || weak.expired())
            return;
        presenter->presentViewController(
            std::make_shared<NavigationController>(ScreenRegistry::shared().make("LoginPageViewController")), true);
    });
}

void MainTabViewController::familySendSMS()
{
    UserDefaults::standard().setString("flash_famNum", "1");
    present("NewSmsViewController");
}

void MainTabViewController::netDisk() { present("NetDiskViewController"); }
void MainTabViewController::infoSet() { present("InfoSetViewController"); }
void MainTabViewController::familyReceviceBox() { present("FamilySchoolViewController"); }
void MainTabViewController::familySendBox() { present("FamilySchoolViewController"); }
void MainTabViewController::reporterStation() { present("ReporterStationViewController"); }
void MainTabViewController::lesson_table() { present("TableViewController"); }
void MainTabViewController::studyResorce() { present("ResoureMainViewController"); }
void MainTabViewController::familyFavBox() { present("FamilySchoolViewController"); }

void MainTabViewController::addDisscuss()
{
    UserDefaults::standard().setString("o_id", "0");
    present("TwitterVC");
}

void MainTabViewController::disscussList() { present("TwiterListViewController"); }
void MainTabViewController::changeSkin() { present("ChangeSkinViewController"); }
void MainTabViewController::uploadProImage() { uploadSheet(1); }
void MainTabViewController::addPhoto() { uploadSheet(0); }
void MainTabViewController::photoList() { present("Album_sqViewController"); }
void MainTabViewController::videoShow() { present("VideoListViewController"); }

void MainTabViewController::changeClass()
{
    std::vector<std::string> rows;
    for (int row = 0; row < 3; ++row)
        rows.push_back("Section 0 Row " + std::to_string(row));
    AlertView::show("Choose an option...", "", "Cancel", rows, [](AlertView&, int) { });
}

void MainTabViewController::downloadedFile()
{
    // The login name becomes a folder: a name that could leave "download" opens nothing.
    const auto folder = DownloadFolder::userFolder();
    if (!folder)
        return;
    present("FolderViewController", ScreenParams::of(FolderBrowserArgs{*folder, false}));
}

void MainTabViewController::addrList()
{
    present("TabAddrListViewController", ScreenParams::of(AddressListHomeArgs{"1"}));
}

void MainTabViewController::mood() { present("TalkListViewController"); }
void MainTabViewController::addChat() { }

void MainTabViewController::familarityNum()
{
    // 70 on a pad; the stand-in device is a phone.
    auto tabs = std::make_shared<BadgeTabBarController>(50u);
    tabs->setMinimumHeightToDisplayTitle(40);
    auto& registry = ScreenRegistry::shared();
    tabs->setViewControllers(
        {registry.make("FamiliarityNumberViewController"), registry.make("FamiliarityViewController")});
    tabs->view()->setFrame(view()->frame());
    presentViewController(tabs, true);
}

void MainTabViewController::presentZiXunVC()
{
    auto nav = std::make_shared<NavigationController>(
        ScreenRegistry::shared().make("ZXMainViewController", ScreenParams::of(NewsHomeArgs{true})));
    nav->setNavigationBarHidden(true);
    presentViewController(nav, true);
}

void MainTabViewController::tapReceivedNotificationHandler(const Notification& note)
{
    Log::line("321Received touch for notification with text: ");
    auto& defaults = UserDefaults::standard();
    if (const auto* message = std::any_cast<ChatDetailInfo>(&note.object)) {
        const bool group = !message->group_id.empty();
        chat_id = group ? message->group_id : message->contact_id;
        chat_type = group ? "group" : "person";
        chat_name = group ? ChatDB().findNameWithGroup_id(defaults.stringForKey("login_name"), chat_id)
                          : message->contact_name;
    }
    defaults.setString("chat_id", chat_id);
    defaults.setString("chat_type", chat_type);
    defaults.setString("chat_name", chat_name);
    NotificationCenter::defaultCenter().post(kShowNotifition, static_cast<ViewController*>(this));
    presentViewController(
        std::make_shared<NavigationController>(ScreenRegistry::shared().make("ChatViewController")), false);
}

// --- photo upload

void MainTabViewController::uploadSheet(int type)
{
    upload_type_ = type;
    UserDefaults::standard().setString("aidname", "");
    PhotoSourceSheet::show(
        *this, *view(), PhotoSourceSheet::Options(), pickerSelf_.as<ImagePickerControllerDelegate>(this));
}

void MainTabViewController::didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& media)
{
    if (!media.originalImage) {
        picker.dismissViewController(true);
        return;
    }
    img_ = Image::fromData(media.originalImage->jpegData(kUploadJpegQuality));
    auto upload = std::make_shared<NavigationController>(ScreenRegistry::shared().make(
        upload_type_ != 0 ? "UploadProfileImage_sqViewController" : "UploadPic_sqViewController"));
    NotificationCenter::defaultCenter().post(kUploadPicNotification, img_);
    picker.dismissViewController(true, [weak = std::weak_ptr<void>(lifeToken()), this, upload] {
        if (!weak.expired())
            presentViewController(upload, false);
    });
}

void MainTabViewController::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

void MainTabViewController::login()
{
    const std::string name = UserDefaults::standard().stringForKey("login_name");
    const std::optional<std::string> password = SNUser::getpwd();
    // Nothing to sign in with: no request (the service would only refuse it).
    if (name.empty() || !password || password->empty())
        return;
    chatLogin_.start([&](auto done) { return IMOAuthClient::sharedClient().signIn(name, *password, done); },
        [owner = UserScope::owner()](ServiceResult<IMOAuthToken> token) {
            if (!token) {
                Log::line("err:" + token.error().desc);
                return;
            }
            // A token that comes after its user left is not the next user's.
            if (!token->access_token.empty() && owner.current())
                LoginerUtil::setSecret("im_access_token", token->access_token);
        });
}

bool MainTabViewController::shouldChangeTextInRange(TextView&, Utf16Range, const std::string& text)
{
    return text.find('\n') == std::string::npos;
}

} // namespace hs
