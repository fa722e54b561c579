/*
 * Fetches the user's tickets and shows them in a table that fills the view. viewDidLoad builds the
 * table and then starts the request; the reply replaces billArray_ and reloads the table, whose
 * data source methods read that same array. A failed or empty reply leaves the array as it was.
 * Tapping a row hands its event to a venue page pushed on the navigation stack.
 */
#include "activity/MyTicketVC.h"

#include "activity/HuiChangDetailVC.h"
#include "clients/activity/HuoDongClient_sq.h"
#include "activity/MyTicketCell.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"

namespace hs {

MyTicketVC::MyTicketVC()
{
    setTitle(kTitle);
}

MyTicketVC::~MyTicketVC() = default;

void MyTicketVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    billArray_.clear();
    tableView_ = std::make_shared<platform::TableView>(platform::Rect(0, 0, viewWidth, viewHeight));
    // The cell class has to be registered under this identifier before the table dequeues its
    // first row in cellForRowAtIndexPath.
    tableView_->registerCell(MyTicketCell::kReuseIdentifier, [] { return std::make_shared<MyTicketCell>(); });
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    tableView_->setDataSource(sharedAs<MyTicketVC>());
    tableView_->setDelegate(sharedAs<MyTicketVC>());
    view()->addSubview(tableView_);
    loadNetWork();
}

void MyTicketVC::loadNetWork()
{
    tickets_.start([&](auto done) { return HuoDongClient_sq::sharedClient().getuserticket(done); },
        [this](ServiceResult<ActList_sq> result) {
            // A failure is only logged: a transport error by its localized description, another
            // error by the description it carries.
            if (!result) {
                const auto& error = result.error();
                platform::Log::line(
                    "error=" + (error.isTransport() ? error.netError.localizedDescription() : error.desc));
                return;
            }
            // Whatever the status: tickets are shown, no tickets is "no data".
            if (result.value().actList.empty()) {
                showAlert(kNoDataAlert);
                return;
            }
            // The array must be replaced before the reload, because the reload takes the row count
            // and the cells from it.
            billArray_ = std::move(result.value().actList);
            tableView_->reloadData();
        });
}

int MyTicketVC::numberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(billArray_.size());
}

double MyTicketVC::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return kRowHeight;
}

platform::TableViewCell::Ptr MyTicketVC::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCell(MyTicketCell::kReuseIdentifier, indexPath);
    const auto row = static_cast<size_t>(indexPath.row);
    // A row outside the array yields the cell unfilled instead of reading past the end.
    if (auto ticket = std::dynamic_pointer_cast<MyTicketCell>(cell); ticket && row < billArray_.size())
        ticket->configCell(billArray_[row]);
    return cell;
}

void MyTicketVC::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<size_t>(indexPath.row);
    // A negative row turns into a huge size_t in the cast above, so this one test rejects both
    // ends of the range.
    if (row >= billArray_.size())
        return;
    auto detail = std::make_shared<HuiChangDetailVC>(billArray_[row]);
    detail->setIsFromMine(true);
    if (auto* navigation = navigationController())
        navigation->pushViewController(detail, true);
}

} // namespace hs
