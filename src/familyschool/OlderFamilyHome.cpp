/*
 * Builds the home page once from its entry list, then keeps the parts fresh from the user defaults
 * and the unread counters. viewDidLoad lays out header and tiles before it registers observers and
 * fills labels, since the handlers touch those views. Tiles, badges and entries share one index,
 * so the entry list has to keep its order. Each appearance reads the class name, avatar, badges
 * and skin images again. The avatar tap starts a chain of two requests in one slot, first a token
 * and then the partner profile, with upload_flag_ raised from start to end.
 */
#include "familyschool/OlderFamilyHome.h"

#include "clients/account/OAuthClient_sq.h"
#include "clients/account/UserInfoClient_sq.h"
#include "core/LoginerUtil.h"
#include "core/SNUser.h"
#include "core/UserScoped.h"
#include "screenkit/Skin.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Screen.h"

namespace hs {

using namespace platform;

namespace {

constexpr double kHomeTallScreen = 568;
constexpr double kHomeTileWidth = 96;
constexpr double kHomeTileHeight = 86;
// Comes to 73 + 22 = 95, so the first row of tiles starts 22 points under the header.
constexpr double kHomeFirstTileY = OlderFamilyHome::kHeaderHeight + 22;
constexpr double kHomeIconSize = 44;

std::function<bool()>& homeUnreadSetting()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::function<bool()>& setting = *new std::function<bool()>;
    return setting;
}

std::shared_ptr<Label> homeLabel(const Rect& frame, double size, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

void homePost(const char* name, const std::string& object)
{
    NotificationCenter::defaultCenter().post(name, object);
}

} // namespace

// Replaces the one setting that all homes share but redraws nothing: badges follow it at the next
// showNotific. An empty function counts as no setting.
void OlderFamilyHome::setShowsUnreadCounts(std::function<bool()> setting)
{
    homeUnreadSetting() = std::move(setting);
}

bool OlderFamilyHome::showsUnreadCounts()
{
    const auto& setting = homeUnreadSetting();
    // The emptiness test comes first because calling an empty std::function throws. The setting is
    // asked anew on each call, so its present answer counts.
    return setting && setting();
}

OlderFamilyHome::OlderFamilyHome(std::vector<Entry> entries, bool partnerSignIn)
    : entries_(std::move(entries)), partnerSignIn_(partnerSignIn)
{
}

OlderFamilyHome::~OlderFamilyHome() = default;

void OlderFamilyHome::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    skin_bg_ = std::make_shared<ImageView>(view()->bounds());
    skin_bg_->setUserInteractionEnabled(true);
    // Index 0 puts the background behind the header and the tiles, which are added later.
    view()->insertSubview(skin_bg_, 0);
    buildHeader();
    buildEntries();
    observe(kRefreshUnread, &OlderFamilyHome::showNotific);
    observe("reloadProfile", &OlderFamilyHome::loadProfile);
    // The picture address travels as the notification's object and is shown directly, whereas
    // "reloadProfile" looks the address up again from the stored user id.
    observeNotification("updataPic", [this](const Notification& note) { showAvatar(note.objectText()); });
    auto& defaults = UserDefaults::standard();
    userName_->setText(defaults.stringForKey("userName"));
    className_->setText(defaults.stringForKey("classname"));
    if (Screen::mainScreen().bounds().height() == kHomeTallScreen) {
        Rect frame = view()->frame();
        frame.size.height = kHomeTallScreen;
        view()->setFrame(frame);
    }
    showNotific();
}

