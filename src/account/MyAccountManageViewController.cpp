/*
 * Lists the service accounts bound to the signed-in user and lets the user switch to one, unbind
 * it or open its profile. The list is queried on each appearance and fills arrCount_, from which
 * the table draws its rows. Tapping a row copies the account into model_ and into the user
 * defaults before the action sheet opens: switching works from model_, the profile path reads the
 * defaults back. Switching and the profile path are chains of requests, and their replies are
 * dropped if another user has taken over in the meantime.
 */
#include "account/MyAccountManageViewController.h"

#include "account/AccountSwitch.h"
#include "account/MyAccountManageTableViewCell.h"
#include "account/MyUnBindingViewController.h"
#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/UserCentreReply.h"
#include "clients/community/CommunityClient.h"
#include "core/LoginerUtil.h"
#include "core/UserScoped.h"
#include "screenkit/ScreenRegistry.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/WeakBind.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

namespace {

const Color kAccountManageBackground = Color::rgb255(235, 235, 242);

std::string accountManageText(const char* key)
{
    return UserDefaults::standard().stringForKey(key);
}

// The defaults keep these numbers as text, so they are converted on each read.
long long accountManageInteger(const char* key)
{
    return textIntValue(UserDefaults::standard().stringForKey(key));
}

} // namespace

MyAccountManageViewController::MyAccountManageViewController()
    : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
}

MyAccountManageViewController::~MyAccountManageViewController() = default;

void MyAccountManageViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(kAccountManageBackground);
    table_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    table_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    table_->setBackgroundColor(kAccountManageBackground);
    table_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table_->setDataSource(self_.as<TableViewDataSource>(this));
    table_->setDelegate(self_.as<TableViewDelegate>(this));
    view()->addSubview(table_);
    draw_->setUp(*this);
}

void MyAccountManageViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    draw_->viewWillAppear();
    // Querying here rather than in viewDidLoad refreshes the list when the user comes back from
    // the binding or unbinding screen, which may have changed it.
    qryUcenterBindLoadData();
}

void MyAccountManageViewController::showMsg(const std::string& text)
{
    OverlayHudHelper::showMsg(text, *view(), kToastSeconds);
}

// --- The list ---

void MyAccountManageViewController::qryUcenterBindLoadData()
{
    // The three values that identify the user are read before the request starts, so the query
    // goes out with those of the user signed in at that moment.
    const std::string loginName = accountManageText("userId_qln");
    const long long userType = accountManageInteger("userType");
    const std::string flag = UserCentreReply::accountKindFlag();
    list_.start(
        [&](auto done) {
            return OAuthClient_yunling::sharedClient().qryUcenterBindSchoolPaper(loginName, userType, flag, done);
        },
        [this](ServiceResult<Json> reply) {
            // Both failure paths return before arrCount_ is touched, so the rows already on screen
            // stay. This one means no usable answer arrived; the next one means the user centre
            // answered but refused.
            if (!reply.ok()) {
                ProgressHud::hideAllHUDsForView(*view(), true);
                return showMsg(kNoNetwork);
            }
            if (!UserCentreReply::succeeded(reply.value()))
                return showMsg(kQueryFailed);
            // Cleared only once a successful reply is in hand. A success without entries therefore
            // leaves the list empty, and the reload changes the header text to match.
            arrCount_.clear();
            if (const Json* rows = UserCentreReply::entries(reply.value()))
                for (const Json& row : *rows)
                    arrCount_.push_back(MyAccountModel::fromDict(row));
            table_->reloadData();
        });
}

int MyAccountManageViewController::numberOfRowsInSection(TableView&, int section)
{
    // Section 0 holds the bound accounts; section 1 is the single row that leads to binding
    // another one.
    if (section == 0)
        return static_cast<int>(arrCount_.size());
    return section == 1 ? 1 : 0;
}

TableViewCell::Ptr MyAccountManageViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    // The row is checked against arrCount_ before it is used as an index. The row of section 1
    // falls through to the cell built below.
    if (path.section == 0 && path.row >= 0 && static_cast<size_t>(path.row) < arrCount_.size()) {
        auto cell = std::dynamic_pointer_cast<MyAccountManageTableViewCell>(
            table.dequeueReusableCellWithIdentifier(MyAccountManageTableViewCell::kReuseIdentifier));
        if (!cell)
            cell = std::make_shared<MyAccountManageTableViewCell>();
        cell->showAccount(arrCount_[static_cast<size_t>(path.row)]);
        return cell;
    }
    // Built anew instead of dequeued, as the table has just one row of this kind. Its identifier
    // differs from that of the account cells, so the cast above never meets it.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "bindOther");
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->textLabel().setText(kBindOtherTitle);
    cell->textLabel().setFont(Font::systemFont(16));
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

