/*
 * Runs the paged article list of one topic for one chosen city. The constructor settles the city
 * from the stored defaults, viewDidLoad puts its name on the bar before the base class starts
 * loading, and scrolling asks for further pages through needLoadMore and loadMore. The completion
 * wrapped in requestPage first hands the page to the base class and then calls pageArrived, so the
 * footer is set from the updated list. The topic has to be set before the view loads, because a
 * topic of zero fails without a request. Choosing another city stores it, empties the list and
 * starts again at page 1.
 */
#include "news/ZXListViewController.h"

#include "clients/news/ZXHTTPClient.h"
#include "news/FALoadMoreTableViewFooter.h"
#include "news/ZXContentViewController.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

namespace {

constexpr const char* kTopicCellId = "cellID";

} // namespace

// The popup's row is the index into this table, so names and rows must keep this order. A row
// can't be computed from an id: the ids skip 25, so row 14 is id 24 but row 15 is id 26.
const std::vector<ZXListViewController::City>& ZXListViewController::cities()
{
    static const std::vector<City> table = {{10, "全省"}, {11, "南京"}, {12, "无锡"}, {13, "徐州"},
        {14, "常州"}, {15, "苏州"}, {16, "南通"}, {17, "连云港"}, {18, "淮安"}, {19, "盐城"}, {20, "扬州"},
        {21, "镇江"}, {22, "泰州"}, {23, "宿迁"}, {24, "昆山"}, {26, "江阴"}, {27, "常熟"}};
    return table;
}

ZXListViewController::ZXListViewController()
{
    // Only a stored object with an "ID" is restored, and chosenIndex_ then stays -1. Anything else
    // falls back to the first city, id 10, with row 0 as the chosen one.
    const Json stored = UserDefaults::standard().objectForKey(kCityKey);
    if (stored.is_object() && jsonFind(stored, "ID")) {
        chosen_.id = jsonInt(stored, "ID");
        chosen_.name = jsonText(stored, "Name");
    } else {
        chosen_ = cities().front();
        chosenIndex_ = 0;
    }
}

ZXListViewController::~ZXListViewController()
{
    // A city list left up goes with the list it chooses for.
    if (cityList_ && cityList_->isShown())
        cityList_->dismiss();
}

int ZXListViewController::pageSize() const
{
    return ZXHTTPClient::kPageSize;
}

void ZXListViewController::viewDidLoad()
{
    // The city is in place before page 1 leaves.
    setRightNavItem(chosen_.name);
    RecordListVC<ZXItem>::viewDidLoad();
    // This list pages by its own footer, not by the shared pull-up one.
    loadMoreFooter()->removeFromSuperview();
}

// The flags are tested before the footer is asked, because faFooter_ stays null until a first
// request has ended.
bool ZXListViewController::needLoadMore()
{
    if (isLoading() || !faFooter_ || retryWaitsForDrag_)
        return false;
    return faFooter_->needLoadMore();
}

bool ZXListViewController::mayLoadMore() const
{
    return !isLoading() && faFooter_ && faFooter_->enable();
}

// Guards again for itself, since it can be called without needLoadMore. A next page only makes
// sense on top of rows that are shown and a page that has arrived.
void ZXListViewController::loadMore()
{
    if (isLoading() || records().empty() || !tableView() || tableView()->isHidden()
        || currentPage() < kFirstPage)
        return;
    loadNextPage();
}

void ZXListViewController::scrollViewDidScroll(ScrollView& scrollView)
{
    // The pull-to-refresh header only: the shared footer is not used here.
    DragReloadTableViewController::scrollViewDidScroll(scrollView);
    if (needLoadMore())
        loadMore();
}

void ZXListViewController::scrollViewWillBeginDragging(ScrollView& scrollView)
{
    DragReloadTableViewController::scrollViewWillBeginDragging(scrollView);
    retryWaitsForDrag_ = false;
}

void ZXListViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate)
{
    // The call names DragReloadTableViewController and so goes past RecordListVC, as in the other
    // two scroll methods, which keeps the shared footer out of the drag.
    DragReloadTableViewController::scrollViewDidEndDragging(scrollView, decelerate);
}

