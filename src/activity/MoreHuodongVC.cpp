/*
 * Lists notices in a pull-to-refresh table and opens the tapped one by its id. viewDidLoad builds
 * the table and starts the first load, and a pull runs the same loadNetWork. A non-empty answer
 * replaces noticeArray whole, and the row methods read from it.
 */
#include "activity/MoreHuodongVC.h"

#include "activity/GonggaoDetailVC.h"
#include "activity/HuoDongCell.h"
#include "clients/activity/HuoDongClient_sq.h"

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"

namespace hs {

using namespace platform;

MoreHuodongVC::MoreHuodongVC()
{
    setTitle(kTitle);
}

MoreHuodongVC::~MoreHuodongVC() = default;

void MoreHuodongVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    noticeArray.clear();
    tableView = std::make_shared<TableView>(view()->bounds());
    tableView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    tableView->setDataSource(sharedAs<MoreHuodongVC>());
    tableView->setDelegate(sharedAs<MoreHuodongVC>());
    // No separator lines below the last row.
    tableView->setTableFooterView(std::make_shared<View>(Rect()));
    tableView->registerCell(HuoDongCell::kIdentifier, [] { return std::make_shared<HuoDongCell>(); });
    view()->addSubview(tableView);
    setupHeaderRefreshWithTableView(*tableView);
    // Comes last because the answer handler uses tableView.
    loadNetWork();
}

void MoreHuodongVC::loadNetWork()
{
    noticesSlot_.start(
        [&](auto done) {
            return HuoDongClient_sq::sharedClient().getNoticesWithType(kNoticeType, 0, kPageSize, done);
        },
        [this](ServiceResult<NoticesList_sq> result) {
            if (!result) {
                // A failure is only logged; the rows stay and the refresh header is stopped before
                // leaving.
                Log::line("error=" + result.error().netError.message);
                headerStopRereshing(*tableView);
                return;
            }
            // Whatever the status: an empty list keeps the rows shown.
            if (!result.value().noticesList.empty()) {
                // The array changes before the reload, since reloadData makes the table ask for
                // the new count and cells.
                noticeArray = std::move(result.value().noticesList);
                tableView->reloadData();
            } else {
                showAlert(kEmptyAlert);
            }
            headerStopRereshing(*tableView);
        });
}

void MoreHuodongVC::headerRereshing()
{
    loadNetWork();
}

int MoreHuodongVC::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(noticeArray.size());
}

TableViewCell::Ptr MoreHuodongVC::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell
        = std::dynamic_pointer_cast<HuoDongCell>(table.dequeueReusableCell(HuoDongCell::kIdentifier, path));
    // Covers a dequeue that yields nothing or a cell of another type.
    if (!cell)
        cell = std::make_shared<HuoDongCell>();
    if (path.row >= 0 && path.row < static_cast<int>(noticeArray.size()))
        cell->configCell(noticeArray[static_cast<size_t>(path.row)]);
    return cell;
}

double MoreHuodongVC::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return HuoDongCell::kRowHeight;
}

void MoreHuodongVC::didSelectRowAtIndexPath(TableView&, const IndexPath& path)
{
    // The list may be replaced between drawing and tap, so the row is checked against the present
    // size.
    if (path.row < 0 || path.row >= static_cast<int>(noticeArray.size()))
        return;
    // Only the notice's id is handed on, not the record.
    auto detail
        = std::make_shared<GonggaoDetailVC>(noticeArray[static_cast<size_t>(path.row)].m_strNoticeId.text());
    if (auto* nav = navigationController())
        nav->pushViewController(detail, true);
}

} // namespace hs
