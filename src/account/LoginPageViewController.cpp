/*
 * Shows the sign-in form and carries a sign-in from the typed or preset name and password to the
 * main screen. login() checks the input, LoginQLNorInterner() starts a SignInChain, and the chain
 * reports back through callbacks that show messages, hand over to the main screen or end the
 * attempt. The same screen can sign in without being shown, when isb is set and the credentials
 * come from its members. Saved accounts from userDB fill the fields, and the account-kind box
 * decides which of an account's two saved passwords is used.
 */
#include "account/LoginPageViewController.h"

#include "widgets/FieldLimit.h"

#include "clients/account/SessionSignOut.h"

#include "account/FindPwdViewController.h"
#include "clients/account/CheckVersionModel.h"
#include "clients/account/OAuthClient.h"
#include "clients/account/SignInChain.h"
#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/WeakBind.h"
#include "platform/ui/Window.h"
#include "screenkit/HuoDongBaseVC.h"
#include "screenkit/LaunchKeys.h"
#include "screenkit/RootTabBar.h"
#include "screenkit/ScreenRegistry.h"
#include "screenkit/Skin.h"
#include "widgets/OverlayHudHelper.h"

#include <algorithm>

namespace hs {

using namespace platform;

namespace {

// Sign-in screens started without being shown (account switching) stay alive
// while their chain runs.
std::vector<std::shared_ptr<LoginPageViewController>>& loginPageHeadless()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::vector<std::shared_ptr<LoginPageViewController>>& screens
        = *new std::vector<std::shared_ptr<LoginPageViewController>>;
    return screens;
}

// Cuts blanks, tabs and line breaks from both ends: for " ab " the first kept index is 1 and the
// last 2, so substr(1, 2) gives "ab". Text made only of such characters gives an empty string.
std::string loginPageTrimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

const Color kLoginPageBackground(0.09, 0.45, 0.62, 1);
const Color kLoginPageFieldBackground(1, 1, 1, 0.18);
const Color kLoginPageButton(0.98, 0.62, 0.16, 1);

// A field on a rounded translucent plate that keeps its text off the edges.
std::shared_ptr<TextField> loginPageField(View& parent, const Rect& frame, const std::string& placeholder)
{
    auto plate = std::make_shared<View>(frame);
    plate->setBackgroundColor(kLoginPageFieldBackground);
    plate->layer().cornerRadius = 4;
    parent.addSubview(plate);
    auto field
        = std::make_shared<TextField>(Rect(frame.x() + 10, frame.y(), frame.width() - 20, frame.height()));
    field->setTextColor(Color::white());
    field->setFont(Font::systemFont(16));
    field->setPlaceholder(placeholder);
    field->setPlaceholderColor(Color::white());
    return field;
}

std::shared_ptr<Button> loginPageLinkButton(const Rect& frame, const std::string& title)
{
    auto button = std::make_shared<Button>(frame);
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->titleLabel()->setFont(Font::systemFont(14));
    return button;
}

} // namespace

LoginPageViewController::LoginPageViewController()
{
    setTitle(kTitle);
}

LoginPageViewController::~LoginPageViewController() = default;

void LoginPageViewController::loadView()
{
    setView(std::make_shared<View>(Screen::mainScreen().bounds()));
}