double MyAccountManageViewController::heightForHeaderInSection(TableView&, int section)
{
    return section == 0 ? 40 : section == 1 ? 11 : 0;
}

View::Ptr MyAccountManageViewController::viewForHeaderInSection(TableView& table, int section)
{
    // The height comes from the same method the table asks, so view and reserved space agree. In
    // section 0 the label starts at 10 and is 30 high, which fills the 40 exactly.
    auto header = std::make_shared<View>(Rect(0, 0, table.bounds().width(), heightForHeaderInSection(table, section)));
    header->setBackgroundColor(kAccountManageBackground);
    if (section == 0) {
        auto label = std::make_shared<Label>(Rect(15, 10, table.bounds().width() - 30, 30));
        label->setFont(Font::systemFont(14));
        label->setTextColor(Color::rgb255(102, 102, 102));
        label->setText(arrCount_.empty() ? kNoneBoundHeader : kBoundHeader);
        header->addSubview(label);
    }
    return header;
}

void MyAccountManageViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    if (path.section == 1)
        return gotoMyBindingVC();
    if (path.section != 0 || path.row < 0 || static_cast<size_t>(path.row) >= arrCount_.size())
        return;
    // A copy, not a reference: a list reply arriving while the sheet is open rebuilds arrCount_,
    // and the choice must still apply to the account that was tapped.
    model_ = arrCount_[static_cast<size_t>(path.row)];
    auto& defaults = UserDefaults::standard();
    // Written before the sheet opens, so the values are in place whichever button follows.
    // openProfile() reads modifyQln and modifyQlnUser_type back for the community sign-in.
    defaults.setString("modifyQln", model_.qln_user_id);
    defaults.setString("modifyQlnUser_type", model_.user_type);
    defaults.setString("strOpenid", model_.open_id);
    defaults.setString("strqln_nick_name", model_.qln_nick_name);
    uploadpic();
}

void MyAccountManageViewController::uploadpic()
{
    auto sheet = std::make_shared<ActionSheet>("", "取消", "", std::vector<std::string>{kSwitchTitle, kUnbindTitle, kModifyTitle});
    sheet->setCompletion(bindWeakCall(this, [this](ActionSheet& sheet, int index) {
        // The branches count from the first of the other buttons and follow the order of the
        // titles passed to the sheet: switch, unbind, modify. Reordering the titles means
        // reordering the branches. Cancel matches none of them, so nothing happens.
        const int first = sheet.firstOtherButtonIndex();
        if (index == first)
            exchangeAccount();
        else if (index == first + 1)
            unbindingAccount();
        else if (index == first + 2)
            alterManage();
    }));
    sheet->showInView(view().get());
}

void MyAccountManageViewController::gotoMyBindingVC()
{
    if (NavigationController* nav = navigationController())
        nav->pushViewController(
            ScreenRegistry::shared().make("MyBindingViewController", ScreenParams::of(BindingScreenArgs{1})), true);
}

// --- Switching ---

void MyAccountManageViewController::exchangeAccount()
{
    // An isbind of 1 marks the account the current sign-in already uses, the same test that draws
    // the tick in the row.
    if (model_.isbind == 1)
        return showMsg(kAlreadyCurrent);
    // The reply works on its own copy, because tapping another row while the request runs
    // overwrites model_.
    const MyAccountModel chosen = model_;
    const std::string flag = UserCentreReply::accountKindFlag();
    switch_.start(
        [&](auto done) {
            return OAuthClient_yunling::sharedClient().exchangeSchoolPaper(chosen.qln_user_id, chosen.open_id,
                chosen.user_id, textIntValue(chosen.user_type), flag, done);
        },
        [this, chosen, owner = UserScope::owner()](ServiceResult<Json> reply) {
            // Answered after its user left: no sign-in takes the next user's place.
            if (!owner.current())
                return;
            if (!reply.ok()) {
                ProgressHud::hideAllHUDsForView(*view(), true);
                return showMsg(kNoNetwork);
            }
            if (!UserCentreReply::succeeded(reply.value()))
                return showMsg(kSwitchFailed);
            // The user types no password for a switch: the user centre returns it in the data
            // field, and the sign-in below runs with it.
            const std::string password = jsonText(reply.value(), "data");
            LoginerUtil::setSecret("next_passwd", password);
            UserDefaults::standard().synchronize();
            AccountSwitch::signInAs(
                chosen.qln_user_id, password, bindWeakCall(this, [this](const std::string& unsaid) {
                    // An empty text means an alert has already told the user what went wrong, so a
                    // toast would only repeat it. The weak binding covers a sign-in that ends
                    // after this screen is gone.
                    if (!unsaid.empty())
                        showMsg(unsaid);
                }));
        });
}

