/*
 * Runs the code-and-password form for whichever mode num_ holds. viewDidLoad builds the form with
 * its service-account look and then adapts it, so the mode has to be set before the view loads.
 * The code button sends one of three requests, and the reply starts or resets a countdown kept in
 * sendMessageTime_ and timer_. Submitting checks the fields, sends the code with the new password,
 * and reports the reply as a toast. Code requests and submissions have separate request slots but
 * share one progress overlay.
 */
#include "account/FindPwdViewController.h"

#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/UserClient.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "widgets/OverlayHudHelper.h"

#include <cstdlib>

namespace hs {

using namespace platform;

namespace {

constexpr const char* kCodeIdleTitle = "点击获取验证码";
constexpr const char* kCodeAgainTitle = "重新获取验证码";
constexpr const char* kCountingFormat = "(%@秒)后重新发送";
constexpr const char* kCountdownStart = "60";
constexpr double kToastSeconds = 1.0;
constexpr double kContentHeight = 670;

// Puts the seconds in place of the two-character "%@" mark: "59" gives "(59秒)后重新发送". The format
// must keep that mark, because replace() throws when find() comes back with npos.
std::string countingTitle(const std::string& seconds)
{
    std::string title = kCountingFormat;
    title.replace(title.find("%@"), 2, seconds);
    return title;
}

// A form row: the background picture with its label and divider.
std::shared_ptr<ImageView> formRow(View& parent, const Rect& frame, const std::string& caption, double labelY,
    double labelWidth, double labelHeight)
{
    auto row = std::make_shared<ImageView>(frame);
    row->setImage(Image::named("text_back.png"));
    // The text field that formField adds sits inside this picture, so the picture has to let
    // touches through to it.
    row->setUserInteractionEnabled(true);
    parent.addSubview(row);
    // An empty caption makes a bare box without label or divider, as for the code field; the three
    // label measures are then unused.
    if (!caption.empty()) {
        auto label = std::make_shared<Label>(Rect(5, labelY, labelWidth, labelHeight));
        label->setText(caption);
        label->setTextColor(Color::white());
        label->setFont(Font::systemFont(13));
        row->addSubview(label);
        auto divider = std::make_shared<ImageView>(Rect(60, 5, 1, 30));
        divider->setImage(Image::named("h_line.png"));
        row->addSubview(divider);
    }
    return row;
}

std::shared_ptr<TextField> formField(View& row, const Rect& frame, const std::string& placeholder)
{
    auto field = std::make_shared<TextField>(frame);
    field->setPlaceholder(placeholder);
    field->setPlaceholderColor(Color::white());
    field->setPlaceholderFont(Font::boldSystemFont(13));
    field->setFont(Font::systemFont(13));
    field->setTextColor(Color::white());
    row.addSubview(field);
    return field;
}

// The replies of the user centre: "ret" read as an integer.
bool retIsOne(const Json& reply)
{
    return jsonInt(reply, "ret") == 1;
}

} // namespace

FindPwdViewController::FindPwdViewController() = default;

FindPwdViewController::~FindPwdViewController()
{
    // The timer repeats and calls sendInfo on this object, so it has to stop before the object is
    // gone.
    if (timer_)
        timer_->invalidate();
}

void FindPwdViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The form starts below the navigation bar, its header image in view.
    setEdgesForExtendedLayout(RectEdge::None);
    View& root = *view();
    root.setBackgroundColor(Color::rgb255(46, 139, 200));
    const double width = root.bounds().width();

