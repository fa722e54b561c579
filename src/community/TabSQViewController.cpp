/*
 * Offers the class community's entries below a header with the user's picture, name and class. The
 * two discussion buttons and the two photo buttons pass a code to entry(), which posts it as
 * kShowView when the user is signed in to the community. Otherwise login() fetches a token, then
 * the user's data, and posts the remembered code at the end. In both cases gotoShowList hears the
 * post and calls the matching member from seletors. Chat and the bar's button bypass this path and
 * need no community sign-in here.
 */
#include "community/TabSQViewController.h"

#include "community/Album_sqViewController.h"
#include "community/UploadPic_sqViewController.h"

#include "clients/account/OAuthClient_sq.h"
#include "clients/account/UserInfoClient_sq.h"
#include "core/LoginerUtil.h"
#include "core/SNUser.h"
#include "core/UserScoped.h"
#include "core/ViewUtil.h"
#include "screenkit/ScreenRegistry.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ListPopup.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/WeakBind.h"

#include <iterator>

namespace hs {

using namespace platform;

namespace {

// Element `row` of a user-defaults array as text; nothing past its end.
std::shared_ptr<Button> tabSqEntryButton(const std::string& title, const Rect& frame)
{
    auto button = std::make_shared<Button>(frame, ButtonType::System);
    button->setTitle(title);
    button->setBackgroundColor(Color::white());
    return button;
}

} // namespace

// The order matters: the index is the code sent by addDissus, disscuss, addPhoto and photoList,
// "0" to "3" in turn. Moving an element here without changing those codes makes a button open
// another's page.
const TabSQViewController::Entry TabSQViewController::seletors[4] = {&TabSQViewController::addTalk_sqNotification,
    &TabSQViewController::talkList_sqNotification, &TabSQViewController::addPhoto_sqNotification,
    &TabSQViewController::albumList_sqNotification};

TabSQViewController::TabSQViewController() = default;
TabSQViewController::~TabSQViewController()
{
    // An open class list goes with the page.
    if (classSwitch_ && classSwitch_->popup() && classSwitch_->popup()->isShown())
        classSwitch_->popup()->dismiss();
}

void TabSQViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    // Its own back button, as the older pages have it.
    setBackPageItem();
    setTitle(kTitle);
    auto& defaults = UserDefaults::standard();
    const Rect bounds = view()->bounds();
    view()->setBackgroundColor(Color::rgb255(238, 238, 238));
    // "说说" writes a post at once, without the partner sign-in.
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        "说说", this, &TabSQViewController::addTalk_sqNotification, Rect(0, 0, 52, 30)));

    // The skin's background lies behind the whole page; its pictures are light,
    // so the name and the class read in dark letters on it.
    auto background = std::make_shared<ImageView>(bounds);
    // Added first so that everything after it is drawn on top. The image name comes from the
    // stored skin setting.
    background->setImage(Image::named(defaults.stringForKey("skin_bg")));
    background->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view()->addSubview(background);
    imageView_ = std::make_shared<ImageView>(Rect(15, 20, 70, 70));
    imageView_->setBackgroundColor(Color::lightGray());
    view()->addSubview(imageView_);
    userName_ = std::make_shared<Label>(Rect(100, 25, bounds.width() - 110, 25));
    userName_->setFont(Font::boldSystemFont(18));
    userName_->setTextColor(Color::white(0.15));
    userName_->setText(defaults.stringForKey("userName"));
    view()->addSubview(userName_);
    className_ = std::make_shared<Label>(Rect(100, 58, 120, 25));
    className_->setFont(Font::systemFont(15));
    className_->setTextColor(Color::white(0.3));
    className_->setText(defaults.stringForKey("classname"));
    view()->addSubview(className_);
    auto change = tabSqEntryButton("切换班级", Rect(bounds.width() - 95, 56, 80, 30));
    change->addTarget(this, &TabSQViewController::changeclass, ControlEvent::TouchUpInside);
    view()->addSubview(change);

    struct Entry {
        const char* title;
        void (TabSQViewController::*action)();
    };
    // Each row ties a title to its action, and the loop below lays the rows out in this order.
    const Entry entries[] = {{"写讨论", &TabSQViewController::addDissus},
        {"讨论列表", &TabSQViewController::disscuss}, {"上传照片", &TabSQViewController::addPhoto},
        {"班级相册", &TabSQViewController::photoList}, {"聊天", &TabSQViewController::addChat}};
    // Buttons 44 high at steps of 56 leave gaps of 12: the tops lie at 130, 186, 242, 298 and 354,
    // and the last button ends at 398.
    double y = 130;
    for (const auto& entry : entries) {
        auto button = tabSqEntryButton(entry.title, Rect(20, y, bounds.width() - 40, 44));
        button->addTarget(this, entry.action, ControlEvent::TouchUpInside);
        view()->addSubview(button);
        y += 56;
    }
    // loadProfile and showAvatar both write into imageView_, so the first load and the observers
    // come after the header is built.
    loadProfile();
    observe(kUpdataPic, &TabSQViewController::showAvatar);
    observe(kShowView, &TabSQViewController::gotoShowList);
    observe(kReloadProfile, &TabSQViewController::loadProfile);
}

void TabSQViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    Application::sharedApplication().setStatusBarStyle(StatusBarStyle::LightContent);
    auto& defaults = UserDefaults::standard();
    // Read again at each showing, because entry() looks only at the member and the stored flag or
    // class may have changed while another page was in front.
    sqLogin_flag_ = defaults.boolForKey("sqLogin_flag");
    className_->setText(defaults.stringForKey("classname"));
}

void TabSQViewController::onBack()
{
    dismissViewController(true);
}

void TabSQViewController::tell(const std::string& text)
{
    OverlayHudHelper::showMsg(text, *view(), 1.0, kToastOffset);
}

void TabSQViewController::addDissus()
{
    // Written before entry(), so o_id is reset even if the sign-in then fails and no editor opens.
    UserDefaults::standard().setString("o_id", "");
    entry("0");
}

void TabSQViewController::disscuss() { entry("1"); }
void TabSQViewController::addPhoto() { entry("2"); }
void TabSQViewController::photoList() { entry("3"); }

void TabSQViewController::addChat()
{
    // Chat is asked for by a notification of its own; neither sqLogin_flag_ nor the codes of
    // seletors play a part.
    NotificationCenter::defaultCenter().post("TabMainShowViewNotification", std::string("22"));
}

void TabSQViewController::entry(const std::string& code)
{
    // Remembered before the branch because login() returns before its replies come. The last reply
    // posts whatever the member holds by then, so a later code replaces an earlier one.
    PostMsg_ = code;
    if (sqLogin_flag_)
        NotificationCenter::defaultCenter().post(kShowView, code);
    else
        login();
}

void TabSQViewController::gotoShowList(const Notification& notification)
{
    // The code travels as text and is turned into an index: "2" calls addPhoto_sqNotification,
    // while 4 is past the end of the table and does nothing.
    const long long code = jsonInt(Json(notification.objectText()));
    // Another code is no entry.
    if (code >= 0 && code < static_cast<long long>(std::size(seletors)))
        (this->*seletors[code])();
}