// Builds the form, then opens the account store, hooks up the delegates and loads the saved
// accounts. The order matters at the end: fillFields reads the account-kind box and writes both
// text fields, so all three must exist by then.
void LoginPageViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // A new sign-in starts with no unread counts.
    SessionSignOut::zeroUnreadCounters();

    View& root = *view();
    const Rect b = root.bounds();
    const double w = b.width();
    root.setBackgroundColor(kLoginPageBackground);

    skin_bg = std::make_shared<ImageView>(Image::named("login_bg"));
    skin_bg->setFrame(b);
    if (Screen::mainScreen().bounds().height() == 568)
        skin_bg->setFrame(Rect(b.x(), b.y(), b.width(), 586));
    skin_bg->setUserInteractionEnabled(true);
    auto tap = std::make_shared<TapGestureRecognizer>();
    // Bound weakly, so the recognizer inside the view doesn't keep the screen that owns the view
    // alive.
    tap->addAction(bindWeak(this, &LoginPageViewController::backtap));
    skin_bg->addTouchInterceptor(tap);
    root.addSubview(skin_bg);

    auto heading = std::make_shared<Label>(Rect(0, 70, w, 36));
    heading->setText("欢迎登录");
    heading->setFont(Font::boldSystemFont(28));
    heading->setTextColor(Color::white());
    heading->setTextAlignment(TextAlignment::Center);
    root.addSubview(heading);

    const double left = 30, width = w - 60;
    // The name field leaves 44 points for the saved-accounts button beside it. On a 320-point
    // screen the plate runs from 30 to 246 and the button from 246 to 290.
    userName_ = loginPageField(root, Rect(left, 140, width - 44, 42), kInternetPlaceholder);
    userName_->setAccessibilityIdentifier("login-name");
    root.addSubview(userName_);
    auto saved = loginPageLinkButton(Rect(left + width - 44, 140, 44, 42), kSavedAccountsTitle);
    saved->setBackgroundColor(kLoginPageFieldBackground);
    saved->addTarget(this, &LoginPageViewController::changeuser, ControlEvent::TouchUpInside);
    root.addSubview(saved);

    pwd_ = loginPageField(root, Rect(left, 192, width, 42), kPasswordPlaceholder);
    pwd_->setSecureTextEntry(true);
    pwd_->setAccessibilityIdentifier("login-password");
    root.addSubview(pwd_);

    SchoolPaperButton_ = std::make_shared<Button>(Rect(left, 244, 150, 30));
    SchoolPaperButton_->setImage(Image::named("login_checkbox_checked.png"), ControlState::Selected);
    SchoolPaperButton_->setImage(Image::named("login_checkbox_unchecked.png"), ControlState::Normal);
    // The box is the button's picture; the title follows it after a space.
    SchoolPaperButton_->setTitle(std::string(" ") + kServiceAccountTitle);
    SchoolPaperButton_->setTitleColor(Color::white());
    SchoolPaperButton_->titleLabel()->setFont(Font::systemFont(14));
    SchoolPaperButton_->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    SchoolPaperButton_->addTarget(
        this, &LoginPageViewController::schoolPaperClick, ControlEvent::TouchUpInside);
    root.addSubview(SchoolPaperButton_);

    auto forgot = loginPageLinkButton(Rect(left + width - 80, 244, 80, 30), kForgotTitle);
    forgot->addTarget(this, &LoginPageViewController::resetPwd, ControlEvent::TouchUpInside);
    root.addSubview(forgot);

    auto signIn = std::make_shared<Button>(Rect(left, 290, width, 44));
    signIn->setTitle(kSignInTitle);
    signIn->setTitleColor(Color::white());
    signIn->titleLabel()->setFont(Font::boldSystemFont(18));
    signIn->setBackgroundColor(kLoginPageButton);
    signIn->layer().cornerRadius = 4;
    signIn->addTarget(this, &LoginPageViewController::login, ControlEvent::TouchUpInside);
    root.addSubview(signIn);

    auto registration = loginPageLinkButton(Rect(left, 344, width, 36), kRegisterTitle);
    registration->addTarget(this, &LoginPageViewController::registerAction, ControlEvent::TouchUpInside);
    root.addSubview(registration);

    const double bottom = b.height() - 60;
    // The two bottom buttons share the form's width with a 10-point gap: on a 320-point screen
    // they cover 30 to 155 and 165 to 290.
    auto news = loginPageLinkButton(Rect(left, bottom, width / 2 - 5, 36), kNewsTitle);
    news->setBackgroundColor(kLoginPageFieldBackground);
    news->addTarget(this, &LoginPageViewController::tapZXButton, ControlEvent::TouchUpInside);
    root.addSubview(news);
    auto partner = loginPageLinkButton(Rect(left + width / 2 + 5, bottom, width / 2 - 5, 36), kPartnerTitle);
    partner->setBackgroundColor(kLoginPageFieldBackground);
    partner->addTarget(this, &LoginPageViewController::shqxBtnClicked, ControlEvent::TouchUpInside);
    root.addSubview(partner);

    userDB.createDataBase();
    auto self = std::dynamic_pointer_cast<TextFieldDelegate>(sharedAs<LoginPageViewController>());
    userName_->setDelegate(self);
    pwd_->setDelegate(self);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(true);

    // The sign-in notification runs onLogin, which repeats the version check done just below.
    observe("kWebSocketLogin", &LoginPageViewController::onLogin);
    checkVersion();

    // The first saved account fills the form. With nothing saved, _currentUser stays unset and the
    // fields stay empty.
    _tablist = userDB.findWithUid("", 10000);
    if (!_tablist.empty()) {
        _currentUser = _tablist.front();
        fillFields(*_currentUser);
    }
}

void LoginPageViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // viewDidLoad runs only once, so the bar is hidden again each time the screen comes back.
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(true, false);
}

// An account keeps two passwords: desc for the service account and desc_net for the internet
// account. The box picks one, so the fields have to be filled again whenever it changes.
void LoginPageViewController::fillFields(const SUser& user)
{
    userName_->setText(user.name);
    pwd_->setText(SchoolPaperButton_->isSelected() ? user.desc : user.desc_net);
}

// --- Version check ---

void LoginPageViewController::checkVersion()
{
    if (auto ticket = version_.begin())
        OAuthClient::sharedClient().checkVersion(ticket->wrap([this](std::optional<CheckVersionModel> model) {
            if (!model || !model->isNewerThanRunningClient())
                return;
            updateversionurl = model->url;
            forceUpdate = model->forceUpdate;
            AlertView::show("更新", "是否要更新到最新版本?", "是", {"否"},
                bindWeakCall(this, [this](AlertView&, int index) { answerUpdate(index); }));
        }),
            ticket->wrap([] {}));
}

// Button 0 is "是" and opens the update address if there is one. With forceUpdate set, the app then
// ends whichever answer was given, so opening the address has to come first.
void LoginPageViewController::answerUpdate(int buttonIndex)
{
    auto& app = Application::sharedApplication();
    if (buttonIndex == 0 && updateversionurl)
        app.openURL(*updateversionurl);
    if (forceUpdate)
        app.terminate(0);
}

void LoginPageViewController::onLogin()
{
    checkVersion();
    // Posted to the main run loop and bound weakly, so the work runs after this handler has
    // returned and is not tied to the screen staying alive.
    RunLoop::main().post(bindWeakCall(this, [this] {
        auto& defaults = UserDefaults::standard();
        defaults.setString("readme", "1");
        defaults.synchronize();
        // Only a store that did not keep the value opens the read-me pager.
        if (defaults.stringForKey("readme") == "1")
            return;
        presentViewController(
            std::make_shared<NavigationController>(ScreenRegistry::shared().make("ReadMeViewController")), true);
    }));
}

// --- Account kind and saved accounts ---

void LoginPageViewController::schoolPaperClick()
{
    SchoolPaperButton_->setSelected(!SchoolPaperButton_->isSelected());
    userName_->setPlaceholder(SchoolPaperButton_->isSelected() ? kServicePlaceholder : kInternetPlaceholder);
    // Switches the password to the other account kind. The name is written back from the saved
    // account too, which replaces anything typed since; without a chosen account only the
    // placeholder changes.
    if (_currentUser)
        fillFields(*_currentUser);
}

// Reloads the saved accounts and lists them in a popup. The list stays in _tablist, which the
// data-source methods and the selection handler below index by row, so the order of rows and
// entries must match.
void LoginPageViewController::changeuser()
{
    _tablist = userDB.findWithUid("", 10000);
    if (_tablist.empty())
        return;
    alert_ = ListPopup::make("您之前使用过的用户",
        std::dynamic_pointer_cast<ListPopupDataSource>(sharedAs<LoginPageViewController>()));
    alert_->setSelectionHandler(bindWeakCall(this, [this](int row) {
        // The row is checked against the list as it is at the time of the tap, because other steps
        // such as setUserFace load it again.
        if (row < 0 || row >= static_cast<int>(_tablist.size()))
            return;
        _currentUser = _tablist[static_cast<size_t>(row)];
        fillFields(*_currentUser);
    }));
    alert_->show(view().get());
}

int LoginPageViewController::numberOfRowsInListPopup(ListPopup&)
{
    return static_cast<int>(_tablist.size());
}

TableViewCell::Ptr LoginPageViewController::listPopupCellForRow(ListPopup&, TableView& table, int row)
{
    auto cell = table.dequeueReusableCellWithIdentifier("CellIdentifier");
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "CellIdentifier");
    cell->setFrame(Rect(0, 0, ListPopup::kWidth, ListPopup::kRowHeight));
    cell->textLabel().setText(_tablist[static_cast<size_t>(row)].name);
    cell->textLabel().setBackgroundColor(Color::clear());
    cell->setBackgroundView(std::make_shared<ImageView>(Image::named("listtopditu.png")));
    auto remove = std::make_shared<Button>(Rect(0, 0, 44, 44));
    remove->setImage(Image::named("delete"));
    remove->setAccessibilityIdentifier("saved-account-delete");
    remove->setBackgroundColor(Color::clear());
    // The tag tells buttonPressedAction which account the button belongs to. It is set on every
    // request, since a reused cell may have shown another row.
    remove->setTag(row);
    remove->addTarget(this, &LoginPageViewController::buttonPressedAction, ControlEvent::TouchUpInside);
    cell->setAccessoryView(remove);
    return cell;
}

