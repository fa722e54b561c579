/*
 * Declares a table screen that is its own data source and delegate. The ticket array is the state
 * its methods share: the request's reply writes it, and the row count, the cells and the taps read
 * it.
 */
#pragma once
// "我抢到的票": the tickets the signed-in user has grabbed, loaded once when
// the view loads; a tap opens the venue page of the ticket's event.
#include "clients/activity/ActInfo_sq.h"
#include "screenkit/HuoDongBaseVC.h"
#include "core/RequestSlot.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

namespace hs {

class MyTicketVC : public HuoDongBaseVC,
                   public platform::TableViewDataSource,
                   public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "我抢到的票";
    static constexpr const char* kNoDataAlert = "暂无数据！";
    static constexpr double kRowHeight = 92;

    MyTicketVC();
    ~MyTicketVC() override;

    void viewDidLoad() override;
    void loadNetWork();

    int numberOfRowsInSection(platform::TableView&, int section) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath) override;

    // Null until viewDidLoad has created the table.
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    // A reference to the live array, so its contents change when a reply with tickets arrives.
    const std::vector<ActInfo_sq>& billArray() const { return billArray_; }

private:
    std::shared_ptr<platform::TableView> tableView_;
    std::vector<ActInfo_sq> billArray_;
    // Starting a load while one is running replaces the running one. Being declared last, the slot
    // is destroyed before the array and table its callback uses.
    RequestSlot tickets_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