void TabSQViewController::login()
{
    // One HUD covers both requests; it is taken down by the failure handler or once the user's
    // data has arrived.
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText("连接中...");
    // The community account name is the stored login name behind a prefix: "abc" signs in as
    // "XQ_abc".
    const std::string name = "XQ_" + UserDefaults::standard().stringForKey("login_name");
    const std::string password = SNUser::getpwd().value_or("");
    // Shared by both requests and captured by value in their handlers, since login() has returned
    // by the time a reply arrives.
    auto failed = [this](const CallError& error) {
        ProgressHud::hideHUDForView(*view(), true);
        Log::line("err:" + error.netError.message);
        tell("连接服务错误,请重试");
    };
    // The owner is taken when the request starts, not when the reply arrives; that is what lets
    // the handler notice a change of user in between.
    signIn_.start([&](auto done) { return OAuthClient_sq::sharedClient().signIn(name, password, done); },
        [this, failed, owner = UserScope::owner()](ServiceResult<OAuthToken_sq> token) {
            // A token that comes after its user left is not the next user's to keep.
            if (!owner.current())
                return;
            if (!token)
                return failed(token.error());
            const std::string access = token.value().access_token;
            // Stored only after the owner check, and before the second request, which gets the
            // token passed directly.
            LoginerUtil::setSecret("access_token_sq", access);
            signIn_.start(
                [&](auto done) { return UserInfoClient_sq::sharedClient().getUser_sq(access, done); },
                [this, failed, owner](ServiceResult<UserInfo_sq> user) {
                    // Checked a second time, as the user may also change while this request runs;
                    // nothing below may then be written into the next user's settings.
                    if (!owner.current())
                        return;
                    if (!user)
                        return failed(user.error());
                    ProgressHud::hideHUDForView(*view(), true);
                    const UserInfo_sq& info = user.value();
                    // Both id and name are required, and the text "(null)" counts as missing.
                    // Leaving here keeps the login flag unset, so the next tap on an entry signs
                    // in again.
                    if (info.sq_id.empty() || info.sq_id == "(null)" || info.sq_name.empty()
                        || info.sq_name == "(null)") {
                        tell("此账户获取社区信息错误");
                        return;
                    }
                    auto& defaults = UserDefaults::standard();
                    defaults.setString("user_id_sq", info.sq_id);
                    // Of several classes the first one is taken. A user without classes leaves the
                    // stored sq_class_id as it was.
                    if (!info.user_class.empty())
                        defaults.setString("sq_class_id", info.user_class.front().class_id);
                    // The member serves the next tap on this page at once; the stored copy is what
                    // viewWillAppear reads later.
                    sqLogin_flag_ = true;
                    defaults.setBool("sqLogin_flag", true);
                    auto& center = NotificationCenter::defaultCenter();
                    center.post(kUpdataPic, info.profile_url);
                    // Posted last because gotoShowList answers by opening a page; the user id, the
                    // class and the flag are stored by then.
                    center.post(kShowView, PostMsg_);
                });
        });
}

void TabSQViewController::addTalk_sqNotification()
{
    // Reached both from the bar's button and as code "0", so o_id is reset here too and does not
    // depend on addDissus having run.
    UserDefaults::standard().setString("o_id", "");
    presentViewController(
        std::make_shared<NavigationController>(ScreenRegistry::shared().make("TalkAddViewController")), true);
}

void TabSQViewController::addPhoto_sqNotification()
{
    // Set before the picker opens, so the value is already in place when a picked photo leads to
    // the upload page.
    UserDefaults::standard().setString("aidname", "");
    picker_.choose(*this, [](const ImagePtr& picked) {
        // Re-encoded once, at the quality of the other community uploads.
        const auto data = picked->jpegData(kUploadJpegQuality);
        Log::line("=====data length is " + std::to_string(data.size()));
        auto encoded = Image::fromData(data);
        // If the re-encoded bytes cannot be read back as an image, the picked photo itself is
        // handed over, so the choice is not lost.
        return CommunityPhotoPicker::handOver(
            std::make_shared<UploadPic_sqViewController>(), encoded ? encoded : picked);
    });
}

void TabSQViewController::albumList_sqNotification()
{
    presentViewController(std::make_shared<NavigationController>(std::make_shared<Album_sqViewController>()), true);
}

void TabSQViewController::loadProfile()
{
    auto& defaults = UserDefaults::standard();
    // The picture is looked up by "id" when the stored type is "1", and by "login_name" for every
    // other value.
    const std::string key = defaults.stringForKey("type") == "1" ? "id" : "login_name";
    RemoteImage::setImage(*imageView_, LoginerUtil::imageOfUserWith(defaults.stringForKey(key)), nullptr,
        RemoteImageLoader::RetryFailed);
}

void TabSQViewController::showAvatar(const Notification& notification)
{
    // Here the notification's text is itself the picture's address, such as the profile_url that
    // login() posts, unlike loadProfile, which derives one from stored settings.
    RemoteImage::setImage(*imageView_, notification.objectText(), nullptr, RemoteImageLoader::RetryFailed);
}

void TabSQViewController::changeclass()
{
    // Made on the first tap and kept for later ones, so the handler is set once; the destructor
    // closes the list if it is still open.
    if (!classSwitch_) {
        classSwitch_ = std::make_shared<ClassSwitchPopup>();
        classSwitch_->setFailureOffset(kToastOffset);
        // The label is refreshed from the stored class name, and the weak binding keeps the popup,
        // which the page owns, from owning the page in return.
        classSwitch_->setChosenHandler(bindWeakCall(
            this, [this] { className_->setText(UserDefaults::standard().stringForKey("classname")); }));
    }
    classSwitch_->open(*view());
}

} // namespace hs
