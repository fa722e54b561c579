/*
 * Fills a table with the interaction rooms a service call returns and opens a room's detail screen
 * on a tap. viewDidLoad builds the table and starts the first load, and headerRereshing starts the
 * same load again. The answer replaces listArray_, and the table callbacks take the row count, the
 * cell contents and the tapped room from that one vector, so a reload has to follow each change to
 * it.
 */
#include "activity/HuDongVC.h"

#include "activity/HuDongCell.h"
#include "activity/HuDongDetailVC.h"
#include "clients/activity/HuoDongClient_sq.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"

namespace hs {

HuDongVC::HuDongVC()
{
    setTitle(kTitle);
}

HuDongVC::~HuDongVC() = default;

void HuDongVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    hiddenTabbar();
    listArray_.clear();
    setTitle(kTitle);
    tableView_ = std::make_shared<platform::TableView>(platform::Rect(0, 0, viewWidth, viewHeight));
    tableView_->registerCell(HuDongCell::kReuseIdentifier, [] { return std::make_shared<HuDongCell>(); });
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    tableView_->setDataSource(sharedAs<HuDongVC>());
    tableView_->setDelegate(sharedAs<HuDongVC>());
    view()->addSubview(tableView_);
    setupHeaderRefreshWithTableView(*tableView_);
    loadNetWork();
}

void HuDongVC::headerRereshing()
{
    loadNetWork();
}

void HuDongVC::loadNetWork()
{
    // The first callable sends the request and passes `done` on; the second takes the outcome.
    // Both of its paths must stop the refresh header.
    rooms_.start([&](auto done) { return HuoDongClient_sq::sharedClient().getInteractives(done); },
        [this](ServiceResult<InteractivesList_sq> result) {
            // A failed load is only logged: listArray_ and the rows on screen stay as they were.
            if (!result) {
                const auto& error = result.error();
                platform::Log::line(
                    "error=" + (error.isTransport() ? error.netError.localizedDescription() : error.desc));
                headerStopRereshing(*tableView_);
                return;
            }
            // Whatever the status: the rooms are shown, none is "no data".
            listArray_ = std::move(result.value().interActivesList);
            tableView_->reloadData();
            headerStopRereshing(*tableView_);
            if (listArray_.empty())
                showAlert(kNoDataAlert);
        });
}

int HuDongVC::numberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(listArray_.size());
}

double HuDongVC::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return HuDongCell::kHeight;
}

platform::TableViewCell::Ptr HuDongVC::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCell(HuDongCell::kReuseIdentifier, indexPath);
    // A negative row becomes a huge size_t, so the single upper-bound check rejects it too, and
    // the cell goes back unfilled.
    const auto row = static_cast<size_t>(indexPath.row);
    if (auto room = std::dynamic_pointer_cast<HuDongCell>(cell); room && row < listArray_.size())
        room->configCell(listArray_[row]);
    return cell;
}

void HuDongVC::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row);
    if (row >= listArray_.size())
        return;
    // Without a navigation controller the tap does nothing.
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<HuDongDetailVC>(listArray_[row]), true);
}

} // namespace hs
