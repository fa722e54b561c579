/*
 * Binds a service account to the signed-in user's phone number and lets the list in the reply
 * decide what follows. viewDidLoad builds the form and asks for the avatar; the button leads
 * through a check for empty fields to one binding request, whose reply either shows a message or
 * goes on to bound. There the number of bound accounts chooses between a new sign-in and just
 * recording the binding. The text field callbacks share raised_ and restingTop_ to lift the view
 * above the keyboard and put it back.
 */
#include "account/MyBindingViewController.h"

#include "account/AccountForm.h"
#include "account/AccountSwitch.h"
#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/UserCentreReply.h"
#include "core/LoginerUtil.h"
#include "core/UserScoped.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/RemoteImageLoader.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

MyBindingViewController::MyBindingViewController()
{
    setTitle(kTitle);
}

void MyBindingViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    View& root = *view();
    root.setBackgroundColor(AccountForm::kBackground);
    const double width = root.bounds().width();
    useridImg_ = std::make_shared<ImageView>(Rect((width - 70) / 2, 20, 70, 70));
    // Half of the 70 point side makes the picture a circle; the clipping below is what cuts the
    // image to that outline.
    useridImg_->layer().cornerRadius = 35;
    useridImg_->setClipsToBounds(true);
    useridImg_->setImage(Image::named(kPlaceholderAvatar));
    root.addSubview(useridImg_);
    userNameTF_ = AccountForm::row(root, Rect(0, 110, width, 44), "用户名", "请输入青澜账号");
    passwordTF_ = AccountForm::row(root, Rect(0, 155, width, 44), "密码", "请输入密码");
    passwordTF_->setSecureTextEntry(true);
    nickNameTF_ = AccountForm::row(root, Rect(0, 200, width, 44), "别名", "给账号起个别名");
    userNameTF_->setAccessibilityIdentifier("binding-name");
    passwordTF_->setAccessibilityIdentifier("binding-password");
    nickNameTF_->setAccessibilityIdentifier("binding-alias");
    for (auto& field : {userNameTF_, passwordTF_, nickNameTF_}) {
        field->setDelegate(self_.as<TextFieldDelegate>(this));
        field->setReturnKeyType(ReturnKeyType::Done);
    }
    bindButton_ = AccountForm::button(Rect(20, 264, width - 40, 40), kBindTitle, AccountForm::kActionRed);
    bindButton_->setAccessibilityIdentifier("binding-submit");
    bindButton_->addTarget(this, &MyBindingViewController::resetBindingAction, ControlEvent::TouchUpInside);
    root.addSubview(bindButton_);
    // Comes after the picture view is made, because the reply writes into useridImg_.
    getUrlPicture_useridImg();
}

void MyBindingViewController::showMsg(const std::string& text)
{
    OverlayHudHelper::showMsg(text, *view(), kToastSeconds);
}

// Takes the picture's path from the data object of a signIn reply for the stored phone number and
// appends it to iconOfUser. A failed request leaves the placeholder from viewDidLoad in place; a
// reply without a data object sets it again.
void MyBindingViewController::getUrlPicture_useridImg()
{
    const std::string phone = UserDefaults::standard().stringForKey("tel");
    avatar_.start([&](auto done) { return OAuthClient_yunling::sharedClient().signIn(phone, done); },
        [this](ServiceResult<Json> reply) {
            if (!reply.ok())
                return;
            const Json* data = jsonFind(reply.value(), "data");
            if (!data || !data->is_object())
                return useridImg_->setImage(Image::named(kPlaceholderAvatar));
            // Emptied before the load, so that a picture replaced under the same address is not
            // taken from the old copy on disk.
            RemoteImageLoader::sharedLoader().clearDiskCache();
            RemoteImage::setImage(*useridImg_, LoginerUtil::iconOfUser() + jsonText(*data, "picture"),
                Image::named(kPlaceholderAvatar), RemoteImageLoader::RetryFailed);
        });
}

// --- Keeping the edited field above the keyboard ---

