/*
 * Shows the profile rows for avatar, password and nickname, and uploads a new avatar. Two things
 * pick the service for each step: isQlnJump_, and whether the account is an internet account.
 * fetchUser fills the names and ids that the nickname page receives, while the avatar row asks for
 * its picture by itself whenever the table requests it, so reloading the table is how a new avatar
 * gets on screen. An upload runs from the photo sheet through the picker callback to uploadAvatar,
 * which may first look up a bound account; user_, avatar_ and upload_ hold the three kinds of
 * request.
 */
#include "settings/personalViewController.h"

#include "clients/account/OAuthClient_yunling.h"
#include "clients/community/CommunityClient.h"
#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"
#include "screenkit/ScreenRegistry.h"
#include "settings/personalTableViewCell.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/OverlayHudHelper.h"
#include "widgets/PhotoSourceSheet.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/RemoteImageLoader.h"

namespace hs {

using namespace platform;

namespace {

std::string personalDefault(const char* key)
{
    // Goes through describe because the value may be stored as something other than text;
    // personalStoredText is for keys read as strings.
    return describe(UserDefaults::standard().objectForKey(key));
}

std::string personalStoredText(const char* key)
{
    return UserDefaults::standard().stringForKey(key);
}

// The first entry of a list (or the record itself); null when there is none.
Json personalFirst(const Json* data)
{
    // An empty list, a plain value and a missing one all become null, while [a, b] gives a. A
    // list's entry is returned whatever its kind, so callers still test is_object before they read
    // fields.
    if (!data)
        return nullptr;
    if (data->is_array())
        return data->empty() ? Json() : data->front();
    return data->is_object() ? *data : Json();
}

} // namespace

personalViewController::personalViewController() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
}

personalViewController::~personalViewController() = default;

void personalViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    uploadPicType_ = 1;
    view()->setBackgroundColor(Color::rgb255(231, 231, 231));
    setEdgesForExtendedLayout(RectEdge::None);
    CreatTableView();
    // Subscribed after CreatTableView, since the handler reloads table_.
    observeNotification(kChangeAvatar, [this](const Notification&) { onChangeAvatar(); });
    draw_->setUp(*this);
}

void personalViewController::CreatTableView()
{
    table_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    table_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    table_->setBackgroundColor(Color::rgb255(235, 235, 242));
    table_->setDataSource(self_.as<TableViewDataSource>(this));
    table_->setDelegate(self_.as<TableViewDelegate>(this));
    // An empty footer keeps a plain table from drawing separator lines below its last row.
    table_->setTableFooterView(std::make_shared<View>(Rect()));
    view()->addSubview(table_);
    fetchUser();
}

void personalViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
}

void personalViewController::fetchUser()
{
    // Internet accounts are looked up by phone number, all others by login name, stored password
    // and type. Both fill the same fields, but only the second sets qlnUserId1_.
    if (LoginerUtil::isInternet()) {
        const std::string phone = personalStoredText("tel");
        user_.start([&](auto done) { return OAuthClient_yunling::sharedClient().signIn(phone, done); },
            [this](ServiceResult<Json> reply) {
                // A failed or malformed reply leaves the earlier values as they are, unlike the
                // other branch, which blanks all three on failure.
                if (!reply.ok())
                    return;
                const Json* data = jsonFind(reply.value(), "data");
                if (!data || !data->is_object())
                    return;
                loginName_ = jsonText(*data, "nickName");
                userId1_ = jsonText(*data, "userId");
            });
        return;
    }
    user_.start(
        [&](auto done) {
            // A missing password is sent as an empty string rather than stopping the request.
            return CommunityClient::sharedClient().signIn(personalStoredText("login_name"),
                LoginerUtil::loginPassword().value_or(""), personalDefault("type"), done);
        },
        [this](ServiceResult<CommunityUserInfo> user) {
            loginName_ = user.ok() ? user->nickname : "";
            userId1_ = user.ok() ? user->id : "";
            qlnUserId1_ = user.ok() ? user->remote_id : "";
        });
}

void personalViewController::onChangeAvatar()
{
    // Dropped before the table reloads, so the old picture is not read back from this loader's
    // disk cache.
    RemoteImageLoader::secondLoader().clearDiskCache();
    user_.start(
        [&](auto done) {
            return CommunityClient::sharedClient().signIn(personalStoredText("login_name"),
                LoginerUtil::loginPassword().value_or(""), personalDefault("type"), done);
        },
        [this](ServiceResult<CommunityUserInfo>) {
            // The client keeps the new user; the avatar row asks again.
            table_->reloadData();
        });
}

