#pragma once
// "更多": the activity notices of type "2", the first 25 (the list has no
// further pages; a pull-down asks for the same page again). A row opens the
// notice in full.
#include "clients/activity/NoticesInfo_sq.h"
#include "screenkit/HuoDongBaseVC.h"
#include "core/RequestSlot.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <vector>

namespace hs {

class MoreHuodongVC : public HuoDongBaseVC,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "更多";
    static constexpr const char* kNoticeType = "2";
    static constexpr long long kPageSize = 25;
    static constexpr const char* kEmptyAlert = "暂无数据！";

    MoreHuodongVC();
    ~MoreHuodongVC() override;

    void viewDidLoad() override;
    void loadNetWork();
    void headerRereshing() override;

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

    std::shared_ptr<platform::TableView> tableView;
    std::vector<NoticesInfo_sq> noticeArray;

private:
    RequestSlot noticesSlot_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
