#pragma once
// The me tab root: a header row with the user's avatar, phone number and
// nickname (which opens the profile), then the menu of account, settings,
// partner, prize, offers and help screens, the cache clearing and the
// sign-out. The menu follows the binding state and review mode at every
// appearance. An offers button with its count sits on the right of the bar
// (not in review mode), and the daily lucky draw carries page "105".
//
// The sign-out (the menu's "退出" after its confirmation, and "kReLogin" of the
// chat session without one) ends the chat session and forgets the chat,
// community and partner tokens and the community user (SessionSignOut), sets
// the signed-in flag off, and shows the sign-in screen: the one that pushed the
// main screen, popped back to, or else a new one filled with the stored login
// name and password, presented over the tab, with the unread counters zeroed.
#include "core/RequestSlot.h"
#include "core/UserScoped.h"
#include "screenkit/BadgeTabScreen.h"
#include "screenkit/HuoDongBaseVC.h"
#include "widgets/MenuEntry.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class AlertView;
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class DailyDrawHook;
class FirestCellTableViewCell;

class MineHomeVC : public HuoDongBaseVC,
                   public BadgeTabScreen,
                   public platform::TableViewDataSource,
                   public platform::TableViewDelegate {
public:
    static constexpr const char* kDrawPageCode = "105";
    static constexpr const char* kAccountTitle = "账户管理";
    static constexpr const char* kOrdersTitle = "我的业务";
    static constexpr const char* kInfoSetTitle = "信息提示";
    static constexpr const char* kSkinTitle = "主题设置";
    static constexpr const char* kClearCacheTitle = "清空缓存";
    static constexpr const char* kWeatherTitle = "生活气象";
    static constexpr const char* kAboutTitle = "关于";
    static constexpr const char* kPrizesTitle = "中奖信息";
    static constexpr const char* kOffersTitle = "优惠公告";
    static constexpr const char* kHelpTitle = "帮助和反馈";
    static constexpr const char* kLogoutTitle = "退出";
    static constexpr const char* kLogoutAlertTitle = "注销";
    static constexpr const char* kLogoutAlertMessage = "确定注销登录?";
    static constexpr const char* kClearingText = "正在清空缓存.";
    static constexpr const char* kClearedText = "缓存已清空";
    static constexpr double kClearingSeconds = 3.0;
    static constexpr const char* kWeatherPath = "/jy_module/tour/index.php";
    static constexpr const char* kPlaceholderAvatar = "avatar_0";
    static constexpr double kHeaderRowHeight = 70;
    static constexpr double kRowHeight = 52;
    static constexpr double kSectionHeaderHeight = 10;

    MineHomeVC();
    ~MineHomeVC() override;

    void setTabbarIndex(long long index);
    long long tabbarIndex() const { return tabbarIndex_; }
    std::string tabTitle() const override;
    std::string tabImageName() const override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The menu groups for review mode and binding state (empty groups left out).
    static std::vector<std::vector<MenuEntry>> menuFor(bool reviewMode, bool boundToServiceAccount);
    // Rebuilds the menu from the current binding state and review mode.
    void creatData();
    // Opens what the row named `name` opens; an unknown name does nothing.
    void open(const std::string& name);
    // The profile (the header row's tap).
    void openProfile();
    // The offers list (the bar button's tap).
    void leftBarButtonItemClicked();
    // "kChangeAvatar": the table reloads, which asks the header's requests again.
    void onChangeAvatar();
    // The sign-out, as confirmed or as asked for by "kReLogin".
    void logoutToLoginView();
    // The cache clearing: the overlay for three seconds, then the deletions.
    void clearCache();
    // Deletes everything under the temporary folder (the folder stays).
    static void removeTempFile();
    // Deletes everything under the signed-in user's download folder; false (and
    // nothing deleted) when "login_name" cannot name one folder: empty, or
    // holding "/" or "..".
    static bool removeDocumentFile();

    const std::vector<std::vector<MenuEntry>>& itemArray() const { return itemArray_; }
    const std::shared_ptr<platform::TableView>& listTableView() const { return listTableView_; }
    const std::shared_ptr<FirestCellTableViewCell>& headerCell() const { return header_; }
    const std::shared_ptr<platform::Button>& offersButton() const { return offersButton_; }
    const std::shared_ptr<platform::ImageView>& offersRedPoint() const { return offersPoint_; }
    const std::shared_ptr<platform::Label>& offersLabel() const { return offersLabel_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }
    // The sign-out confirmation while it is up.
    std::shared_ptr<platform::AlertView> logoutAlertView() const { return logoutAlertView_.lock(); }

    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override
    {
        return path.section == 0 ? kHeaderRowHeight : kRowHeight;
    }
    double heightForHeaderInSection(platform::TableView&, int) override { return kSectionHeaderHeight; }
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    // What the header row showed last (its phone number, "昵称 …" and picture
    // address) and in whose session, to show at once in a header made again
    // in that session.
    struct ShownHeader {
        std::optional<UserScope::Owner> owner;
        std::string title;
        std::string desc;
        std::string picture;
    };
    static ShownHeader& lastShownHeader();
    // The two user-centre requests that fill the header row.
    void refreshHeader();
    void creatRightButton();
    void confirmLogout();
    void push(const platform::ViewController::Ptr& screen);

    long long tabbarIndex_ = 4;
    std::vector<std::vector<MenuEntry>> itemArray_;
    std::shared_ptr<platform::TableView> listTableView_;
    std::shared_ptr<FirestCellTableViewCell> header_;
    std::shared_ptr<DailyDrawHook> draw_;
    std::shared_ptr<platform::Button> offersButton_;
    std::shared_ptr<platform::ImageView> offersPoint_;
    std::shared_ptr<platform::Label> offersLabel_;
    std::weak_ptr<platform::AlertView> logoutAlertView_;
    RequestSlot bindQuery_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot userQuery_{RequestSlot::Policy::ReplaceRunning};
    platform::SelfDelegate self_;
};

} // namespace hs