void OlderFamilyHome::buildHeader()
{
    const double width = view()->bounds().width();
    auto header = std::make_shared<View>(Rect(0, 0, width, kHeaderHeight));
    skin_top_ = std::make_shared<ImageView>(header->bounds());
    skin_top_->setBackgroundColor(Color(0.16, 0.55, 0.85, 1));
    header->addSubview(skin_top_);
    constexpr double top = kStatusBarHeight;
    imageView_ = std::make_shared<ImageView>(Rect(8, top + 6, 40, 40));
    imageView_->setImage(Image::named("avatar_0"));
    header->addSubview(imageView_);
    // Without partner sign-in the avatar is a plain picture. The button is added after the image
    // and has the same frame, so it lies on top and takes the taps.
    if (partnerSignIn_) {
        auto avatarButton = std::make_shared<Button>(imageView_->frame());
        avatarButton->setAccessibilityIdentifier("home-avatar");
        avatarButton->addTarget(this, &OlderFamilyHome::login_on, ControlEvent::TouchUpInside);
        header->addSubview(avatarButton);
    }
    userName_ = homeLabel(Rect(56, top + 4, 180, 22), 15, Color::white());
    header->addSubview(userName_);
    className_ = homeLabel(Rect(56, top + 27, 150, 20), 12, Color::white());
    header->addSubview(className_);
    // Wider and higher than the class label (x 52 to 222 against 56 to 206), so a tap just beside
    // the name still reaches changeclass.
    auto classButton = std::make_shared<Button>(Rect(52, top + 24, 170, 26));
    classButton->setAccessibilityIdentifier("home-class-switch");
    classButton->addTarget(this, &OlderFamilyHome::changeclass, ControlEvent::TouchUpInside);
    header->addSubview(classButton);
    // Has to exist before the first viewWillAppear, which uses classSwitch_ without a check. A
    // chosen class comes back through classChosen.
    classSwitch_ = OlderClassSwitch::create(view(), bindWeakCall(this, [this] { classChosen(); }));
    header->addSubview(classSwitch_->arrow());
    auto news = std::make_shared<Button>(Rect(width - 54, top + 12, 46, 28));
    news->setTitle(kNewsButtonTitle);
    news->setTitleColor(Color::white());
    news->titleLabel()->setFont(Font::systemFont(14));
    news->addTarget(
        static_cast<BaseViewController*>(this), &BaseViewController::tapZXButton, ControlEvent::TouchUpInside);
    header->addSubview(news);
    view()->addSubview(header);
}

void OlderFamilyHome::buildEntries()
{
    // Centres three columns: a width of 320 leaves 320 - 288 = 32, so left is 16. Entry 4 then
    // falls in column 1 of row 1, at x 112 and y 181.
    const double left = (view()->bounds().width() - 3 * kHomeTileWidth) / 2;
    badges_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const Rect frame(left + static_cast<double>(i % 3) * kHomeTileWidth,
            kHomeFirstTileY + static_cast<double>(i / 3) * kHomeTileHeight, kHomeTileWidth, kHomeTileHeight);
        auto tile = std::make_shared<Button>(frame);
        tile->setAccessibilityIdentifier(entry.identifier);
        // The tile keeps the index rather than the entry; openEntry looks the entry up when
        // tapped.
        tile->addAction(
            ControlEvent::TouchUpInside, bindWeakCall(this, [this, i](Control&) { openEntry(i); }), this);
        const double iconX = (kHomeTileWidth - kHomeIconSize) / 2;
        auto icon = std::make_shared<ImageView>(Rect(iconX, 8, kHomeIconSize, kHomeIconSize));
        icon->setImage(Image::named(entry.icon));
        // Lets a tap on the icon go to the tile button beneath it.
        icon->setUserInteractionEnabled(false);
        tile->addSubview(icon);
        auto title = homeLabel(Rect(0, 56, kHomeTileWidth, 20), 13, Color::rgb255(60, 60, 60));
        title->setTextAlignment(TextAlignment::Center);
        title->setText(entry.title);
        tile->addSubview(title);
        // One badge is pushed per entry, with null views when badgeKind is 0, so that badges_[i]
        // belongs to entries_[i]. A real badge stays hidden until showNotific finds a count.
        Badge badge;
        if (entry.badgeKind != 0) {
            badge.image = std::make_shared<ImageView>(Rect(iconX + kHomeIconSize - 12, 2, 20, 20));
            badge.image->setImage(Image::named("unread_bg.png"));
            badge.count = homeLabel(badge.image->frame(), 11, Color::white());
            badge.count->setTextAlignment(TextAlignment::Center);
            badge.image->setHidden(true);
            badge.count->setHidden(true);
            tile->addSubview(badge.image);
            tile->addSubview(badge.count);
        }
        badges_.push_back(std::move(badge));
        view()->addSubview(tile);
    }
}

void OlderFamilyHome::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The class may have changed while another screen was in front. The text is set before
    // placeArrow is handed the label.
    className_->setText(UserDefaults::standard().stringForKey("classname"));
    loadProfile();
    classSwitch_->placeArrow(*className_);
    showNotific();
}

void OlderFamilyHome::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    auto& defaults = UserDefaults::standard();
    // A missing header image leaves the current one, or the plain blue behind it. The background
    // below has no such test and takes whatever the lookup gives.
    if (auto top = Image::named(defaults.stringForKey(Skin::kTabTitleKey)))
        skin_top_->setImage(top);
    skin_bg_->setImage(Image::named(defaults.stringForKey(Skin::kBgKey)));
}

