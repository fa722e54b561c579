/*
 * Supplies the list base class with its pages, rows and heights and opens the screens a tap leads
 * to. requestPage() turns a page number into a cursor and a size, and passes the reply on through
 * `done`, which takes the posts or the error. Cells are built when a row is first asked for and
 * held in cells_ by row index, so cells_ has to be emptied whenever a first page arrives.
 */
#include "discussion/TwiterListViewController.h"
#include "platform/ui/WeakBind.h"

#include "clients/discussion/TwiterClient.h"
#include "core/ViewUtil.h"
#include "discussion/StatusCell.h"
#include "discussion/TwitterVC.h"
#include "discussion/ZJTDetailStatusVC.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "widgets/OverlayHudHelper.h"

namespace hs {

using namespace platform;

TwiterListViewController::TwiterListViewController()
{
    setTitle(kTitle);
}

TwiterListViewController::~TwiterListViewController() = default;

void TwiterListViewController::viewDidLoad()
{
    RecordListVC<TwiterInfo>::viewDidLoad();
    // Rows are measured by laying their texts out: only those that come on
    // screen are. The others stand at a height above most rows', so a scroll
    // to where the estimates end does not stop short of the rows' end.
    tableView()->setEstimatedRowHeight(300);
    setBackPageItem();
    setTitle(kTitle);
    navigationItem().setRightBarButtonItem(
        ViewUtil::rightBarButtonItemWithTitle("新建", this, &TwiterListViewController::newSMS, Rect(0, 0, 52, 30)));
    tableView()->setSeparatorColor(Color::clear());
    observe(kMonthChangedNotification, &TwiterListViewController::monthChanged);
}

void TwiterListViewController::monthChanged()
{
    reloadFirstPage();
}

HttpRequestOperation::Ptr TwiterListViewController::requestPage(int page, PageDone done)
{
    const bool first = page == kFirstPage;
    // The page number itself is not sent: an older page is asked for by the id of the last post
    // held, so after a last twid of "812" the cursor is "812". The test for an empty list also
    // keeps back() from being called on nothing.
    const std::string cursor = first || records().empty() ? "0" : records().back().twid;
    // Takes away the sign of an earlier request first, so that two never lie on top of each other.
    ProgressHud::hideAllHUDsForView(*view(), false);
    ProgressHud::showHUDAddedTo(*view(), true)->setLabelText("加载中...");
    // The reply may outlive the screen: only `done` is guarded by the page slot.
    return TwiterClient::sharedClient().getTwiterList(cursor, first ? kFirstPageSize : kOlderPageSize,
        TwiterClient::currentClassId(),
        [this, alive = lifeToken(), first, done = std::move(done)](
            ServiceResult<TwiterList> list) {
            // `this` is captured as a plain pointer, so this test has to come before any member is
            // used.
            if (alive.expired())
                return;
            ProgressHud::hideAllHUDsForView(*view(), true);
            // Returns before cells_ is touched: a failed reload leaves the held cells as they
            // were.
            if (!list)
                return done(list.error());
            // Emptied before `done` hands over the new posts. cellForRecord() compares only the
            // twid, so a post that came back with other contents would otherwise keep its old
            // cell.
            if (first)
                cells_.clear();
            else if (list->twiterList.empty())
                OverlayHudHelper::showMsg("已没有更多数据", *view());
            // An empty older page is passed on as well: being shorter than pageSize(), which is 1,
            // it ends the paging.
            done(std::move(list.value().twiterList));
        });
}

void TwiterListViewController::pageFailed(int, const CallError& error)
{
    // A refusal carries a description to read, shown until confirmed; other failures get a fixed
    // short message.
    if (error.isRefused())
        AlertView::show("获取数据失败", error.desc, "确定");
    else
        OverlayHudHelper::showMsg("通讯失败", *view());
}

double TwiterListViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    // Tested first, because this row has no record behind it.
    if (isLoadMoreRow(path))
        return kLoadMoreHeight;
    const auto row = static_cast<size_t>(path.row);
    // A row outside the records gets no height; a negative one turns into a huge size_t and fails
    // the same comparison.
    return row < records().size() ? StatusCell::rowHeight(records()[row]) : 0;
}

TableViewCell::Ptr TwiterListViewController::cellForRecord(TableView&, const TwiterInfo& record, int row)
{
    const auto index = static_cast<size_t>(row);
    // Rows may be asked for out of order: with 10 cells held, row 12 grows the vector to 13 and
    // leaves 10 and 11 null, hence the null test below.
    if (index >= cells_.size())
        cells_.resize(index + 1);
    // A held cell shows the post of its row; the rows only grow until a first page replaces them all.
    if (!cells_[index] || cells_[index]->post().twid != record.twid) {
        cells_[index] = std::make_shared<StatusCell>();
        cells_[index]->delegate = sharedAs<TwiterListViewController>();
        cells_[index]->setupCell(record);
    }
    return cells_[index];
}

void TwiterListViewController::didSelectRecord(const TwiterInfo& record, int)
{
    auto detail = std::make_shared<ZJTDetailStatusVC>();
    detail->setPost(record);
    present(detail);
}

void TwiterListViewController::newSMS()
{
    present(std::make_shared<TwitterVC>("0"));
}

void TwiterListViewController::present(const ViewController::Ptr& screen)
{
    // Each screen gets a navigation controller of its own, as it is presented over the list and
    // not pushed.
    presentViewController(std::make_shared<NavigationController>(screen), true);
}

void TwiterListViewController::viewDidAppear(bool animated)
{
    RecordListVC<TwiterInfo>::viewDidAppear(animated);
    // Bound weakly, so the callback does not keep the screen alive; viewWillDisappear() is the
    // counterpart that ends the answering.
    chatBanner_.appeared(bindWeak(this, &TwiterListViewController::ShowNotifitionPage));
}

void TwiterListViewController::viewWillDisappear(bool animated)
{
    chatBanner_.disappearing();
    RecordListVC<TwiterInfo>::viewWillDisappear(animated);
}

void TwiterListViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
