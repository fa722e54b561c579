/*
 * Declares a screen that is its own table's data source and delegate. loadNetWork fills listArray_
 * through the request slot, and the table methods answer from that vector by row index.
 */
#pragma once
// "互动": the interaction rooms; a tap opens a room's conversation.
#include "clients/activity/InteractivesInfo_sq.h"
#include "core/RequestSlot.h"
#include "platform/ui/TableView.h"
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <vector>

namespace hs {

class HuDongVC : public HuoDongBaseVC,
                 public platform::TableViewDataSource,
                 public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "互动";
    static constexpr const char* kNoDataAlert = "暂无数据!";

    HuDongVC();
    ~HuDongVC() override;

    void viewDidLoad() override;
    void loadNetWork();
    void headerRereshing() override;

    int numberOfRowsInSection(platform::TableView&, int section) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath) override;

    const std::vector<InteractivesInfo_sq>& listArray() const { return listArray_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

private:
    // Row n of the table is element n here; a successful load replaces the whole vector, a failed
    // one leaves it alone.
    std::vector<InteractivesInfo_sq> listArray_;
    std::shared_ptr<platform::TableView> tableView_;
    // The first load and the refreshes share this slot, so a newer load takes the place of one
    // still running.
    RequestSlot rooms_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
