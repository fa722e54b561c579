/*
 * Keeps the loaded news in tablist_, as day sections that are never empty, and draws the table
 * from it. The first read, pull-down and the load-more row all go through getListData, whose reply
 * reaches gotoShowList to replace or extend the sections and reload the table. b_more_ adds one
 * row to the last section, so row count, cell choice and tap handling must agree on it. A tapped
 * item travels to the detail page through user defaults.
 */
#include "news/ReporterStationViewController.h"

#include "clients/news/SchoolNewsClinet.h"
#include "news/ReporterStationCell.h"
#include "news/ReporterStationDetailViewController.h"
#include "screenkit/ScreenRegistry.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"

namespace hs {

using namespace platform;

namespace {

constexpr const char* kStationShowNotifition = "ShowNotifition";
constexpr double kStationRowGap = 10;
constexpr double kStationDefaultRowHeight = 44;

// Both the height and the cell of a row come from a body built here, so the measured height is
// that of the body shown.
std::shared_ptr<ReporterStationCell> stationBodyFor(const SchoolNewsInfo& item)
{
    auto body = std::make_shared<ReporterStationCell>(Rect());
    body->setTitleText(std::string(ReporterStationViewController::kTimePrefix) + item.timeOfDay());
    body->setContentText(item.news_name);
    body->setThumbnailImage(nullptr);
    return body;
}

} // namespace

ReporterStationViewController::ReporterStationViewController()
{
    setTitle(kTitle);
}

ReporterStationViewController::~ReporterStationViewController() = default;

void ReporterStationViewController::viewDidLoad()
{
    DragReloadTableViewController::viewDidLoad();
    // Rows are measured by laying their texts out: only those that come on screen are.
    tableView()->setEstimatedRowHeight(150);
    setBackPageItem();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::white());
    tableView()->setSeparatorColor(Color::clear());
    tableView()->setAccessibilityIdentifier("reporter-station");
    // Has no visible effect until the first page arrives, because an empty list has no section to
    // carry the load-more row.
    b_more_ = true;
    getListData(SchoolNewsClinet::kFirstCursor, PageKind::Replace);
}

void ReporterStationViewController::viewDidAppear(bool animated)
{
    DragReloadTableViewController::viewDidAppear(animated);
    // Released before registering again, so repeated appearances do not leave two observers at
    // once.
    chatToken_ = {};
    chatToken_ = NotificationCenter::defaultCenter().addObserver(
        kStationShowNotifition, bindWeak(this, &ReporterStationViewController::ShowNotifitionPage));
}

void ReporterStationViewController::viewWillDisappear(bool animated)
{
    chatToken_ = {};
    DragReloadTableViewController::viewWillDisappear(animated);
}

void ReporterStationViewController::refresh()
{
    // The end of the list may have been reached before, and a fresh first page makes further pages
    // possible again. The old items stay until the reply replaces them.
    b_more_ = true;
    getListData(SchoolNewsClinet::kFirstCursor, PageKind::Replace);
}

void ReporterStationViewController::loadMore()
{
    // The slot replaces a running request, so without the busy check a tap here would cancel a
    // pull-down in progress. The empty check protects the two back() calls below.
    if (pageSlot_.isBusy() || tablist_.empty() || !b_more_)
        return;
    // The cursor is the id of the last item in the last section; the service is asked for what
    // follows it.
    getListData(tablist_.back().back().news_id, PageKind::Extend);
}

void ReporterStationViewController::getListData(const std::string& newsId, PageKind kind)
{
    // One overlay however many requests replace each other.
    if (!loadingHud_.lock()) {
        auto hud = ProgressHud::showHUDAddedTo(*view(), true);
        hud->setLabelText(kLoadingText);
        loadingHud_ = hud;
    }
    // The kind is captured with the request, so a reply is merged the way it was asked for,
    // whatever the user has done since.
    pageSlot_.start(
        [&](auto done) {
            return SchoolNewsClinet::sharedClient().getSchoolNewsList(
                newsId, SchoolNewsClinet::kPageSize, std::move(done));
        },
        [this, kind](ServiceResult<SchoolNewsList> result) {
            if (auto hud = loadingHud_.lock())
                hud->hide(true);
            // Cleared at once, so that the next request puts up a new overlay instead of relying
            // on one that is being hidden.
            loadingHud_.reset();
            // Comes before the result is looked at, because the pull-down indicator has to end on
            // failure too.
            stopLoading();
            // Both failure paths leave tablist_ and b_more_ as they were, so the same page can be
            // asked for again from the load-more row.
            if (!result) {
                OverlayHudHelper::showMsg(kTransportFailed, *view());
                return;
            }
            if (!result.value().succeeded()) {
                AlertView::show(kLoadFailedTitle, result.value().desc, "确定");
                return;
            }
            gotoShowList(result.value().list, kind);
        });
}

void ReporterStationViewController::mergePage(std::vector<Section>& sections, const std::vector<SchoolNewsInfo>& page)
{
    for (const SchoolNewsInfo& item : page) {
        // Only the last section is compared. With a last section of day A, a page of A, B, B adds
        // one item to it and opens a section B with two; a later A would open a second section for
        // that day. A new section gets its item on the next line, which keeps back() and front()
        // valid elsewhere.
        if (sections.empty() || sections.back().back().day() != item.day())
            sections.emplace_back();
        sections.back().push_back(item);
    }
}

