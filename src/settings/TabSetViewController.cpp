/*
 * Lays out the older settings tab from a table of titles and actions and refreshes its header as
 * the tab comes and goes. Most buttons do no work here: they post a show code through show() and
 * leave the page change to the receiver, while cache clearing and the about box are handled on the
 * spot. Class switching is delegated to classSwitch_, made in viewDidLoad, whose callback rewrites
 * the class name and moves the arrow. Texts and avatar are renewed in viewWillAppear, the skin
 * pictures in viewDidAppear.
 */
#include "settings/TabSetViewController.h"

#include "core/LoginerUtil.h"
#include "screenkit/Skin.h"
#include "settings/AboutNewViewController.h"
#include "widgets/OlderClassSwitch.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/RemoteImageLoader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WeakBind.h"


namespace hs {

using platform::Color;
using platform::Rect;
using platform::UserDefaults;

namespace {

constexpr double kTabSetBandHeight = 100;
constexpr double kTabSetRowHeight = 44;
constexpr double kTabSetTallScreen = 568;

std::shared_ptr<platform::Label> tabSetLabel(const Rect& frame, double size, bool bold)
{
    auto label = std::make_shared<platform::Label>(frame);
    label->setFont(bold ? platform::Font::boldSystemFont(size) : platform::Font::systemFont(size));
    label->setTextColor(Color::white());
    label->setBackgroundColor(Color::clear());
    return label;
}

// The skin's picture named by a user default, else skin 1's.
platform::ImagePtr tabSetSkinImage(const char* key, const std::string& fallback)
{
    const std::string name = UserDefaults::standard().stringForKey(key);
    // An unset default reads as an empty string, which is what selects the fallback.
    return platform::Image::named(name.empty() ? fallback : name);
}

} // namespace

const std::vector<TabSetViewController::Entry>& TabSetViewController::entries()
{
    // The order here is the order on screen, and viewDidLoad derives every position from it. A new
    // entry moves the ones after it and the sign-out button down by 45 points.
    static const std::vector<Entry> list = {
        {"切换班级", &TabSetViewController::changeclass},
        {"修改密码", &TabSetViewController::change_pwd},
        {"信息设置", &TabSetViewController::infoset},
        {"更换皮肤", &TabSetViewController::change_skin},
        {"上传头像", &TabSetViewController::uploadproimage},
        {"清空缓存", &TabSetViewController::cleanCache},
        {"关于", &TabSetViewController::about},
    };
    return list;
}

std::string TabSetViewController::aboutMessage()
{
    return std::string(AboutNewViewController::kBrandLine) + ",版本:v" + AboutNewViewController::kShortVersionString
        + "\n";
}

TabSetViewController::TabSetViewController() = default;

TabSetViewController::~TabSetViewController() = default;

void TabSetViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    auto& defaults = UserDefaults::standard();
    // The tab can be shown without a navigation controller, so the bar is hidden only if there is
    // one.
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(true, false);
    view()->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
    // Only a screen exactly 568 high gets this frame. It is set before the bounds are read below,
    // because the background picture takes its size from them.
    if (platform::Screen::mainScreen().bounds().height() == kTabSetTallScreen) {
        Rect frame = view()->frame();
        view()->setFrame(Rect(frame.x(), frame.y(), frame.width(), kTabSetTallScreen));
    }
    const double width = view()->bounds().width();
    view()->setBackgroundColor(Color::rgb255(235, 235, 242));

    // Added first, so it lies behind the band and the buttons.
    skin_bg_ = std::make_shared<platform::ImageView>(view()->bounds());
    skin_bg_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
    view()->addSubview(skin_bg_);
    skin_top_ = std::make_shared<platform::ImageView>(Rect(0, 0, width, kTabSetBandHeight));
    // The colour fills the band until viewDidAppear sets the skin's picture.
    skin_top_->setBackgroundColor(Color::rgb255(37, 128, 206));
    // Image views ignore touches by default, and so would everything inside them; without this the
    // class button and the arrow on the band would get no taps.
    skin_top_->setUserInteractionEnabled(true);
    view()->addSubview(skin_top_);

    imageView_ = std::make_shared<platform::ImageView>(Rect(15, 20, 60, 60));
    imageView_->setBackgroundColor(Color::white(1, 0.3));
    imageView_->layer().cornerRadius = 30;
    imageView_->setClipsToBounds(true);
    skin_top_->addSubview(imageView_);
    userName_ = tabSetLabel(Rect(90, 22, width - 100, 26), 18, true);
    userName_->setText(defaults.stringForKey("userName"));
    skin_top_->addSubview(userName_);
    className_ = tabSetLabel(Rect(90, 54, width - 120, 22), 15, false);
    skin_top_->addSubview(className_);
    // The callback reaches classSwitch_ through placeArrow, so it may run only after create has
    // returned and the result is stored. It sets the text first, as the arrow is placed from the
    // class label.
    classSwitch_ = OlderClassSwitch::create(view(), platform::bindWeakCall(this, [this] {
        className_->setText(UserDefaults::standard().stringForKey("classname"));
        placeArrow();
    }));
    skin_top_->addSubview(classSwitch_->arrow());
    // The class name answers taps over its whole line.
    class_label_ = std::make_shared<platform::Button>(Rect(90, 48, width - 100, 34));
    class_label_->setAccessibilityIdentifier("class_label");
    class_label_->addTarget(this, &TabSetViewController::class_label, platform::ControlEvent::TouchUpInside);
    skin_top_->addSubview(class_label_);