TableViewCell::Ptr personalViewController::cellForRowAtIndexPath(TableView&, const IndexPath& path)
{
    static const char* const kRowTitles[] = {kAvatarTitle, kPasswordTitle, kNicknameTitle};
    // The avatar's cell is kept across reloads, so the current picture stays visible while a new
    // one is fetched. The other rows get a fresh cell each time.
    auto cell = path.row == 0 && avatarRow_ ? avatarRow_ : std::make_shared<personalTableViewCell>();
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // Guards the title array, which has exactly three entries; a row outside 0 to 2 keeps an empty
    // title.
    if (path.row >= 0 && path.row < 3)
        cell->titleLable->setText(kRowTitles[path.row]);
    if (path.row == 0) {
        avatarRow_ = cell;
        cell->BgImage->setAccessibilityIdentifier("profile-avatar");
        // The placeholder until the avatar has come, rather than an empty row.
        if (!cell->BgImage->image())
            cell->BgImage->setImage(Image::named(kPlaceholderAvatar));
        // Each request for row 0 starts a new lookup, so every reload of the table also refreshes
        // the avatar.
        loadAvatar(*cell->BgImage);
    }
    return cell;
}

void personalViewController::showAvatar(ImageView& view, const std::string& address)
{
    // The me tab's header shows the same photo while it asks for its own.
    Global& global = Global::shareInstance();
    // Recorded before the load starts, because the completion below compares against it.
    global.myPhotoString = address;
    RemoteImage::setImage(view, address, Image::named(kPlaceholderAvatar), RemoteImageLoader::RetryFailed,
        [address](ImagePtr image, const std::optional<NetError>& error, RemoteImageCache::Source) {
            Global& shown = Global::shareInstance();
            // Lets only the latest address set the shared picture. If A is still loading when B is
            // requested, A's late result finds B recorded and is dropped.
            if (image && !error && shown.myPhotoString == address)
                shown.userHeadImage = image;
        });
}

void personalViewController::loadAvatar(ImageView& imageView)
{
    // The cell can be gone when the reply comes; the weak pointer lets the callback notice this
    // instead of keeping the view alive.
    std::weak_ptr<ImageView> target = imageView.sharedAs<ImageView>();
    if (isQlnJump_) {
        const std::string remoteId = personalStoredText("modifyQln");
        avatar_.start(
            [&](auto done) { return CommunityClient::sharedClient().getUseridByRemoteid(remoteId, done); },
            [target](ServiceResult<Json> reply) {
                auto view = target.lock();
                if (!view)
                    return;
                const Json* info = reply.ok() ? jsonFind(reply.value(), "info") : nullptr;
                // personalFirst would also accept a single record, so the list test is made here:
                // an "info" that is not a list counts as no user.
                const Json first = personalFirst(info && info->is_array() ? info : nullptr);
                if (!first.is_object()) {
                    // In this branch a failed request and an empty list both put the placeholder
                    // back, even over a picture already shown. The other branch keeps what is
                    // there.
                    view->setImage(Image::named(kPlaceholderAvatar));
                    return;
                }
                // The address is made from the user id alone and stays the same when the picture
                // changes, so a cached copy would go on showing the old one. User id 42 gives the
                // base address followed by "/avatar/42/middle".
                RemoteImageLoader::sharedLoader().clearCache();
                showAvatar(*view,
                    ServerConfig::entry(ServerConfig::kCommunityBaseURL) + "/avatar/"
                        + jsonText(first, "userid") + "/middle");
            });
        return;
    }
    const std::string phone = personalStoredText("tel");
    avatar_.start([&](auto done) { return OAuthClient_yunling::sharedClient().signIn(phone, done); },
        [target](ServiceResult<Json> reply) {
            auto view = target.lock();
            if (!view || !reply.ok())
                return;
            const Json* data = jsonFind(reply.value(), "data");
            if (!data || !data->is_object())
                return;
            RemoteImageLoader::sharedLoader().clearCache();
            RemoteImageLoader::secondLoader().clearCache();
            // Here the reply names the picture, and the address is the icon base joined directly
            // with "picture", with no slash added between them.
            showAvatar(*view, LoginerUtil::iconOfUser() + jsonText(*data, "picture"));
        });
}

void personalViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    if (path.row == 0) {
        uploadPicType_ = 1;
        uploadpic();
    } else if (path.row == 1) {
        presentModally("PasswordSetViewController", ScreenParams::of(PasswordScreenArgs{isQlnJump_}));
    } else if (path.row == 2) {
        // These are whatever fetchUser has stored by now, so they are still empty if the row is
        // tapped before its reply.
        presentModally("NickNameViewController",
            ScreenParams::of(NicknameScreenArgs{loginName_, userId1_, qlnUserId1_, isQlnJump_}));
    }
}

void personalViewController::presentModally(const std::string& className, const ScreenParams& params)
{
    // On the next turn, as the row's tap ends first.
    RunLoop::main().post(bindWeakCall(this, [this, className, params] {
        // The screen is made by its registered name and gets a navigation controller of its own,
        // because it is presented and not pushed.
        presentViewController(
            std::make_shared<NavigationController>(ScreenRegistry::shared().make(className, params)), true);
    }));
}

