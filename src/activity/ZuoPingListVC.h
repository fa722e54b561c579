#pragma once
// The base of the works screens: a table of two-tile rows over the screen's
// works (ZuoPingTableSource), whose tiles open a work through openWork().
#include "activity/ZuoPingTableSource.h"
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <vector>

namespace hs {

class ZuoPingListVC : public HuoDongBaseVC {
public:
    static constexpr double kRowHeight = ZuoPingTableSource::kRowHeight;
    static constexpr const char* kNoDataAlert = "暂无数据！";

    ZuoPingListVC();
    ~ZuoPingListVC() override;

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::vector<WorkInfo_sq>& works() const { return source_->works; }
    // A tap on the tile tagged `tag`, as the tile reports it.
    void zuoPingViewDidTouchDown(int tag) { source_->zuoPingViewDidTouchDown(tag); }

protected:
    // Makes the works table in `frame` with its pull-down header, in the screen's view.
    void makeTableView(const platform::Rect& frame);
    void setWorks(std::vector<WorkInfo_sq> works);
    virtual void openWork(const WorkInfo_sq& work) = 0;
    void stopRefreshing();

private:
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<ZuoPingTableSource> source_;
};

} // namespace hs
