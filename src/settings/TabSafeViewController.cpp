/*
 * Builds the safety tab once and then keeps it current from user defaults and notifications. The
 * unread mark is driven by notifications alone, while name, class and avatar address come from the
 * defaults. A tap on either button goes through markSeen first, which writes the seen count and
 * tells others to hide their mark, and only then opens the messages or the class popup. The
 * callbacks touch the labels and images directly, so they are registered after those are built.
 */
#include "settings/TabSafeViewController.h"

#include "core/LoginerUtil.h"
#include "widgets/ClassSwitchPopup.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/RemoteImageLoader.h"
#include "platform/ui/WeakBind.h"

#include <any>
#include <vector>

namespace hs {

using platform::Color;
using platform::Rect;
using platform::UserDefaults;

namespace {

std::shared_ptr<platform::Button> tabSafeButton(const Rect& frame, const char* title, const Color& colour)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->titleLabel()->setFont(platform::Font::boldSystemFont(17));
    button->setBackgroundColor(colour);
    button->layer().cornerRadius = 6;
    return button;
}

// The kind and text of an unread notification's object: [kind, text].
std::optional<std::pair<std::string, std::string>> tabSafeUnreadPair(const std::any& object)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so both shapes
    // can be tried in turn. A list of fewer than two entries falls through to nullopt.
    if (const auto* list = std::any_cast<std::vector<std::string>>(&object))
        if (list->size() >= 2)
            return std::pair((*list)[0], (*list)[1]);
    // The same pair may come as a JSON array, whose entries need not be strings: [2, 5] is read as
    // "2" and "5", so the comparison of the kind works for both shapes.
    if (const auto* json = std::any_cast<platform::Json>(&object))
        if (json->is_array() && json->size() >= 2)
            return std::pair(platform::describe((*json)[0]), platform::describe((*json)[1]));
    return std::nullopt;
}

} // namespace

std::string TabSafeViewController::seenKey(const std::string& loginName, const std::string& month)
{
    // The parts are joined without a separator: "ann" and "202401" give "ann202401safemsg". These
    // are stored keys, so a change here loses the counts already saved.
    return loginName + month + "safemsg";
}

std::string TabSafeViewController::latestKey(const std::string& loginName, const std::string& month)
{
    // Differs from the seen key only by its ending: "ann" and "202401" give "ann202401safemsg_n".
    return loginName + month + "safemsg_n";
}

std::string TabSafeViewController::currentMonth()
{
    // The calendar year ("yyyy"), not the week-numbering year, which differs around New Year.
    return platform::DateFormat::format(platform::WallClock::now(), "yyyyMM");
}

TabSafeViewController::TabSafeViewController() = default;

TabSafeViewController::~TabSafeViewController() = default;

void TabSafeViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    auto& defaults = UserDefaults::standard();
    const double width = view()->bounds().width();
    view()->setBackgroundColor(Color::rgb255(235, 235, 242));

    auto band = std::make_shared<platform::View>(Rect(0, 0, width, 100));
    band->setBackgroundColor(Color::rgb255(37, 128, 206));
    view()->addSubview(band);
    imageView_ = std::make_shared<platform::ImageView>(Rect(15, 20, 60, 60));
    imageView_->setBackgroundColor(Color::white(1, 0.3));
    imageView_->layer().cornerRadius = 30;
    imageView_->setClipsToBounds(true);
    band->addSubview(imageView_);
    userName_ = std::make_shared<platform::Label>(Rect(90, 22, width - 100, 26));
    userName_->setFont(platform::Font::boldSystemFont(18));
    userName_->setTextColor(Color::white());
    userName_->setText(defaults.stringForKey("userName"));
    band->addSubview(userName_);
    className_ = std::make_shared<platform::Label>(Rect(90, 54, width - 100, 22));
    className_->setFont(platform::Font::systemFont(15));
    className_->setTextColor(Color::white());
    className_->setText(defaults.stringForKey("classname"));
    band->addSubview(className_);

    messagesButton_ = tabSafeButton(Rect(20, 130, width - 40, 50), kMessagesTitle, Color::rgb255(61, 168, 95));
    messagesButton_->addTarget(this, &TabSafeViewController::safeSMS, platform::ControlEvent::TouchUpInside);
    view()->addSubview(messagesButton_);
    notifieImage_ = std::make_shared<platform::ImageView>(Rect(width - 64, 122, 24, 24));
    notifieImage_->setBackgroundColor(Color::rgb255(230, 50, 40));
    notifieImage_->layer().cornerRadius = 12;
    view()->addSubview(notifieImage_);
    notificLabel_ = std::make_shared<platform::Label>(notifieImage_->frame());
    notificLabel_->setFont(platform::Font::boldSystemFont(12));
    notificLabel_->setTextColor(Color::white());
    notificLabel_->setTextAlignment(platform::TextAlignment::Center);
    view()->addSubview(notificLabel_);
    switchButton_ = tabSafeButton(Rect(20, 200, width - 40, 50), kSwitchTitle, Color::rgb255(37, 128, 206));
    switchButton_->addTarget(this, &TabSafeViewController::changeclass, platform::ControlEvent::TouchUpInside);
    view()->addSubview(switchButton_);

    loadHeadImage();
    // The subscriptions come after the labels and images are made, since their handlers use them
    // without a null check.
    observe(kUnreadNotification, &TabSafeViewController::refreshUnread);
    // This notification carries no address, so the avatar's address is worked out again from the
    // defaults.
    observeNotification("reloadProfile", platform::bindWeakCall(this, [this](const platform::Notification&) {
        loadHeadImage();
    }));
    // Here the notification's object is itself the picture's address, and the defaults are not
    // consulted.
    observeNotification("updataPic", platform::bindWeakCall(this, [this](const platform::Notification& note) {
        platform::RemoteImage::setImage(*imageView_, note.objectText(), nullptr, platform::RemoteImageLoader::RetryFailed);
    }));
    // The mark stays hidden until an unread notification arrives; no stored count is read when the
    // view loads.
    setMarkShown(false);
}

void TabSafeViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Read again at each appearance, so a class switched on another screen shows up when the tab
    // returns.
    className_->setText(UserDefaults::standard().stringForKey("classname"));
}

void TabSafeViewController::loadHeadImage()
{
    auto& defaults = UserDefaults::standard();
    // Accounts of type "1" are looked up by "id", all others by "login_name". With type "2", id
    // "7" and login name "ann", the address is built for "ann".
    const std::string who = defaults.stringForKey("type") == "1" ? defaults.stringForKey("id")
                                                                 : defaults.stringForKey("login_name");
    platform::RemoteImage::setImage(
        *imageView_, LoginerUtil::imageOfUserWith(who), nullptr, platform::RemoteImageLoader::RetryFailed);
}

void TabSafeViewController::setMarkShown(bool shown)
{
    // Badge and number are siblings in the view, not parent and child, so hiding one does not hide
    // the other; both are switched here together.
    notifieImage_->setHidden(!shown);
    notificLabel_->setHidden(!shown);
}

void TabSafeViewController::refreshUnread(const platform::Notification& notification)
{
    const auto pair = tabSafeUnreadPair(notification.object);
    // Without a readable pair the test is false before `first` is touched. The pair ["2", "5"]
    // shows a mark with 5, whereas ["1", "5"] hides it.
    const bool shown = pair && pair->first == "2";
    if (shown)
        notificLabel_->setText(pair->second);
    setMarkShown(shown);
}

void TabSafeViewController::markSeen()
{
    setMarkShown(false);
    auto& defaults = UserDefaults::standard();
    const std::string loginName = defaults.stringForKey("login_name");
    // Taken once, so that both keys below name the same month even if the month turns during the
    // call.
    const std::string month = currentMonth();
    // The stored object is copied as it is, with no conversion to text or number, so both keys
    // hold the same kind of value.
    defaults.setObject(seenKey(loginName, month), defaults.objectForKey(latestKey(loginName, month)));
    // Posted after the count is stored, so a receiver that reads the defaults already finds the
    // two counts equal. The "2" is the same kind that refreshUnread reacts to.
    platform::NotificationCenter::defaultCenter().post(kHideMarkNotification, std::string("2"));
}

void TabSafeViewController::safeSMS()
{
    markSeen();
    auto& defaults = UserDefaults::standard();
    // Both defaults are written before the notification is posted, so they are in place for a
    // receiver that runs during the post.
    defaults.setString("smstype", "7");
    defaults.setString("commandType", "receive_box");
    platform::NotificationCenter::defaultCenter().post(kShowPageNotification, std::string("10"));
}

void TabSafeViewController::changeclass()
{
    markSeen();
    // The popup is made at the first tap and kept, so its handler is set just once and later taps
    // open the same popup.
    if (!classSwitch_) {
        classSwitch_ = std::make_shared<ClassSwitchPopup>();
        // This screen owns the popup and the popup holds the handler, hence the weak binding: a
        // strong hold on the screen would close a cycle.
        classSwitch_->setChosenHandler(platform::bindWeakCall(this, [this] {
            className_->setText(UserDefaults::standard().stringForKey("classname"));
        }));
    }
    classSwitch_->open(*view());
}

} // namespace hs
