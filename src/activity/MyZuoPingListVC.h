#pragma once
// The base of the user's own works lists (uploads, votes): all of them in one
// request (page 1 of up to 1000) when the view loads and on every pull-down.
// A reply without works brings "暂无数据！" and keeps the list shown; a tap
// opens the work without a vote, under the list's own detail title.
#include "activity/ZuoPingListVC.h"
#include "core/RequestSlot.h"

#include <string>

namespace hs {

class MyZuoPingListVC : public ZuoPingListVC {
public:
    static constexpr long long kPageSize = 1000;

    MyZuoPingListVC(std::string title, std::string worksType, std::string detailTitle);
    ~MyZuoPingListVC() override;

    void viewDidLoad() override;
    void headerRereshing() override;
    void loadZuoPingList();

protected:
    void openWork(const WorkInfo_sq& work) override;

private:
    std::string title_;
    std::string worksType_;
    std::string detailTitle_;
    RequestSlot works_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