void ReporterStationViewController::gotoShowList(const std::vector<SchoolNewsInfo>& page, PageKind kind)
{
    if (kind == PageKind::Replace) {
        // An empty first page leaves b_more_ set, but with no sections there is no load-more row
        // to show.
        tablist_.clear();
    } else if (page.empty()) {
        // Only an empty further page ends the list. A page shorter than the page size does not, so
        // the row remains until one more tap brings nothing.
        b_more_ = false;
        OverlayHudHelper::showMsg(kNoMoreData, *view());
    }
    mergePage(tablist_, page);
    showEmptyText(tablist_.empty());
    tableView()->reloadData();
}

void ReporterStationViewController::showEmptyText(bool show)
{
    // Hiding also drops the label, and the next empty list builds a new one with the current view
    // width. Showing it twice in a row uses the same label again.
    if (!show) {
        if (emptyLabel_)
            emptyLabel_->removeFromSuperview();
        emptyLabel_.reset();
        return;
    }
    if (!emptyLabel_) {
        emptyLabel_ = std::make_shared<Label>(Rect(0, 80, view()->bounds().width(), 30));
        emptyLabel_->setText(kEmptyText);
        emptyLabel_->setTextAlignment(TextAlignment::Center);
        emptyLabel_->setTextColor(Color::rgb255(150, 150, 150));
        emptyLabel_->setFont(Font::systemFont(15));
    }
    tableView()->addSubview(emptyLabel_);
}

bool ReporterStationViewController::isLoadMoreRow(const IndexPath& path) const
{
    // The extra row has the index just past the last item: with sections of 3 and 2 items it is
    // section 1, row 2.
    return b_more_ && !tablist_.empty() && path.section == static_cast<int>(tablist_.size()) - 1
        && path.row == static_cast<int>(tablist_.back().size());
}

// Gives null for the load-more row and for paths outside the list. The pointer leads into tablist_
// and must not be kept across a merge or a clear.
const SchoolNewsInfo* ReporterStationViewController::itemAt(const IndexPath& path) const
{
    if (path.section < 0 || path.section >= static_cast<int>(tablist_.size()))
        return nullptr;
    const Section& section = tablist_[static_cast<size_t>(path.section)];
    if (path.row < 0 || path.row >= static_cast<int>(section.size()))
        return nullptr;
    return &section[static_cast<size_t>(path.row)];
}

int ReporterStationViewController::numberOfSectionsInTableView(TableView&)
{
    return static_cast<int>(tablist_.size());
}

int ReporterStationViewController::numberOfRowsInSection(TableView&, int section)
{
    if (section < 0 || section >= static_cast<int>(tablist_.size()))
        return 0;
    const bool last = section == static_cast<int>(tablist_.size()) - 1;
    // A last section of 2 items reports 3 rows while more may come; the other sections report just
    // their items.
    return static_cast<int>(tablist_[static_cast<size_t>(section)].size()) + (last && b_more_ ? 1 : 0);
}

std::string ReporterStationViewController::titleForHeaderInSection(TableView&, int section)
{
    if (section < 0 || section >= static_cast<int>(tablist_.size()))
        return {};
    // front() needs no check, since mergePage never leaves a section empty.
    return tablist_[static_cast<size_t>(section)].front().day();
}

TableViewCell::Ptr ReporterStationViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    if (isLoadMoreRow(path)) {
        // Made without the reuse identifier, so its centred text cannot turn up in a recycled news
        // row.
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->textLabel().setText(kLoadMoreText);
        cell->textLabel().setTextAlignment(TextAlignment::Center);
        cell->textLabel().setFont(Font::systemFont(15));
        return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, kCellIdentifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    }
    // The body a reused cell showed goes; a new one shows this row's item.
    const auto subviews = cell->contentView()->subviews();
    // The loop walks a copy of the subview list, so removing a body does not disturb it. Other
    // subviews, such as the cell's own labels, are left in place.
    for (const auto& subview : subviews)
        if (std::dynamic_pointer_cast<ReporterStationCell>(subview))
            subview->removeFromSuperview();
    const SchoolNewsInfo* item = itemAt(path);
    if (!item)
        return cell;
    auto body = stationBodyFor(*item);
    cell->contentView()->addSubview(body);
    Rect frame = cell->frame();
    // The cell takes the body's height alone; the row gap is added in heightForRowAtIndexPath.
    frame.size.height = body->frame().height();
    cell->setFrame(frame);
    return cell;
}

double ReporterStationViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    const SchoolNewsInfo* item = itemAt(path);
    // This is the load-more row's case, which comes to 44 + 10 = 54 points.
    if (!item)
        return kStationDefaultRowHeight + kStationRowGap;
    return stationBodyFor(*item)->frame().height() + kStationRowGap;
}

void ReporterStationViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path)
{
    if (isLoadMoreRow(path)) {
        loadMore();
        return;
    }
    if (const SchoolNewsInfo* item = itemAt(path))
        openDetail(*item);
}

void ReporterStationViewController::openDetail(const SchoolNewsInfo& item)
{
    auto& defaults = UserDefaults::standard();
    // The three values must be stored before the detail is presented, because it reads them once,
    // when its view loads.
    defaults.setString(kNewsIdKey, item.news_id);
    defaults.setString(kNewsNameKey, item.news_name);
    defaults.setString(kInsertTimeKey, item.Insert_time);
    presentViewController(
        std::make_shared<NavigationController>(std::make_shared<ReporterStationDetailViewController>()), true);
}

void ReporterStationViewController::ShowNotifitionPage()
{
    presentViewController(
        std::make_shared<NavigationController>(ScreenRegistry::shared().make("ChatViewController")), true);
}

} // namespace hs
