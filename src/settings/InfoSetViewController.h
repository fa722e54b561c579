#pragma once
// The inbox refresh setting "信息提示": every 5, 10 or 30 minutes, or never.
// The done button stores the choice per user id ("info_interval", or the shared
// "REFRESH_UNREAD" without one) and per login name, announces it with
// "REFRESH_UNREAD" (and, for "关闭", "HideNotific" "1" and "2") and leaves.
// Carries the daily lucky draw, page "36".
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hs {

class DailyDrawHook;

class InfoSetViewController : public HuoDongBaseVC,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "信息提示";
    static constexpr const char* kDrawPageCode = "36";
    static constexpr const char* kFooterText = "选择收件箱自动刷新频率";
    static constexpr const char* kDoneImage = "完成button";
    static constexpr const char* kIntervalsKey = "info_interval";
    static constexpr const char* kRefreshUnread = "REFRESH_UNREAD";
    static constexpr const char* kHideNotific = "HideNotific";
    static constexpr int kOffRow = 3;

    // Row titles and the intervals they store, in seconds as text.
    static const std::vector<std::string>& topicsToSend();
    static std::string intervalOfRow(int row);

    InfoSetViewController();
    ~InfoSetViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // A chat banner tapped while the page is on screen: the older chat screen over it.
    void ShowNotifitionPage();

    // The done button: stores, announces and leaves.
    void setPage();
    void backPage();
    // Marks `_selectedIndex`'s row.
    void _updateCellselection();

    // The interval in force for the current user, if any.
    static std::optional<std::string> infoInterval();
    // Whether unread badges are shown: an interval above 0 is in force.
    static bool showInfoNum();

    int selectedIndex() const { return selectedIndex_; }
    int flashflag() const { return flashflag_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

    int numberOfRowsInSection(platform::TableView&, int) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    std::string titleForFooterInSection(platform::TableView&, int section) override
    {
        return section == 0 ? kFooterText : "";
    }
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    // A per-login-name key: "login_name" followed by `ending`.
    static std::string loginKey(const char* ending);

    int selectedIndex_ = kOffRow;
    int flashflag_ = 0;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<DailyDrawHook> draw_;
    ChatBannerAnswer chatBanner_;
    platform::SelfDelegate self_;
};

} // namespace hs