void ZXListViewController::pageArrived(int page, bool ok)
{
    if (!tableView())
        return;
    // A failed page 3 sets the flag; a failed page 1 or any success clears it.
    retryWaitsForDrag_ = !ok && page > kFirstPage;
    // Each page 1 that arrives brings a new footer.
    if ((page == kFirstPage && ok) || !faFooter_)
        faFooter_ = FALoadMoreTableViewFooter::setupTableView(tableView());
    // A last page (fewer than 25) ends the asking.
    faFooter_->setEnable(false);
    // All three conditions must hold. A first page that fails on an empty list still gets a footer
    // above, but it stays disabled because there are no rows.
    faFooter_->setEnable(currentPage() >= kFirstPage && hasMorePages() && !records().empty());
}

void ZXListViewController::setRightNavItem(const std::string& text)
{
    cityButton_ = std::make_shared<Button>(Rect(0, 0, 55, 25), ButtonType::Custom);
    cityButton_->setTitle(text, ControlState::Normal);
    cityButton_->titleLabel()->setFont(Font::systemFont(14));
    cityButton_->setAccessibilityIdentifier("city");
    cityButton_->addTarget(this, &ZXListViewController::tapCityButton, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(cityButton_));
}

void ZXListViewController::tapCityButton()
{
    std::vector<std::string> names;
    for (const auto& city : cities())
        names.push_back(city.name);
    cityList_ = ListPopup::make(kCityListTitle, names);
    cityList_->setCheckedRow(chosenIndex_);
    // The popup is held by this screen, so its handler holds the screen weakly; a strong pointer
    // would tie the two into a cycle.
    cityList_->setSelectionHandler(
        [weak = std::weak_ptr<ZXListViewController>(sharedAs<ZXListViewController>())](int index) {
            if (auto self = weak.lock())
                self->chooseCity(index);
        });
    cityList_->show(view().get());
}

// Ignores a row outside the table and the row already chosen. Row 3, for example, stores id 13
// with its name; a city restored at -1 accepts every valid row, its own included.
void ZXListViewController::chooseCity(int index)
{
    if (index < 0 || index >= static_cast<int>(cities().size()) || index == chosenIndex_)
        return;
    chosenIndex_ = index;
    chosen_ = cities()[static_cast<size_t>(index)];
    cityButton_->setTitle(chosen_.name, ControlState::Normal);
    UserDefaults::standard().setObject(kCityKey, Json{{"ID", chosen_.id}, {"Name", chosen_.name}});
    // The other city's rows would pass for this one's.
    clearRecords();
    reloadFirstPage();
}

TableViewCell::Ptr ZXListViewController::cellForRecord(TableView& table, const ZXItem& record, int)
{
    // A reused cell keeps its font and selection style, so only the texts and the detail colour
    // are set on each call.
    auto cell = table.dequeueReusableCellWithIdentifier(kTopicCellId);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, kTopicCellId);
        cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
        cell->textLabel().setFont(Font::systemFont(16));
    }
    cell->textLabel().setText(record.msg_title);
    if (auto* detail = cell->detailTextLabel()) {
        detail->setText(record.msg_time);
        detail->setTextColor(Color(0.5, 0.5, 0.5, 1));
    }
    return cell;
}

void ZXListViewController::didSelectRecord(const ZXItem& record, int row)
{
    tableView()->deselectRowAtIndexPath(IndexPath{0, row}, true);
    auto page = std::make_shared<ZXContentViewController>();
    page->setDict(record);
    if (auto* stack = navigationController())
        stack->pushViewController(page, true);
}

HttpRequestOperation::Ptr ZXListViewController::requestPage(int page, PageDone done)
{
    // This early failure goes straight to `done`, so pageArrived isn't called for it.
    if (cid_ == 0)
        return ServiceHttpClient::failCall<Page>(std::move(done), "no topic");
    // The footer follows each page's end; the slot's `done` runs first, and
    // only while this screen lives.
    auto ended = [weak = std::weak_ptr<ZXListViewController>(sharedAs<ZXListViewController>()), page,
                     done = std::move(done)](ServiceResult<Page> result) {
        // Read before the result is moved into `done`; afterwards it could no longer be relied on.
        const bool ok = static_cast<bool>(result);
        done(std::move(result));
        if (auto self = weak.lock())
            self->pageArrived(page, ok);
    };
    return ZXHTTPClient::sharedClient().getTopicInfoList(cid_, chosen_.id, page, std::move(ended));
}

} // namespace hs
