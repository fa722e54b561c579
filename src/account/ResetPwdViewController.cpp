/*
 * Resets an account's password in two requests that the user starts separately: getDentify asks
 * for a verification code for the typed name, and resetPwd sends the name, code, new password and
 * user type. Both use the request_ slot and the same overlay, so neither can start while the other
 * is waiting. Each reply first removes the overlay and then shows one message. Neither outcome
 * clears the fields or leaves the page.
 */
#include "account/ResetPwdViewController.h"

#include "account/AccountForm.h"
#include "clients/account/UserClient.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/LabeledSwitch.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/WeakBind.h"

namespace hs {

using namespace platform;

ResetPwdViewController::ResetPwdViewController()
{
    setTitle(kTitle);
}

ResetPwdViewController::~ResetPwdViewController() = default;

void ResetPwdViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    // Its own back button, as the older pages have it.
    setBackPageItem();
    setTitle(kTitle);
    View& root = *view();
    root.setBackgroundColor(AccountForm::kBackground);
    const double width = root.bounds().width();
    userName_ = AccountForm::row(root, Rect(0, 15, width, 44), "用户名", "请输入青澜账号");
    // This row is 110 narrower to leave room for the code button. At a width of 320 the field ends
    // at 210 and the button runs from 215 to 310; its height of 36 from 64 centres it in the row
    // from 60 to 104.
    dentify_ = AccountForm::row(root, Rect(0, 60, width - 110, 44), "验证码", "请输入验证码");
    auto code = AccountForm::button(Rect(width - 105, 64, 95, 36), "获取验证码", AccountForm::kActionRed);
    code->titleLabel()->setFont(Font::systemFont(14));
    code->addTarget(this, &ResetPwdViewController::getDentify, ControlEvent::TouchUpInside);
    root.addSubview(code);
    // Despite the names, reNewPwd_ is the row captioned as the new password and theNewPwd_ is the
    // confirmation row below it.
    reNewPwd_ = AccountForm::row(root, Rect(0, 105, width, 44), "新密码", "请输入新密码");
    theNewPwd_ = AccountForm::row(root, Rect(0, 150, width, 44), "确认密码", "请再次输入新密码");
    for (auto& field : {userName_, dentify_, reNewPwd_, theNewPwd_})
        field->setDelegate(self_.as<TextFieldDelegate>(this));
    reNewPwd_->setSecureTextEntry(true);
    theNewPwd_->setSecureTextEntry(true);
    auto teacher = std::make_shared<Label>(Rect(15, 205, 120, 30));
    teacher->setText("是否是教师");
    teacher->setFont(Font::systemFont(16));
    root.addSubview(teacher);
    isTearch_ = std::make_shared<LabeledSwitch>(Rect(width - 95, 205, 80, 30));
    isTearch_->setOnText("是");
    isTearch_->setOffText("否");
    // The switch starts on, so a user who never touches it is sent as a teacher.
    isTearch_->setOn(true);
    root.addSubview(isTearch_);
    auto confirm = std::make_shared<Button>(Rect(0, 0, 52, 30));
    confirm->setTitle("确定");
    confirm->addTarget(this, &ResetPwdViewController::resetPwd, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(confirm));
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addAction(bindWeakCall(this, [this](auto&&...) { view()->endEditing(true); }));
    root.addTouchInterceptor(tap);
}

// Fields are told apart by address, which needs this object to be the delegate of the four fields.
// The last branch is reached from reNewPwd_, because the confirmation row passes the focus up to
// it.
bool ResetPwdViewController::textFieldShouldReturn(TextField& field)
{
    // Name, code, the repeated password, the new password, then the keyboard goes.
    if (&field == userName_.get())
        dentify_->becomeFirstResponder();
    else if (&field == dentify_.get())
        theNewPwd_->becomeFirstResponder();
    else if (&field == theNewPwd_.get())
        reNewPwd_->becomeFirstResponder();
    else
        field.resignFirstResponder();
    return false;
}

void ResetPwdViewController::showMsg(const std::string& text)
{
    OverlayHudHelper::showMsg(text, *view());
}

void ResetPwdViewController::showBusy(const std::string& text)
{
    // Removing an earlier overlay first keeps a single one on screen, which is the one overlay_
    // can still hide.
    hideBusy();
    overlay_ = ProgressHud::showHUDAddedTo(*view(), true);
    overlay_->setLabelText(text);
}

void ResetPwdViewController::hideBusy()
{
    if (overlay_) {
        overlay_->setRemoveFromSuperViewOnHide(true);
        overlay_->hide(true);
        overlay_.reset();
    }
}

void ResetPwdViewController::getDentify()
{
    userName_->resignFirstResponder();
    const std::string name = userName_->text();
    if (name.empty())
        return showMsg("用户名不能为空！");
    if (request_.isBusy())
        return;
    showBusy("正在获取...");
    request_.start([&](auto done) { return UserClient::sharedClient().getdentify(name, done); },
        [this](ServiceResult<ResultMsg> reply) {
            hideBusy();
            if (!reply.ok())
                return showMsg("通讯失败");
            // Only a result that reads "1" counts as success and gets the fixed text; for another
            // result the service's own description is shown. reply is read only after the ok check
            // above.
            showMsg(describe(reply->result) == "1" ? std::string("获取验证码成功!") : reply->desc);
        });
}

void ResetPwdViewController::resetPwd()
{
    const std::string name = userName_->text(), code = dentify_->text();
    const std::string password = reNewPwd_->text(), repeated = theNewPwd_->text();
    if (name.empty())
        return showMsg("用户名不能为空！");
    if (code.empty())
        return showMsg("验证码不能为空！");
    if (password.empty())
        return showMsg("新密码不能为空！");
    if (repeated.empty())
        return showMsg("确认密码不能为空！");
    if (password != repeated)
        return showMsg("新密码和确认密码不相同！");
    // The busy check follows the field checks, so a mistake in the form is still reported while a
    // request is running; only a valid form is dropped silently.
    if (request_.isBusy())
        return;
    showBusy("正在重置...");
    // The user type is "1" with the switch on and "3" with it off.
    const std::string userType = isTearch_->isOn() ? "1" : "3";
    // Sending repeated is the same as sending password, since the two were found equal above.
    request_.start(
        [&](auto done) { return UserClient::sharedClient().send_pwd(name, code, repeated, userType, done); },
        [this](ServiceResult<ResultMsg> reply) {
            hideBusy();
            if (!reply.ok())
                return showMsg("通讯失败");
            showMsg(describe(reply->result) == "1" ? std::string("重置密码成功!") : reply->desc);
        });
}

} // namespace hs