    // The first row starts at 112 and each takes 44 plus a gap of 1. With seven entries the last
    // starts at 382, y ends at 427 and the sign-out button sits at 441.
    double y = kTabSetBandHeight + 12;
    for (const auto& entry : entries()) {
        auto button = std::make_shared<platform::Button>(Rect(0, y, width, kTabSetRowHeight));
        button->setTitle(entry.title);
        button->setTitleColor(Color::rgb255(51, 51, 51));
        button->titleLabel()->setFont(platform::Font::systemFont(16));
        button->setBackgroundColor(Color::white());
        button->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Left);
        button->setContentEdgeInsets(platform::EdgeInsets{0, 20, 0, 0});
        // The entry's member function pointer is the button's target action, so a new row needs
        // nothing more than its line in entries().
        button->addTarget(this, entry.action, platform::ControlEvent::TouchUpInside);
        view()->addSubview(button);
        buttons_.push_back(button);
        y += kTabSetRowHeight + 1;
    }
    auto logoutButton = std::make_shared<platform::Button>(Rect(20, y + 14, width - 40, kTabSetRowHeight));
    logoutButton->setTitle(kLogoutTitle);
    logoutButton->setTitleColor(Color::white());
    logoutButton->setBackgroundColor(Color::rgb255(220, 72, 60));
    logoutButton->layer().cornerRadius = 5;
    logoutButton->addTarget(this, &TabSetViewController::logout, platform::ControlEvent::TouchUpInside);
    view()->addSubview(logoutButton);
    // Sign-out follows the entries, so the first buttons share their index with entries() and this
    // one is the last.
    buttons_.push_back(logoutButton);

    observeNotification("updataPic", platform::bindWeakCall(this, [this](const platform::Notification& note) {
        goTo(note);
    }));
    observeNotification("reloadProfile", platform::bindWeakCall(this, [this](const platform::Notification&) {
        loadProfile();
    }));
}

void TabSetViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // The text is set before placeArrow runs below, since the arrow's place is worked out from
    // this label.
    className_->setText(UserDefaults::standard().stringForKey("classname"));
    loadProfile();
    placeArrow();
}

void TabSetViewController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    // Read at each appearance rather than once at load, so a skin chosen on another page is picked
    // up on return. If a key is empty, the picture of skin "1" is used, for the band and the
    // background separately.
    skin_top_->setImage(tabSetSkinImage(Skin::kTabTitleKey, Skin::imagesFor("1").tabTitle));
    skin_bg_->setImage(tabSetSkinImage(Skin::kBgKey, Skin::imagesFor("1").bg));
}

void TabSetViewController::placeArrow()
{
    classSwitch_->placeArrow(*className_);
}

void TabSetViewController::loadProfile()
{
    // The address is always built from "id" here, whatever the account's type.
    platform::RemoteImage::setImage(*imageView_, LoginerUtil::imageOfUserWith(UserDefaults::standard().stringForKey("id")),
        nullptr, platform::RemoteImageLoader::RetryFailed);
}

void TabSetViewController::goTo(const platform::Notification& notification)
{
    // The notification brings the new picture's address as its object, so nothing is read from the
    // defaults.
    platform::RemoteImage::setImage(*imageView_, notification.objectText(), nullptr, platform::RemoteImageLoader::RetryFailed);
}

void TabSetViewController::show(const char* code)
{
    // The code is wrapped in a std::string because the object's type matters to a receiver: an
    // any_cast to std::string does not match a const char*. The codes are shared with whoever
    // handles this notification, so they cannot be renumbered on this side alone.
    platform::NotificationCenter::defaultCenter().post(kShowPageNotification, std::string(code));
}

void TabSetViewController::change_pwd()
{
    show("0");
}

void TabSetViewController::infoset()
{
    show("4");
}

void TabSetViewController::change_skin()
{
    show("13");
}

void TabSetViewController::uploadproimage()
{
    show("14");
}

void TabSetViewController::logout()
{
    // The cancel button has index 0 and the first of the others index 1, so 1 means confirmed. The
    // callback captures nothing, as show is static, and therefore does not depend on this screen
    // still being there.
    platform::AlertView::show(kLogoutTitle, kLogoutMessage, "取消", {"确定"}, [](platform::AlertView&, int index) {
        if (index == 1)
            show("1");
    });
}

void TabSetViewController::cleanCache()
{
    // The confirming button is the alert's first (its cancel) button.
    platform::AlertView::show(kCleanTitle, kCleanMessage, "确定", {"取消"},
        platform::bindWeakCall(this, [this](platform::AlertView&, int index) {
            // The reverse of logout: the confirming title stands in the cancel place, so here 0
            // confirms and 1 declines. Swapping the titles means changing this test too.
            if (index != 0)
                return;
            // Both loaders are cleared before the message, so the text appears once the clearing
            // calls have returned.
            platform::RemoteImageLoader::sharedLoader().clearDiskCache();
            platform::RemoteImageLoader::secondLoader().clearCache();
            OverlayHudHelper::showMsg(kCleanedText, *view());
        }));
}

void TabSetViewController::about()
{
    platform::AlertView::show(kAboutTitle, aboutMessage(), "确定");
}

const std::shared_ptr<platform::ImageView>& TabSetViewController::arrow() const
{
    // classSwitch_ exists only from viewDidLoad on; calling this or rotationCount before the view
    // has loaded would dereference null.
    return classSwitch_->arrow();
}

int TabSetViewController::rotationCount() const
{
    return classSwitch_->rotationCount();
}

void TabSetViewController::class_label()
{
    // This is the switch's own changeclass, not the method of the same name below, which calls
    // open and leaves the arrow alone at first.
    classSwitch_->changeclass();
}

// The "切换班级" entry offers the classes; only the list closing turns the arrow.
void TabSetViewController::changeclass()
{
    classSwitch_->open();
}

} // namespace hs