void OlderFamilyHome::showNotific()
{
    const bool counting = showsUnreadCounts();
    // badges_ is empty until buildEntries has run, so the second bound makes an early call do
    // nothing.
    for (size_t i = 0; i < entries_.size() && i < badges_.size(); ++i) {
        const Badge& badge = badges_[i];
        if (!badge.image)
            continue;
        // With counting off the counters are not asked and 0 stands in for them, which hides the
        // badge.
        const long long unread = counting ? LoginerUtil::numOfUnreadWithType(entries_[i].badgeKind) : 0;
        badge.image->setHidden(unread < 1);
        badge.count->setHidden(unread < 1);
        if (unread >= 1)
            badge.count->setText(std::to_string(unread));
    }
}

// The screen parameters are written before the page notification goes out, so whoever answers it
// finds them in the defaults. An entry with a readKind also needs badges_ filled, which
// buildEntries does.
void OlderFamilyHome::openEntry(size_t index)
{
    if (index >= entries_.size())
        return;
    const Entry& entry = entries_[index];
    if (entry.readKind != 0) {
        LoginerUtil::readMsgWithType(entry.readKind);
        // Hides the badge without waiting for the recount. The post below then brings showNotific,
        // which shows it again if the counter for badgeKind is still 1 or more; badgeKind and
        // readKind need not be equal.
        if (badges_[index].image) {
            badges_[index].image->setHidden(true);
            badges_[index].count->setHidden(true);
        }
        NotificationCenter::defaultCenter().post(kRefreshUnread);
    }
    if (!entry.hideNotific.empty())
        homePost(kHideNotific, entry.hideNotific);
    auto& defaults = UserDefaults::standard();
    for (const auto& [key, value] : entry.writes)
        defaults.setString(key, value);
    homePost(kShowPageNotification, entry.code);
    defaults.synchronize();
}

void OlderFamilyHome::changeclass()
{
    classSwitch_->changeclass();
}

void OlderFamilyHome::classChosen()
{
    className_->setText(UserDefaults::standard().stringForKey("classname"));
    classSwitch_->placeArrow(*className_);
}

void OlderFamilyHome::loadProfile()
{
    showAvatar(LoginerUtil::imageOfUserWith(UserDefaults::standard().stringForKey("id")));
}

void OlderFamilyHome::showAvatar(const std::string& address)
{
    RemoteImage::setImage(*imageView_, address, nullptr, RemoteImageLoader::RetryFailed);
}

// Starts the chain. While upload_flag_ is up a further tap returns at once; the flag falls here
// when no usable token comes, otherwise in signedIn.
void OlderFamilyHome::login_on()
{
    if (upload_flag_)
        return;
    upload_flag_ = true;
    // A stored login_name of "abc" signs in as "SH_abc".
    const std::string loginName = "SH_" + UserDefaults::standard().stringForKey("login_name");
    partnerSlot_.start(
        [&](auto done) { return OAuthClient_sq::sharedClient().signIn(loginName, SNUser::getpwd().value_or(""), done); },
        [this, owner = UserScope::owner()](ServiceResult<OAuthToken_sq> token) {
            // A token that comes after its user left is not the next user's to keep.
            if (!token || token.value().access_token.empty() || !owner.current()) {
                upload_flag_ = false;
                return;
            }
            // The flag stays up on this path, because the profile request still belongs to the
            // same sign-in.
            signedIn(token.value().access_token);
        });
}

void OlderFamilyHome::signedIn(const std::string& accessToken)
{
    // Stored before the profile is asked for, so the token stays even if that request fails.
    LoginerUtil::setSecret("access_token_sq", accessToken);
    partnerSlot_.start(
        [&](auto done) { return UserInfoClient_sq::sharedClient().getUser_sq(accessToken, done); },
        [this, owner = UserScope::owner()](ServiceResult<UserInfo_sq> user) {
            // Lowered ahead of the checks, so that an error, a changed user or an incomplete
            // profile still leaves the avatar ready for another try.
            upload_flag_ = false;
            if (!owner.current())
                return;
            if (!user) {
                Log::line("err:" + user.error().desc);
                return;
            }
            const UserInfo_sq& info = user.value();
            // An id or name that did not come stores nothing.
            for (const std::string* value : {&info.sq_id, &info.sq_name})
                if (value->empty() || *value == "(null)")
                    return;
            auto& defaults = UserDefaults::standard();
            defaults.setString("user_id_sq", info.sq_id);
            defaults.setBool("sqLogin_flag", true);
            showAvatar(info.profile_url);
            // Passes the new picture on to whoever observes "updataPic"; this screen's own
            // observer is among them.
            homePost("updataPic", info.profile_url);
        });
}

} // namespace hs