    if (NavigationController* nav = navigationController())
        nav->navigationBar()->setBackgroundImage(Image::named("nav_back.png"));
    auto back = std::make_shared<Button>(Rect(10, 10, 26, 26), ButtonType::Custom);
    back->setImage(Image::named("back_icon.png"));
    back->addTarget(this, &FindPwdViewController::backLogin, ControlEvent::TouchUpInside);
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(back));

    // The title sits on the bar beside the back button, left-aligned.
    auto titleView = std::make_shared<View>(Rect(43, 8, 100, 30));
    // A button used as a plain title: touches are switched off below, and only its left-aligned
    // text matters.
    textBtn_ = std::make_shared<Button>(Rect(0, 0, 100, 30), ButtonType::Custom);
    textBtn_->setTitle(num_ == kRegister ? "注册账号" : "重置密码");
    textBtn_->setTitleColor(Color::white());
    textBtn_->titleLabel()->setFont(Font::systemFont(18));
    textBtn_->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    textBtn_->setUserInteractionEnabled(false);
    titleView->addSubview(textBtn_);
    // With a navigation bar the title is added straight to the bar at x 43, just right of the back
    // button's 10 to 36. Without one it goes through the navigation item.
    if (NavigationController* nav = navigationController())
        nav->navigationBar()->addSubview(titleView);
    else
        navigationItem().setTitleView(titleView);

    scr_ = std::make_shared<ScrollView>(root.bounds());
    scr_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    root.addSubview(scr_);
    // The form has to be built before applyModeLook, which changes the header, name field, role
    // row and submit button made here.
    buildForm(width);
    scr_->setContentSize(Size(width, kContentHeight));
    applyModeLook();

    // A tap beside the fields puts the keyboard away; taps on controls stay theirs.
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->setCancelsTouchesInView(false);
    tap->addTarget(this, &FindPwdViewController::viewtapAction);
    root.addTouchInterceptor(tap);
}

// Lays out the service-reset form from top to bottom in fixed rows, with widths taken from the
// screen. It also stores the controls that later steps read or change. Both role boxes must exist
// before selectTeacher sets them at the end.
void FindPwdViewController::buildForm(double width)
{
    View& form = *scr_;
    auto header = std::make_shared<ImageView>(Rect(0, 0, width, 40));
    header->setImage(Image::named("schoolReset.png"));
    form.addSubview(header);
    // Kept as a plain View, though it is an ImageView; applyModeLook casts it back, so nothing but
    // an ImageView may be stored here.
    schoolOrInternetImage_ = header;

    auto nameRow = formRow(form, Rect(20, 60, width - 40, 40), "用户名", 3, 50, 35);
    userNameTextField_ = formField(*nameRow, Rect(76, 5, width - 120, 35), "请输入星桥学苑账号");

    auto codeBox = formRow(form, Rect(20, 110, 120, 40), "", 0, 0, 0);
    verifTextField_ = formField(*codeBox, Rect(5, 5, 110, 40), "请输入验证码");

    // The code box ends at 140, so the button starts 10 points later; its width of width - 170
    // ends it at width - 20, in line with the other rows.
    clickBtn_ = std::make_shared<Button>(Rect(150, 110, width - 170, 40), ButtonType::Custom);
    clickBtn_->setBackgroundImage(Image::named("second_back.png"));
    clickBtn_->setTitle(kCodeIdleTitle);
    clickBtn_->titleLabel()->setFont(Font::systemFont(13));
    clickBtn_->setTitleColor(Color::white());
    clickBtn_->addTarget(this, &FindPwdViewController::getVarifyCodeAction, ControlEvent::TouchUpInside);
    form.addSubview(clickBtn_);

    auto passwordRow = formRow(form, Rect(20, 170, width - 40, 40), "新密码", 5, 50, 30);
    NewpassWordTextField_ = formField(*passwordRow, Rect(76, 5, width - 80, 40), "请设置您的密码");
    auto confirmRow = formRow(form, Rect(20, 220, width - 40, 40), "确认密码", 5, 55, 30);
    confirmTextField_ = formField(*confirmRow, Rect(76, 5, width - 80, 40), "请确认您的密码");
    confirmTextField_->setTag(101);

    selectedImage_ = std::make_shared<View>(Rect(0, 270, width, 50));
    form.addSubview(selectedImage_);
    // Makes one check box whose picture follows its selected state. The tap action is passed in,
    // because each box only ever turns itself on and the other one off.
    auto box = [&](double x, void (FindPwdViewController::*action)()) {
        auto button = std::make_shared<Button>(Rect(x, 5, 18, 18), ButtonType::Custom);
        button->setImage(Image::named("check_unselected.png"));
        button->setImage(Image::named("check_selected.png"), ControlState::Selected);
        button->addTarget(this, action, ControlEvent::TouchUpInside);
        selectedImage_->addSubview(button);
        return button;
    };
    auto caption = [&](double x, const std::string& text) {
        auto label = std::make_shared<Label>(Rect(x, 5, 70, 20));
        label->setText(text);
        label->setTextColor(Color::white());
        label->setFont(Font::systemFont(13));
        selectedImage_->addSubview(label);
    };
    // Each caption starts 10 points after its 18-point box: 20 + 18 + 10 = 48 on the left, and
    // width - 105 + 18 + 10 = width - 77 on the right.
    isTeacher_ = box(20, &FindPwdViewController::addTeacherImage);
    caption(48, "我是教师");
    isParent_ = box(width - 105, &FindPwdViewController::addParentImage);
    caption(width - 77, "我是家长");
    // Teacher is the starting choice, so commitAction finds a role even if the user touches
    // neither box.
    selectTeacher(true);

    referBtn_ = std::make_shared<Button>(Rect(50, 320, width - 100, 40), ButtonType::Custom);
    referBtn_->setBackgroundImage(Image::named("submit-1"));
    referBtn_->setTitle("提交");
    referBtn_->titleLabel()->setFont(Font::systemFont(15));
    referBtn_->setTitleColor(Color::white());
    referBtn_->addTarget(this, &FindPwdViewController::commitAction, ControlEvent::TouchUpInside);
    form.addSubview(referBtn_);
}

