#pragma once
// "绑定" of a partner application (504 "成长帮手", 543 "全课通"): the interfaces
// of the user's account it asks for, each with a check button (at least one
// stays ticked), asked for at every appearance. Confirming grants the ticked
// ones ("appGrant", their ids joined by ",") and opens the partner's page with
// the grant's open id and token.
#include "clients/account/BindingModel.h"
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Control;
class Label;
class ProgressHud;
} // namespace platform

namespace hs {

class BindingViewController : public HuoDongBaseVC,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "绑定";
    static constexpr long long kGrowthHelper = 504;
    static constexpr long long kQuanKeTong = 543;
    // The screen's own back button (26 by 26 at 10, 10), in place of the base's.
    static constexpr const char* kBackImage = "back_icon.png";

    explicit BindingViewController(long long appId);
    ~BindingViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void initUI();
    void getBindingInfo();
    // The back button: pops the screen without animation.
    void doBack();
    void toWeb();
    // Whether exactly one interface is ticked.
    bool isNull() const;
    void setBtnSelectAtIndex(int index, bool on);
    // The ticked interfaces' ids, in list order, joined by ",".
    std::string finalApiIds() const;
    // The application's name ("" for one this screen does not know).
    static std::string appName(long long appId);

    long long curType() const { return curType_; }
    const std::vector<BindingModel>& dataArr() const { return dataArr_; }
    const std::shared_ptr<platform::TableView>& bindingTableView() const { return table_; }
    const std::shared_ptr<platform::Button>& confirmBtn() const { return confirmBtn_; }
    // The header's label with the application's name (made with the header).
    const std::shared_ptr<platform::Label>& midLab() const { return midLab_; }

    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataArr_.size()); }
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 55; }
    double heightForHeaderInSection(platform::TableView&, int) override { return 55; }
    platform::View::Ptr viewForHeaderInSection(platform::TableView& table, int section) override;

private:
    void selectAction(platform::Control& sender);
    void showBusy();
    void hideBusy();

    long long curType_ = 0;
    std::vector<BindingModel> dataArr_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<platform::Button> confirmBtn_;
    std::shared_ptr<platform::Label> midLab_;
    std::shared_ptr<platform::ProgressHud> overlay_;
    RequestSlot list_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot grant_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