// --- Unbinding ---

void MyAccountManageViewController::unbindingAccount()
{
    if (NavigationController* nav = navigationController())
        nav->pushViewController(std::make_shared<MyUnBindingViewController>(), true);
}

// --- The profile of a bound account ---

void MyAccountManageViewController::alterManage()
{
    auto& client = OAuthClient_yunling::sharedClient();
    // An internet sign-in already holds the ids the binding query needs, so it skips the lookup
    // and goes straight to the second step.
    if (LoginerUtil::isInternet())
        return modifyWithBinding(accountManageText("user_id"), accountManageInteger("userType"));
    // A service sign-in looks up the user-centre account bound to it first; the
    // binding query goes by the ids read now, whatever that lookup answers.
    const std::string phone = accountManageText("tel");
    const long long serviceType = accountManageInteger("qln_type");
    const std::string userId = accountManageText("userId_xq");
    const long long userType = accountManageInteger("userType_xq");
    modify_.start([&](auto done) { return client.qryUcenterBindSchoolPaper(phone, serviceType, "1", done); },
        [this, userId, userType, owner = UserScope::owner()](ServiceResult<Json> reply) {
            // Answered after its user left: the id found is not the next user's.
            if (!reply.ok() || !owner.current())
                return;
            if (UserCentreReply::succeeded(reply.value())) {
                if (const Json* rows = UserCentreReply::entries(reply.value()))
                    UserDefaults::standard().setString("currentUserId", jsonText(rows->front(), "user_id"));
            } else {
                showMsg(kInternetLookupFailed);
            }
            // Runs after a successful lookup and after a refused one, whose toast does not stop
            // the chain. The second request goes through the same slot, and starts only from the
            // reply to the first.
            modifyWithBinding(userId, userType);
        });
}

void MyAccountManageViewController::modifyWithBinding(const std::string& userId, long long userType)
{
    // Shared end of both ways into the profile: internet sign-ins pass user_id and userType,
    // service sign-ins userId_xq and userType_xq. The reply carries the bound account's password,
    // which openProfile() needs.
    const std::string flag = UserCentreReply::accountKindFlag();
    modify_.start(
        [&](auto done) {
            return OAuthClient_yunling::sharedClient().getBindSchoolPaper(userId, flag, userType, done);
        },
        [this, owner = UserScope::owner()](ServiceResult<Json> reply) {
            // Answered after its user left: the bound account's password is not the next user's.
            if (!owner.current())
                return;
            if (!reply.ok()) {
                ProgressHud::hideAllHUDsForView(*view(), true);
                return showMsg(kNoNetwork);
            }
            if (!UserCentreReply::succeeded(reply.value()))
                return showMsg(kModifyQueryFailed);
            openProfile(reply.value());
        });
}

void MyAccountManageViewController::openProfile(const Json& reply)
{
    const std::string password = jsonText(reply, "passwd");
    // Stored before the profile screen is created, so the password is already in place when that
    // screen starts.
    LoginerUtil::setSecret("KEY_ISBINDPSWD", password);
    if (LoginerUtil::isInternet()) {
        std::string type = accountManageText("modifyQlnUser_type");
        // The community sign-in gets type 2 as 3, while other values pass unchanged: a stored 1 is
        // sent as 1. Only the local copy changes; the defaults keep the original.
        if (type == "2")
            type = "3";
        // The profile of a bound account reads and uploads its avatar as that
        // account on the community platform; the outcome shows there.
        CommunityClient::sharedClient().signIn(
            accountManageText("modifyQln"), password, type, [](ServiceResult<CommunityUserInfo>) {});
    }
    // The push does not wait for the community sign-in, whose callback is empty, so the profile
    // can appear while that sign-in is still running. Without a navigation controller no screen
    // opens, though the password has been stored.
    if (NavigationController* nav = navigationController())
        nav->pushViewController(
            ScreenRegistry::shared().make("personalViewController", ScreenParams::of(ProfileScreenArgs{true})), true);
}

} // namespace hs