bool MyBindingViewController::textFieldShouldBeginEditing(TextField& field)
{
    // Recorded only while the view is down: a field that begins editing while it is raised would
    // otherwise store the lifted position as the resting one.
    if (!raised_)
        restingTop_ = view()->frame().y();
    // A negative room is how far the view has to rise. With a view 460 high and a field at 200 it
    // is 460 - (200 + 266) = -6, so the top moves to restingTop_ - 6; with a height of 600 it is
    // 134 and nothing moves.
    const double room = view()->frame().height() - (field.frame().y() + kKeyboardRoom);
    if (room <= 0) {
        raised_ = true;
        View::animate(0.3, bindWeakCall(this, [this, room] {
            Rect frame = view()->frame();
            view()->setFrame(Rect(frame.x(), restingTop_ + room, frame.width(), frame.height()));
        }));
    }
    return true;
}

bool MyBindingViewController::textFieldShouldEndEditing(TextField&)
{
    if (raised_) {
        raised_ = false;
        View::animate(0.3, bindWeakCall(this, [this] {
            Rect frame = view()->frame();
            view()->setFrame(Rect(frame.x(), restingTop_, frame.width(), frame.height()));
        }));
    }
    return true;
}

bool MyBindingViewController::textFieldShouldReturn(TextField&)
{
    // All three fields are told to give up focus, so it does not matter which one sent Return.
    for (auto& field : {userNameTF_, passwordTF_, nickNameTF_})
        field->resignFirstResponder();
    return true;
}

// --- Binding ---

void MyBindingViewController::inputJudgement()
{
    // The topmost empty field chooses the prompt. With all three filled the last branch reports a
    // plain failure, which is why the reply handler also calls this for a refused binding.
    if (userNameTF_->text().empty())
        showMsg(kNamePrompt);
    else if (passwordTF_->text().empty())
        showMsg(kPasswordPrompt);
    else if (nickNameTF_->text().empty())
        showMsg(kAliasPrompt);
    else
        showMsg(kFailed);
}

void MyBindingViewController::resetBindingAction()
{
    const std::string name = userNameTF_->text(), password = passwordTF_->text(), alias = nickNameTF_->text();
    if (name.empty() || password.empty() || alias.empty())
        return inputJudgement();
    view()->endEditing(true);
    auto& defaults = UserDefaults::standard();
    const std::string phone = defaults.stringForKey("tel");
    const std::string userId = defaults.stringForKey(LoginerUtil::isInternet() ? "user_id" : "currentUserId");
    const std::string userType = defaults.stringForKey("userType");
    const std::string flag = UserCentreReply::accountKindFlag();
    // The request lambda refers to the locals above, so it has to run before this method returns.
    // The reply lambda runs later and therefore keeps its own copies of name and password, which
    // bound may need for the sign-in.
    bind_.start(
        [&](auto done) {
            return OAuthClient_yunling::sharedClient().myBindingSchoolPaper(
                name, password, "", alias, phone, flag, userId, userType, done);
        },
        [this, name, password, owner = UserScope::owner()](ServiceResult<Json> reply) {
            // Answered after its user left: no sign-in or binding mark is the next user's.
            if (!owner.current())
                return;
            // A request that failed is reported as a network problem; an answer that came but
            // refuses the binding goes to inputJudgement instead.
            if (!reply.ok()) {
                ProgressHud::hideAllHUDsForView(*view(), true);
                return showMsg(kNoNetwork);
            }
            if (!UserCentreReply::succeeded(reply.value()))
                return inputJudgement();
            bound(reply.value(), name, password);
        });
}

void MyBindingViewController::bound(const Json& reply, const std::string& name, const std::string& password)
{
    showMsg(kBound);
    const Json* rows = UserCentreReply::entries(reply);
    // A reply without a list is treated like a list of one. From two rows on, the present session
    // continues and only the binding mark is stored.
    if (!rows || rows->size() < 2) {
        // The first bound account: sign in as it.
        AccountSwitch::signInUnderOverlay(*this, name, password, kToastSeconds);
        return;
    }
    auto& defaults = UserDefaults::standard();
    defaults.setString("KEY_ISBINDING_SCHOOLPAPER", "1");
    defaults.synchronize();
    if (flag_ == 0)
        return;
    if (NavigationController* nav = navigationController())
        nav->popViewController(true);
}

} // namespace hs