// Turns the finished service form into the look of the internet reset or the registration. Any
// other mode keeps what buildForm made, including the role row that only the service reset needs.
void FindPwdViewController::applyModeLook()
{
    if (num_ != kInternetReset && num_ != kRegister)
        return;
    const double width = scr_->bounds().width();
    if (num_ == kInternetReset) {
        static_cast<ImageView&>(*schoolOrInternetImage_).setImage(Image::named("internetReset.png"));
        userNameTextField_->setPlaceholder("请输入您的手机号");
    } else {
        // An empty frame takes the header picture away when registering; the rows below keep their
        // fixed places.
        schoolOrInternetImage_->setFrame(Rect());
        userNameTextField_->setPlaceholder("输入您的手机号码");
        referBtn_->setTitle("注册");
    }
    selectedImage_->setHidden(true);
    // With the role row hidden, the submit button moves up from y 320 to 300 to close part of the
    // gap.
    referBtn_->setFrame(Rect(50, 300, width - 100, 40));
}

// ---- Role boxes: exactly one stays selected.

void FindPwdViewController::selectTeacher(bool teacher)
{
    isTeacher_->setSelected(teacher);
    isParent_->setSelected(!teacher);
}

void FindPwdViewController::addTeacherImage()
{
    // A tap on the box that is already on changes nothing, so the choice can't be cleared.
    if (!isTeacher_->isSelected())
        selectTeacher(true);
}

void FindPwdViewController::addParentImage()
{
    if (!isParent_->isSelected())
        selectTeacher(false);
}

// ---- Keyboard and leaving

void FindPwdViewController::viewtapAction(GestureRecognizer&)
{
    hideKeyBoard();
}

void FindPwdViewController::hideKeyBoard()
{
    for (auto* field : {&userNameTextField_, &verifTextField_, &NewpassWordTextField_, &confirmTextField_})
        (*field)->resignFirstResponder();
}

void FindPwdViewController::touchesBegan(const Touch& touch)
{
    userNameTextField_->resignFirstResponder();
    ViewController::touchesBegan(touch);
}

void FindPwdViewController::backLogin()
{
    dismissViewController(true);
}

// ---- Messages and the progress overlay

void FindPwdViewController::showMsg(const std::string& message, const std::string& details)
{
    // On the key window, so that it stays when the screen is dismissed with it.
    auto window = Application::sharedApplication().keyWindow();
    // Without a key window the toast falls back to this screen's own view.
    View* host = window ? static_cast<View*>(window.get()) : view().get();
    auto hud = ProgressHud::showHUDAddedTo(*host, true);
    hud->setMode(HudMode::Text);
    hud->setLabelText(message);
    hud->setDetailsLabelText(details);
    hud->setMargin(10);
    hud->setYOffset(0);
    // Each toast is a new overlay, so it has to leave its host after hiding, or they would pile up
    // on the window.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, kToastSeconds);
}

