#pragma once
// "账户管理": the service accounts bound to the signed-in user's user-centre
// account, asked for again at every appearance, and a row that binds one more.
// A tapped account can be switched to (the whole sign-in chain runs again
// and a new main screen takes the window), unbound, or opened in the profile.
// The tapped row is handed on through the user defaults ("modifyQln",
// "modifyQlnUser_type", "strOpenid", "strqln_nick_name"); the next sign-in's
// password through the credential store ("next_passwd"). Carries the daily
// lucky draw, page "29".
//
// The rows shown stay until a new list has come, so the table never reads
// past a list emptied under it.
#include "clients/account/MyAccountModel.h"
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class DailyDrawHook;

class MyAccountManageViewController : public HuoDongBaseVC,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "账户管理";
    static constexpr const char* kDrawPageCode = "29";
    static constexpr const char* kBoundHeader = "已绑定的青澜账号";
    static constexpr const char* kNoneBoundHeader = "暂无绑定的账号";
    static constexpr const char* kBindOtherTitle = "绑定其他青澜账号";
    static constexpr const char* kSwitchTitle = "切换账号";
    static constexpr const char* kUnbindTitle = "解绑账号";
    static constexpr const char* kModifyTitle = "修改信息";
    static constexpr const char* kQueryFailed = "\u00a0数据查询失败";
    static constexpr const char* kAlreadyCurrent = "已经是当前账号登录";
    static constexpr const char* kSwitchFailed = "切换账号失败";
    static constexpr const char* kNoNetwork = "通讯失败，请检查网络是否正常！";
    static constexpr const char* kInternetLookupFailed = "通过青澜账号查询互联网用户信息失败";
    static constexpr const char* kModifyQueryFailed = "查询失败";
    static constexpr double kToastSeconds = 3;

    MyAccountManageViewController();
    ~MyAccountManageViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void qryUcenterBindLoadData();
    void exchangeAccount();
    void unbindingAccount();
    void alterManage();
    void gotoMyBindingVC();

    const std::vector<MyAccountModel>& arrCount() const { return arrCount_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return table_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

    int numberOfSectionsInTableView(platform::TableView&) override { return 3; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 44; }
    double heightForHeaderInSection(platform::TableView&, int section) override;
    platform::View::Ptr viewForHeaderInSection(platform::TableView& table, int section) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    void uploadpic();
    void showMsg(const std::string& text);
    // The profile of the tapped account, once the binding query gave its password.
    void openProfile(const platform::Json& reply);
    void modifyWithBinding(const std::string& userId, long long userType);

    std::vector<MyAccountModel> arrCount_;
    MyAccountModel model_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<DailyDrawHook> draw_;
    RequestSlot list_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot switch_{RequestSlot::Policy::RefuseWhileBusy};
    RequestSlot modify_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