void LoginPageViewController::buttonPressedAction(Control& sender)
{
    const int row = sender.tag();
    if (row < 0 || row >= static_cast<int>(_tablist.size()))
        return;
    // The name is kept rather than the row, so the answer to the alert still means the same
    // account if the list is reloaded in between.
    deletingName_ = _tablist[static_cast<size_t>(row)].name;
    AlertView::show("删除账号", "您确定要删除当前账号吗?", "取消", {"确定"},
        bindWeakCall(this, [this](AlertView&, int index) {
            // Button 0 is the cancel button; only 1, the confirm button, deletes.
            if (index == 1)
                confirmDeletion();
        }));
}

void LoginPageViewController::confirmDeletion()
{
    if (alert_)
        alert_->dismiss();
    userDB.deleteUserWithName(deletingName_);
    // Forgetting the chosen account keeps schoolPaperClick from filling the deleted name and
    // password back into the form.
    if (_currentUser && _currentUser->name == deletingName_)
        _currentUser.reset();
}

// --- Text rules ---

bool LoginPageViewController::shouldChangeCharactersInRange(
    TextField& field, Utf16Range range, const std::string& replacement)
{
    if (replacement == "\n")
        return true;
    // Past the limit, what fits of the change goes in where the caret is: a key
    // in the middle of a full text leaves the text's end (and the caret) alone.
    auto fits = FieldLimit::fitted(field.text(), range, replacement, kMaxCharacters);
    // No value means that the change is within the limit and the field may apply it itself. An
    // empty value means that nothing more fits, so only the alert is shown.
    if (!fits)
        return true;
    // Inserts only while the selection is still the range the change was meant for. The false
    // returned below stops the field from applying the original text on top of it.
    if (!fits->empty() && field.selectedRange() == range)
        field.insertText(*fits);
    AlertView::show("", "超过最大30字数不能输入了", "Ok");
    return false;
}

// Return in the name field moves on to the password; in the password field it starts the sign-in.
// False is returned because both cases are handled here.
bool LoginPageViewController::textFieldShouldReturn(TextField& field)
{
    if (&field == userName_.get()) {
        pwd_->becomeFirstResponder();
    } else {
        login();
        field.resignFirstResponder();
    }
    return false;
}

void LoginPageViewController::backtap()
{
    view()->endEditing(true);
}

// --- Sign-in ---

bool LoginPageViewController::signingIn() const
{
    return chain_ && chain_->running();
}

// Starts one sign-in. The name and password come from the members when isb is set and from the
// fields otherwise; after that both places hold the same values. Nothing is stored or sent until
// both checks have passed.
void LoginPageViewController::login()
{
    // One chain at a time. After its main branch has ended, a chain may still run
    // a side branch (unread counts, the password copy): the press then shows the
    // busy overlay again, which goes when that chain ends.
    if (signingIn()) {
        if (!overlay_)
            showBusy();
        return;
    }
    (void)view(); // a screen that is not shown still has its fields
    if (isb) {
        userName_->setText(loginName);
        pwd_->setText(loginPwd);
    } else {
        loginName = userName_->text();
        loginPwd = pwd_->text();
    }
    // Trimming serves this check alone: a name of blanks is refused, but any other name goes on
    // exactly as typed.
    if (loginPageTrimmed(loginName).empty()) {
        AlertView::show("提示", "用户名不能为空。", "确定");
        return;
    }
    if (loginPwd.empty()) {
        AlertView::show("提示", "密码不能为空。", "确定");
        return;
    }
    userName_->resignFirstResponder();
    pwd_->resignFirstResponder();
    showBusy();

    auto& defaults = UserDefaults::standard();
    defaults.setString(LaunchKeys::kLoginNameNow, loginName);
    // The typed password is a secret: the credential store keeps it.
    LoginerUtil::setPasswordNow(loginPwd);
    defaults.synchronize();
    LoginQLNorInterner();
}