// Removes an earlier overlay before adding the new one, so progress_ refers to the only one on the
// view. Every reply handler calls removeProgress first, whatever the result was.
void FindPwdViewController::showProgress(const std::string& label)
{
    removeProgress();
    progress_ = ProgressHud::showHUDAddedTo(*view(), true);
    progress_->setMode(HudMode::Indeterminate);
    progress_->setLabelText(label);
    progress_->setTaskInProgress(true);
}

void FindPwdViewController::removeProgress()
{
    if (!progress_)
        return;
    progress_->setTaskInProgress(false);
    progress_->removeFromSuperview();
    progress_.reset();
}

// ---- Countdown

void FindPwdViewController::backTime()
{
    sendMessageTime_ = kCountdownStart;
    if (timer_)
        timer_->invalidate();
    timer_ = scheduleTimer(1.0, true, &FindPwdViewController::sendInfo);
}

// Ticks once by hand right after the start, so the button shows 59 and is disabled at once instead
// of a second later.
void FindPwdViewController::startTimer()
{
    backTime();
    sendInfo();
}

// One tick of the countdown. "60" becomes "59" and the title shows 59; later "1" becomes "0" and
// the title shows 0. The tick that finds "0" offers the button again and stops the timer, so a
// full run takes 61 calls.
void FindPwdViewController::sendInfo()
{
    const long n = std::strtol(sendMessageTime_.c_str(), nullptr, 10);
    clickBtn_->setEnabled(true);
    if (n != 0) {
        sendMessageTime_ = std::to_string(n - 1);
        clickBtn_->setTitle(countingTitle(sendMessageTime_));
        clickBtn_->setEnabled(false);
        return;
    }
    clickBtn_->setTitleColor(Color::white());
    clickBtn_->setTitle(kCodeAgainTitle);
    // The countdown is over: nothing more to tick.
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

void FindPwdViewController::resetTimer()
{
    // Noted before the timer is dropped, because the title changes only if a countdown was
    // running. A first request that fails thus leaves the idle title in place.
    const bool counting = timer_ != nullptr;
    sendMessageTime_ = "0";
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    // A countdown stopped half way leaves a button the user can press again.
    clickBtn_->setEnabled(true);
    if (counting) {
        clickBtn_->setTitleColor(Color::white());
        clickBtn_->setTitle(kCodeAgainTitle);
    }
}

// ---- Code request

void FindPwdViewController::getVarifyCodeAction()
{
    const std::string name = userNameTextField_->text();
    if (name.empty()) {
        if (num_ == kServiceReset)
            userNameTextField_->resignFirstResponder();
        showMsg(num_ == kRegister ? "手机号码不能为空" : "用户名不能为空");
        return;
    }
    // Modes 0 and 6 have requests of their own; every other value goes to the internet reset
    // request.
    if (num_ == kServiceReset)
        internetGetCode(name);
    else if (num_ == kRegister)
        getRegistCode(name);
    else
        getVerifCode(name);
}

// The service account's code, from the service terminal ("getdentify").
void FindPwdViewController::internetGetCode(const std::string& name)
{
    // The slot refuses while busy, so a second press before the reply gets no ticket and sends
    // nothing.
    auto ticket = codeRequest_.begin();
    if (!ticket)
        return;
    showProgress("正在获取...");
    UserClient::sharedClient().getdentify(name, ticket->wrap([this](ServiceResult<ResultMsg> result) {
        removeProgress();
        if (!result.ok()) {
            showMsg("通讯失败");
            resetTimer();
        } else if (describe(result->result) == "1") {
            startTimer();
            showMsg("获取验证码成功!");
        } else {
            showMsg(result->desc);
        }
    }));
}

// The internet account's reset code, from the user centre.
void FindPwdViewController::getVerifCode(const std::string& name)
{
    auto ticket = codeRequest_.begin();
    if (!ticket)
        return;
    showProgress("正在获取...");
    OAuthClient_yunling::sharedClient().getVerifCode(name, ticket->wrap([this](ServiceResult<Json> result) {
        removeProgress();
        if (!result.ok()) {
            showMsg("网络错误！");
            resetTimer();
            return;
        }
        const Json& reply = result.value();
        if (retIsOne(reply)) {
            showMsg(jsonText(reply, "msg"));
            startTimer();
        } else {
            // One message, the reason under it: two would be drawn over each other.
            showMsg("获取验证码失败", jsonText(reply, "desc"));
            // A refused request frees the button at once, so the user can correct the name and try
            // again without waiting.
            resetTimer();
        }
    }));
}

// The registration code, from the user centre.
void FindPwdViewController::getRegistCode(const std::string& name)
{
    auto ticket = codeRequest_.begin();
    if (!ticket)
        return;
    showProgress("正在获取...");
    OAuthClient_yunling::sharedClient().getRegistVerifCode(
        name, ticket->wrap([this](ServiceResult<Json> result) {
            removeProgress();
            if (!result.ok()) {
                showMsg("网络错误！");
                return;
            }
            const Json& reply = result.value();
            if (retIsOne(reply)) {
                // Starts the countdown without the immediate first tick that startTimer adds, so
                // the title changes to 59 one second later.
                backTime();
                showMsg(jsonText(reply, "msg"));
            } else {
                OverlayHudHelper::showMsg(jsonText(reply, "msg"), *view());
            }
        }));
}

// ---- Submit

void FindPwdViewController::commitAction()
{
    const std::string name = userNameTextField_->text();
    const std::string code = verifTextField_->text();
    const std::string password = NewpassWordTextField_->text();
    const std::string confirmation = confirmTextField_->text();
    const char* refusal = nullptr;
    if (name.empty())
        refusal = "用户名不能为空！";
    else if (code.empty())
        refusal = "验证码不能为空！";
    else if (password.empty())
        refusal = "密码不能为空！";
    else if (confirmation.empty())
        refusal = "确认密码不能为空！";
    else if (password != confirmation)
        refusal = "密码和确认密码不相同！";
    if (refusal) {
        showMsg(refusal);
        return;
    }
    auto ticket = submitRequest_.begin();
    if (!ticket)
        return;
    showProgress("正在重置...");

    if (num_ == kServiceReset) {
        // The service takes the role as text: "1" when the teacher box is on, "3" for the parent
        // box.
        const std::string userType = isTeacher_->isSelected() ? "1" : "3";
        // This call takes the code before the password, while the two user-centre calls below take
        // the password first. All are strings, so the compiler won't notice a swap.
        UserClient::send_pwd2(
            name, code, password, userType, ticket->wrap([this](ServiceResult<ResultMsg> result) {
                removeProgress();
                if (!result.ok()) {
                    showMsg("通讯失败");
                } else if (describe(result->result) == "1") {
                    showMsg("重置密码成功!");
                    dismissViewController(true);
                } else {
                    showMsg(result->desc);
                }
            }));
        return;
    }

    // Captured by value, so the reply is handled by the mode that was set when the button was
    // pressed.
    const bool registering = num_ == kRegister;
    auto done = ticket->wrap([this, registering](ServiceResult<Json> result) {
        removeProgress();
        if (!result.ok()) {
            showMsg("网络错误！");
            // A failed submission also ends the code countdown, so a new code can be asked for
            // straight away.
            resetTimer();
            return;
        }
        const Json& reply = result.value();
        if (!retIsOne(reply)) {
            resetTimer();
            showMsg(jsonText(reply, "msg"));
        } else if (registering) {
            showMsg("注册成功");
            // The toast sits on the key window, so it can outlast this screen as it closes.
            dismissViewController(true);
        } else {
            showMsg(jsonText(reply, "msg"));
        }
    });
    auto& client = OAuthClient_yunling::sharedClient();
    if (registering)
        client.registFindPass(name, password, code, std::move(done));
    else
        client.findPass(name, password, code, std::move(done));
}

} // namespace hs
