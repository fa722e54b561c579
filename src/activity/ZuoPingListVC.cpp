/*
 * Joins a works table to its source: makeTableView has to run before setWorks or stopRefreshing,
 * which use tableView_ without a check.
 */
#include "activity/ZuoPingListVC.h"

namespace hs {

ZuoPingListVC::ZuoPingListVC()
    : source_(std::make_shared<ZuoPingTableSource>())
{
    // The screen owns its source, so a tap never outlives it.
    source_->onOpen = [this](const WorkInfo_sq& work) { openWork(work); };
}

ZuoPingListVC::~ZuoPingListVC() = default;

void ZuoPingListVC::makeTableView(const platform::Rect& frame)
{
    tableView_ = std::make_shared<platform::TableView>(frame);
    tableView_->setBackgroundColor(platform::Color::clear());
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    source_->attach(*tableView_);
    view()->addSubview(tableView_);
    setupHeaderRefreshWithTableView(*tableView_);
}

void ZuoPingListVC::setWorks(std::vector<WorkInfo_sq> works)
{
    // The source counts rows from works, so the new list must be in place before the reload asks
    // for them.
    source_->works = std::move(works);
    tableView_->reloadData();
}

void ZuoPingListVC::stopRefreshing()
{
    headerStopRereshing(*tableView_);
}

} // namespace hs