// Packs the credentials and the callbacks for the chain. The callbacks hold the screen weakly, so
// something else has to keep it alive while the chain runs; for a screen that isn't shown, the
// headless list does that.
void LoginPageViewController::LoginQLNorInterner()
{
    SignInChain::Policy policy;
    policy.removeOverlay = bindWeak(this, &LoginPageViewController::removeOverlay);
    policy.toast = bindWeak(this, &LoginPageViewController::showMsg);
    policy.alert = bindWeakCall(this, [this](const std::string& message) {
        alerted_ = true;
        AlertView::show("登录失败", message, "确定");
    });
    policy.handOver = bindWeak(this, &LoginPageViewController::getUserPage);
    policy.ended = bindWeak(this, &LoginPageViewController::chainEnded);
    policy.userChanges = bindWeak(this, &LoginPageViewController::takeTheWindow);
    // What the last attempt said and did is cleared before the new chain starts, because
    // chainEnded judges the outcome by these values.
    lastSaid_.clear();
    alerted_ = handedOver_ = tookWindow_ = false;
    SignInChain::Credentials credentials;
    credentials.loginName = loginName;
    credentials.password = loginPwd;
    credentials.serviceAccount = SchoolPaperButton_->isSelected();
    credentials.isb = isb;
    if (isb && !isVisible()) {
        auto self = sharedAs<LoginPageViewController>();
        auto& headless = loginPageHeadless();
        // A screen that signs in again is not added a second time.
        if (std::find(headless.begin(), headless.end(), self) == headless.end())
            headless.push_back(self);
    }
    chain_ = SignInChain::startInteractive(std::move(credentials), std::move(policy));
}

void LoginPageViewController::showBusy()
{
    // Takes the old overlay down first, so overlay_ refers to the only one this screen has up.
    removeOverlay();
    overlay_ = ProgressHud::showHUDAddedTo(*view(), true);
    overlay_->setLabelText(kSigningIn);
    overlay_->setTaskInProgress(true);
}

// May be called at any time and more than once: the hand-over, the chain's own callback and
// chainEnded all use it, and without an overlay it does nothing.
void LoginPageViewController::removeOverlay()
{
    if (overlay_) {
        overlay_->setRemoveFromSuperViewOnHide(true);
        overlay_->hide(true);
        overlay_.reset();
    }
}

void LoginPageViewController::chainEnded()
{
    // Whatever way the chain ended, the screen is idle again.
    removeOverlay();
    auto& headless = loginPageHeadless();
    // This reference is taken before the list is cleaned: the list may hold the last other one,
    // and the members are still needed below.
    auto self = sharedAs<LoginPageViewController>();
    headless.erase(std::remove(headless.begin(), headless.end(), self), headless.end());
    // A screen that signed in through this one learns that it failed, and why
    // when no alert said it (a toast on a screen that is not shown says nothing).
    if (!handedOver_ && failed)
        failed(alerted_ ? std::string() : lastSaid_.empty() ? std::string(kSignInFailed) : lastSaid_);
}

void LoginPageViewController::takeTheWindow()
{
    // Only a switch's sign-in screen, never shown, stands in for the last user's
    // screens; one the user is looking at stays where it is and hands over there.
    auto window = Application::sharedApplication().keyWindow();
    // Needs a window and a screen that is neither in a navigation controller nor visible;
    // otherwise the window is left as it is.
    if (!window || navigationController() || isVisible())
        return;
    auto nav = std::make_shared<NavigationController>(sharedAs<LoginPageViewController>());
    nav->navigationBar()->setTranslucent(false);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    // From here on the screen does have a navigation controller, so getUserPage needs this flag to
    // tell this case from an ordinary one.
    tookWindow_ = true;
}

void LoginPageViewController::showMsg(const std::string& text)
{
    // Remembered so that chainEnded can pass the reason on to the screen that started this
    // sign-in.
    lastSaid_ = text;
    OverlayHudHelper::showMsg(text, *view());
}

// --- Hand-over ---

