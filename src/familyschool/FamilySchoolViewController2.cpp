/*
 * Shows a searchable message list for the current month, loaded page by page. requestPage asks the
 * service for records and hands either them or an error to its callback; hasMoreAfter and
 * pageFailed decide what follows. Rows are measured lazily: the height and cell callbacks both go
 * through measuredRecord, which stores the heights in the record itself. searchKey_ links the
 * search bar to the next first-page request, so it has to be set or cleared before that request
 * starts.
 */
#include "familyschool/FamilySchoolViewController2.h"

#include "widgets/DailyDrawHook.h"
#include "familyschool/FamilySchoolTableViewBaseCell.h"
#include "familyschool/FamilySchoolTableViewCell2.h"
#include "clients/familyschool/MessageScreenParams.h"
#include "clients/familyschool/SMSClinet.h"
#include "familyschool/SMSDetailOpening.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "widgets/OverlayHudHelper.h"

namespace hs {

using namespace platform;

FamilySchoolViewController2::FamilySchoolViewController2()
{
    setEmptyText("暂无数据");
}

FamilySchoolViewController2::~FamilySchoolViewController2() = default;

void FamilySchoolViewController2::viewDidLoad()
{
    RecordListVC<SMSMsg>::viewDidLoad();
    draw_ = std::make_shared<DailyDrawHook>("11");
    draw_->setUp(*this);
    view()->setBackgroundColor(Color::pattern("background"));
    // Category and box are read once per loaded view; later changes to the screen parameters do
    // not reach this list.
    smstype_ = MessageScreenParams::smstype();
    commandType_ = MessageScreenParams::commandType();
    // The month as six digits, such as "202612" for December 2026; it is fixed here and sent with
    // each page request.
    loctime_ = DateFormat::format(WallClock::now(), "yyyyMM");

    searchBar_ = std::make_shared<SearchBar>(Rect(0, 0, Screen::kWidth, kSearchViewHeight));
    searchBar_->setDelegate(self_.as<SearchBarDelegate>(this));
    view()->addSubview(searchBar_);
    const Rect bounds = view()->bounds();
    tableView()->setFrame(Rect(0, kSearchViewHeight, Screen::kWidth, bounds.height() - kSearchViewHeight));
    // Each message row is measured as it comes on screen.
    tableView()->setEstimatedRowHeight(FamilySchoolTableViewBaseCell::kEstimatedRowHeight);
    tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
}

void FamilySchoolViewController2::viewWillAppear(bool animated)
{
    RecordListVC<SMSMsg>::viewWillAppear(animated);
    if (draw_)
        draw_->viewWillAppear();
    // Every return (from a detail too) shows the plain first page again.
    searchKey_.clear();
    startLoading();
}

// The page number itself is not sent. The first page starts from cursor "0", and a later one
// continues from the msg_id of the last record held, so the records must stay in the order they
// arrived.
HttpRequestOperation::Ptr FamilySchoolViewController2::requestPage(int page, PageDone done)
{
    const bool first = page == kFirstPage;
    // Without a record there is no cursor, and back() on an empty list would be undefined; the
    // callback is still called so the load ends with an error.
    if (!first && records().empty()) {
        done(CallError::unreadable("no page to follow"));
        return nullptr;
    }
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText("加载中...");
    // Kept so that drawing the first row can hide this overlay without touching other messages on
    // the view.
    loading_ = hud;
    const std::string cursor = first ? "0" : records().back().msg_id;
    const std::string key = first ? searchKey_ : "";
    return SMSClinet::sharedClient().SMSbox(smstype_, commandType_, loctime_, cursor, first ? "25" : "20",
        key, [done = std::move(done), loading = std::weak_ptr<ProgressHud>(hud)](ServiceResult<SMSMsgList> result) {
            // Every reply ends the overlay, an empty page too (no row would end it).
            if (auto shown = loading.lock())
                shown->hide(true);
            if (!result) {
                done(result.error());
                return;
            }
            SMSMsgList& reply = result.value();
            // A reply with no result field counts as refused, just like one whose result differs
            // from "1".
            if (reply.result.value_or("") != "1") {
                CallError refused
                    = CallError::refused(Json{{"result", reply.result.value_or("")}, {"desc", reply.desc}});
                refused.desc = describe(reply.desc);
                done(refused);
                return;
            }
            // Rows are measured as they come on screen (heightForRowAtIndexPath).
            done(std::move(reply.msgList));
        });
}

// A first page has more after it only if it is full. For later pages size does not matter: even 3
// rows mean another request, and an empty page ends the list with a toast.
bool FamilySchoolViewController2::hasMoreAfter(int page, int count)
{
    if (page == kFirstPage)
        return count >= kFullFirstPage;
    if (count > 0)
        return true;
    OverlayHudHelper::showMsg(kNoMoreText, *view());
    return false;
}

void FamilySchoolViewController2::pageFailed(int page, const CallError& error)
{
    // Overlays are cleared before any message goes up, so the clearing cannot remove the new
    // message.
    ProgressHud::hideAllHUDsForView(*view(), true);
    stopLoading();
    if (error.isRefused())
        AlertView::show("获取数据失败", error.desc, "确定");
    else if (error.isTransport())
        OverlayHudHelper::showMsg("通讯失败", *view());
    else if (page == kFirstPage)
        OverlayHudHelper::showMsg("通讯失败", *view());
}

TableViewCell::Ptr FamilySchoolViewController2::cellForRecord(TableView& table, const SMSMsg&, int row)
{
    // The record passed in may not be measured yet, so the row is looked up again through
    // measuredRecord; freshLayout needs its heights.
    const SMSMsg& record = measuredRecord(row);
    // The cast gives null for an empty queue or for a cell of another class under the same
    // identifier, and a new cell is made in both cases.
    auto cell = std::dynamic_pointer_cast<FamilySchoolTableViewCell2>(
        table.dequeueReusableCellWithIdentifier(FamilySchoolTableViewCell2::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<FamilySchoolTableViewCell2>();
    cell->setSmsmsg(record);
    cell->freshLayout();
    // The page arrived: the loading overlay goes with the first row drawn (a
    // toast about the page stays).
    if (auto loading = loading_.lock())
        loading->hide(true);
    return cell;
}

double FamilySchoolViewController2::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    // Rows past the records have no message to measure: with 25 records, row 25 gets 44 points.
    if (path.row < 0 || static_cast<size_t>(path.row) >= records().size())
        return 44;
    return measuredRecord(path.row).totalheight;
}

const SMSMsg& FamilySchoolViewController2::measuredRecord(int row)
{
    SMSMsg& record = recordAt(row);
    // The false skips fitRow, which raises heights for the other cell's layout;
    // FamilySchoolTableViewCell2 places its views by the heights calculateHeight gives.
    FamilySchoolTableViewBaseCell::rowHeight(record, &SMSMsg::calculateHeight, false);
    return record;
}

// Uses the same bounds as the real height but measures nothing, which keeps a long page cheap
// until its rows appear.
double FamilySchoolViewController2::estimatedHeightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    return path.row >= 0 && static_cast<size_t>(path.row) < records().size()
        ? FamilySchoolTableViewBaseCell::kEstimatedRowHeight
        : 44;
}

void FamilySchoolViewController2::didSelectRecord(const SMSMsg& record, int)
{
    SMSDetailOpening::open(*this, record);
}

bool FamilySchoolViewController2::searchBarShouldBeginEditing(SearchBar& bar)
{
    // The button is shown first because its title can be changed only once it exists.
    bar.setShowsCancelButton(true, true);
    if (auto cancel = bar.cancelButton())
        cancel->setTitle(kCancelTitle);
    return true;
}

void FamilySchoolViewController2::searchBarTextDidEndEditing(SearchBar& bar)
{
    // With text still in the bar the cancel button stays available.
    if (bar.text().empty())
        bar.setShowsCancelButton(false, true);
}

// Hides the button even when text remains, which the end-of-editing handler would not do.
// searchKey_ and the rows are left alone.
void FamilySchoolViewController2::searchBarCancelButtonClicked(SearchBar& bar)
{
    bar.resignFirstResponder();
    bar.setShowsCancelButton(false, true);
}

void FamilySchoolViewController2::searchBarSearchButtonClicked(SearchBar& bar)
{
    bar.resignFirstResponder();
    // Stored before the reload because requestPage reads it for the first page; an empty text
    // sends the same key as a plain opening.
    searchKey_ = bar.text();
    reloadFirstPage();
}

} // namespace hs