void personalViewController::uploadpic()
{
    PhotoSourceSheet::Options options;
    options.title = kSheetTitle;
    options.allowsEditing = true;
    // This screen is handed over as the picker's delegate, so the choice comes back through
    // didFinishPickingMedia or imagePickerControllerDidCancel.
    PhotoSourceSheet::show(*this, *view(), options, sharedAs<ImagePickerControllerDelegate>());
}

void personalViewController::didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& media)
{
    // The cropped picture wins over the original. If neither is there, the picker closes and
    // nothing is uploaded.
    ImagePtr picture = media.editedImage ? media.editedImage : media.originalImage;
    // The picture is held by the callback, as `media` is only a reference. The upload waits for
    // the picker to close, so its overlay appears on a visible page.
    picker.dismissViewController(true, bindWeakCall(this, [this, picture] {
        if (picture)
            uploadAvatar(picture);
    }));
}

void personalViewController::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

void personalViewController::uploadAvatar(const ImagePtr& picture)
{
    // A picture chosen while an upload is running is dropped without a message. The account lookup
    // and the upload after it use the same slot, so the test covers both steps.
    if (upload_.isBusy())
        return;
    hideOverlay();
    overlay_ = ProgressHud::showHUDAddedTo(*view(), true);
    overlay_->setLabelText(kUploading);
    if (isQlnJump_) {
        const std::string qlnUserId = personalStoredText("modifyQln");
        upload_.start(
            [&](auto done) {
                return CommunityClient::sharedClient().uploadAvatarQln(picture, qlnUserId, done);
            },
            [this](ServiceResult<Json> reply) {
                hideOverlay();
                // A reply that arrives but has a null body counts as a failure too.
                if (!reply.ok() || reply.value().is_null()) {
                    uploadFailed();
                    return;
                }
                // Comes back to onChangeAvatar through the observer set in viewDidLoad, which
                // signs in again and reloads the table; that is why this branch does not reload it
                // itself.
                NotificationCenter::defaultCenter().post(kChangeAvatar);
                OverlayHudHelper::showMsg(kUploaded, *view());
            });
        return;
    }
    if (LoginerUtil::isInternet()) {
        // No token is passed, which makes uploadToUserCentre call the client's form without one.
        uploadToUserCentre(picture, personalDefault("user_id"), std::nullopt);
        return;
    }
    // A service account uploads as the internet account bound to it.
    const std::string loginName = personalStoredText("login_name");
    const long long userType = textIntValue(personalDefault("qln_type"));
    // The first of two requests: it finds the bound account, whose id and token the upload needs.
    // The overlay stays up between them and is taken down here only on failure.
    upload_.start(
        [&](auto done) {
            return OAuthClient_yunling::sharedClient().qryUcenterBindSchoolPaper(
                loginName, userType, "1", done);
        },
        [this, picture](ServiceResult<Json> reply) {
            const Json first = reply.ok() ? personalFirst(jsonFind(reply.value(), "data")) : Json();
            if (!first.is_object()) {
                hideOverlay();
                uploadFailed();
                return;
            }
            // The id comes from the first record and the token from the top level of the reply:
            // {"data": [{"user_id": "7"}], "token": "t"} uploads for user "7" with token "t".
            uploadToUserCentre(picture, jsonText(first, "user_id"), jsonText(reply.value(), "token"));
        });
}

void personalViewController::uploadToUserCentre(
    const ImagePtr& picture, const std::string& userId, const std::optional<std::string>& token)
{
    upload_.start(
        [&](auto done) {
            auto& client = OAuthClient_yunling::sharedClient();
            // An absent token and an empty one differ: an empty string still selects the form with
            // a token.
            return token ? client.modifyIconWithFileupload(picture, userId, *token, done)
                         : client.modifyIconWithFileupload(picture, userId, done);
        },
        [this](ServiceResult<Json> reply) {
            // Taken down before the outcome is known, so it goes away on every path below.
            hideOverlay();
            if (!reply.ok()) {
                uploadFailed();
                return;
            }
            // A "ret" of "1" shows the success message, and any other value, such as "0", raises
            // the alert and skips the reload. A reply without "ret" shows no message but still
            // reloads the table.
            if (const Json* ret = jsonFind(reply.value(), "ret")) {
                // A refusal is not shown as a success.
                if (describe(*ret) != "1") {
                    uploadFailed();
                    return;
                }
                OverlayHudHelper::showMsg(kUploaded, *view());
            }
            // Makes the table ask for row 0 again, and with it for the new picture.
            table_->reloadData();
        });
}

void personalViewController::uploadFailed()
{
    AlertView::show("提示", kUploadFailed, "是");
}

void personalViewController::hideOverlay()
{
    // Resetting the pointer makes a second call do nothing, so every path may call this freely.
    // uploadAvatar calls it before making a new overlay, so an old one is not left on the view
    // without an owner.
    if (overlay_) {
        overlay_->setRemoveFromSuperViewOnHide(true);
        overlay_->hide(true);
        overlay_.reset();
    }
}

} // namespace hs