void LoginPageViewController::getUserPage()
{
    setUserFace();
    m_tabBarController_ = ScreenRegistry::shared().make(LaunchKeys::kMainScreen);
    static const std::vector<ViewController::Ptr> kNoTabs;
    auto* tabBar = dynamic_cast<RootTabBar*>(m_tabBarController_.get());
    // An empty list stands in when the main screen isn't a RootTabBar, so the size test below
    // needs no null check.
    const auto& tabs = tabBar ? tabBar->viewControllers() : kNoTabs;
    // The fifth tab's first screen gets this screen as its delegate. If there are fewer tabs or a
    // type differs, the step is skipped and the hand-over goes on.
    if (tabs.size() > 4)
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(tabs[4]))
            if (auto me = std::dynamic_pointer_cast<HuoDongBaseVC>(nav->viewControllers().front()))
                me->m_delegete = sharedAs<LoginPageViewController>();
    // Tells chainEnded that the sign-in succeeded, so it doesn't call failed.
    handedOver_ = true;
    if (auto* nav = navigationController(); nav && !tookWindow_) {
        nav->navigationBar()->setTranslucent(false);
        nav->pushViewController(m_tabBarController_, false);
    } else if (auto window = Application::sharedApplication().keyWindow()) {
        window->setRootViewController(m_tabBarController_);
        window->makeKeyAndVisible();
    }
    removeOverlay();
    UserDefaults::standard().setBool(LaunchKeys::kIsLogined, true);
}

// Saves the account that has just signed in. Its row is replaced as a whole, so the password of
// the other account kind is first taken over from the saved list. Signing in as an internet
// account, for example, writes desc_net and carries the old desc along.
void LoginPageViewController::setUserFace()
{
    _tablist = userDB.findWithUid("", 10000);
    SUser user;
    user.isSavePwd = "yes";
    std::string keptDesc, keptDescNet;
    // With isb set, the password goes into desc whatever the box shows, and a saved desc_net is
    // kept.
    if (isb) {
        for (const SUser& saved : _tablist)
            if (saved.name == loginName && !saved.desc_net.empty())
                keptDescNet = saved.desc_net;
        userName_->setText(loginName);
        pwd_->setText(loginPwd);
        user.desc = pwd_->text();
        user.desc_net = keptDescNet;
    } else {
        // If several rows have this name, the last non-empty value of each password wins; empty
        // ones never replace a found one.
        for (const SUser& saved : _tablist) {
            if (saved.name != userName_->text())
                continue;
            if (!saved.desc_net.empty())
                keptDescNet = saved.desc_net;
            if (!saved.desc.empty())
                keptDesc = saved.desc;
        }
        if (SchoolPaperButton_->isSelected()) {
            user.desc = pwd_->text();
            user.desc_net = keptDescNet;
        } else {
            user.desc_net = pwd_->text();
            user.desc = keptDesc;
        }
    }
    user.name = userName_->text();
    skinChange(user.name);
    // The old row goes before the new one is saved, so the name isn't listed twice. The kept
    // passwords come from the list loaded at the top, so this delete can't lose them.
    userDB.deleteUserWithName(user.name);
    userDB.saveUser(user);
}

void LoginPageViewController::skinChange(const std::string& name)
{
    Skin::loadForUser(name);
}

void LoginPageViewController::onPopToRootViewController()
{
    if (auto* nav = navigationController())
        nav->popToRootViewController(true);
}

// --- Other screens ---

void LoginPageViewController::registerAction()
{
    auto form = std::make_shared<FindPwdViewController>();
    // The mode must be set before the form is shown, because its viewDidLoad reads it.
    form->setNum(FindPwdViewController::kRegister);
    presentViewController(std::make_shared<NavigationController>(form), true);
}

void LoginPageViewController::resetPwd()
{
    auto form = std::make_shared<FindPwdViewController>();
    // With the service box on, the form keeps its default mode, the service reset; otherwise it
    // resets the internet account. This comes before the navigation controller's view is touched
    // below.
    if (!SchoolPaperButton_->isSelected())
        form->setNum(FindPwdViewController::kInternetReset);
    auto nav = std::make_shared<NavigationController>(form);
    nav->view()->setFrame(view()->frame());
    presentViewController(nav, true);
}

void LoginPageViewController::tapZXButton()
{
    auto news = ScreenRegistry::shared().make("ZXMainViewController", ScreenParams::of(NewsHomeArgs{true}));
    presentViewController(std::make_shared<NavigationController>(news), true);
}

void LoginPageViewController::shqxBtnClicked()
{
    // The partner page can only be pushed, so without a navigation controller the button does
    // nothing.
    if (auto* nav = navigationController())
        nav->pushViewController(
            ScreenRegistry::shared().make("EducationWebViewController",
                ScreenParams::of(WebPageArgs{ServerConfig::entry(ServerConfig::kPartnerBaseURL)})),
            true);
}

} // namespace hs
