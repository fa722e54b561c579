#pragma once
// The learning-resources tab root: three partner services ("成长帮手", "通广教育",
// "全课通") with their new-marks, then the education news and the learning
// garden. "成长帮手" and "全课通" first ask the user centre whether the user has
// an open account with the partner ("queryOpenUser"): the partner page opens
// signed on, else the binding screen. A partner row's first tap by a login name
// clears its counter. The tab's red point shows the sum of the partner counters;
// the offers button and the daily lucky draw (page "104") ride along.
#include "screenkit/BadgeTabScreen.h"
#include "screenkit/HuoDongBaseVC.h"
#include "widgets/MenuEntry.h"
#include "core/LearningPartnerMarks.h"
#include "core/RequestSlot.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hs {

class DailyDrawHook;
class OffersBarButton;

class XueXiZiYuanVC : public HuoDongBaseVC,
                      public BadgeTabScreen,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "学习资源";
    static constexpr const char* kDrawPageCode = "104";
    static constexpr const char* kGrowthHelperAppId = "504";
    static constexpr const char* kQuanKeTongAppId = "543";
    static constexpr double kPartnerRowHeight = 66;
    static constexpr double kInnerRowHeight = 52;
    static constexpr double kInnerHeaderHeight = 20;

    using Partner = LearningPartnerMarks::Partner;

    XueXiZiYuanVC();
    ~XueXiZiYuanVC() override;

    void setTabbarIndex(long long index) { tabbarIndex_ = index; }
    long long tabbarIndex() const { return tabbarIndex_; }
    std::string tabTitle() const override;
    std::string tabImageName() const override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Rebuilds the five entries (the same for every user).
    void reloadByType();
    // The tap handlers of the partner rows (section 0) and the inner rows (section 1).
    void procellThreeAppWithIndex(int row);
    void procellZeroSectionWithIndex(int row);
    void creatRightButton();
    void leftBarButtonItemClicked();

    // The first-click key of a partner row for a login name.
    static std::string firstClickKey(Partner partner, const std::string& loginName);
    // The partner row's counter in Global.
    static long long& partnerCounter(Partner partner);

    const std::vector<MenuEntry>& itemArray() const { return itemArray_; }
    const std::shared_ptr<platform::TableView>& listTableView() const { return listTableView_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }
    const std::shared_ptr<OffersBarButton>& offersButton() const { return offers_; }
    // An account check is out.
    bool isChecking() const { return check_.isBusy(); }

    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    double heightForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    // "queryOpenUser" for the partner; the page signed on, or the binding screen.
    void checkAccount(Partner partner);
    void openPartner(Partner partner, const platform::Json& reply);
    void updateTabBadge();
    void push(const platform::ViewController::Ptr& screen);

    long long tabbarIndex_ = 3;
    std::string loginName_;
    std::vector<MenuEntry> itemArray_;
    std::shared_ptr<platform::TableView> listTableView_;
    std::shared_ptr<DailyDrawHook> draw_;
    std::shared_ptr<OffersBarButton> offers_;
    RequestSlot check_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
