#pragma once
// "我的业务": the services the user's phone number ("tel") subscribes to, from
// a binding query (which records "currentUserId") and the number's service
// list. A row opens the service's detail, where it can be unsubscribed.
// Carries the daily lucky draw, page "30".
//
// The list is one table, reused by every reload, as high as its rows but no
// higher than the view, and scrolls when they do not fit; a list that came
// without services says so where the rows would be.
#include "clients/account/MyOrderModel.h"
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/Label.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class DailyDrawHook;

class MyOrderViewController : public HuoDongBaseVC,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "我的业务";
    static constexpr const char* kDrawPageCode = "30";
    static constexpr const char* kEmptyList = "返回列表为空";
    // Stays over the empty list once the toast has gone.
    static constexpr const char* kNoServices = "还没有订购的业务";

    MyOrderViewController();
    ~MyOrderViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void loadData();
    void createUI();

    const std::vector<MyOrderModel>& dataArr() const { return dataArr_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return table_; }

    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(dataArr_.size()); }
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 63; }
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    void loadServices();

    std::vector<MyOrderModel> dataArr_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<platform::Label> emptyText_;
    // The list of services has come (its rows may be none).
    bool listCame_ = false;
    std::shared_ptr<DailyDrawHook> draw_;
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
    platform::SelfDelegate self_;
};

} // namespace hs
