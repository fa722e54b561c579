/*
 * Shows a photo's comments in a table and loads them page by page. Every load runs through
 * getListData, whose reply goes to gotoShowList; AlbumCommentViewtype_ says there whether the page
 * replaces the list or is appended, so it is set before the request starts. list_page_ counts the
 * pages asked for and is taken back when a further page fails or brings nothing new. b_more_
 * decides whether the table has its extra last row, and a reload turns it on again.
 */
#include "community/AlbumComment_sqViewController.h"
#include "platform/ui/WeakBind.h"

#include "clients/community/AlbumClient_sq.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"

#include <set>

namespace hs {

using namespace platform;

namespace {

constexpr const char* kAlbumCommentRowId = "CellIdentifier";
constexpr const char* kAlbumCommentMoreId = "LoadMoreCell";
constexpr double kAlbumCommentMoreHeight = 44;

// Turns a comment id into the number sent with the next page: "120" gives 120, "12a" gives 12, and
// a text without leading digits or one too large gives 0, the value a first load sends.
long long albumCommentCursor(const std::string& id)
{
    try {
        return std::stoll(id);
    } catch (...) {
        return 0;
    }
}

} // namespace

AlbumComment_sqViewController::AlbumComment_sqViewController() = default;
AlbumComment_sqViewController::~AlbumComment_sqViewController() = default;

void AlbumComment_sqViewController::viewDidLoad()
{
    DragReloadTableViewController::viewDidLoad();
    // Rows are measured by laying their texts out: only those that come on screen are.
    tableView()->setEstimatedRowHeight(150);
    setBackPageItem();
    setTitle(kTitle);
    tableView()->setSeparatorColor(Color::clear());
    b_more_ = true;
    list_page_ = 1;
    AlbumCommentViewtype_ = 0;
    tablist_.clear();
    getListData(1, 0);
}

void AlbumComment_sqViewController::onBack()
{
    // Popping needs a screen below this one; as the root, or without a navigation controller, the
    // page is dismissed instead.
    auto* navigation = navigationController();
    if (navigation && navigation->viewControllers().size() >= 2)
        navigation->popViewController(true);
    else
        dismissViewController(true);
}

void AlbumComment_sqViewController::tell(const std::string& text)
{
    OverlayHudHelper::showMsg(text, *view());
}

void AlbumComment_sqViewController::getListData(int page, long long msgId)
{
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText("加载中...");
    const std::string pid = UserDefaults::standard().stringForKey("pid");
    load_.start([&](auto done) { return AlbumClient_sq::sharedClient().albumcommentlist(page, pid, msgId, done); },
        [this](ServiceResult<AlbumCommentList_sq> result) {
            // Both outcomes first end the spinner, the hud and the pull-down state, so a failure
            // leaves none of them running.
            if (auto spinner = loadMoreIndicator_.lock())
                spinner->stopAnimating();
            ProgressHud::hideHUDForView(*view(), true);
            stopLoading();
            if (!result) {
                // The page that failed is asked for again at the next pull.
                if (AlbumCommentViewtype_ == 1 && list_page_ > 1)
                    --list_page_;
                tell("通讯失败");
                tableView()->reloadData();
                return;
            }
            gotoShowList(result.value().albumList);
        });
}

void AlbumComment_sqViewController::gotoShowList(const std::vector<AlbumCommentInfo_sq>& comments)
{
    if (AlbumCommentViewtype_ == 0) {
        tablist_ = comments;
    } else {
        // A page may hold comments already shown; each is listed once.
        std::set<std::string> shown;
        // The set starts with the ids already listed and grows with each insert, which also
        // filters repeats inside the page: with 5 and 6 shown, a page of 6, 7, 7 adds one comment.
        for (const auto& comment : tablist_)
            shown.insert(comment.m_strCommentId);
        size_t added = 0;
        for (const auto& comment : comments)
            if (shown.insert(comment.m_strCommentId).second) {
                tablist_.push_back(comment);
                ++added;
            }
        // Nothing new means the end: the load-more row disappears and the page number steps back.
        b_more_ = added > 0;
        if (!b_more_) {
            if (list_page_ > 1)
                --list_page_;
            tell("已没有更多数据");
        }
    }
    tableView()->reloadData();
}

void AlbumComment_sqViewController::refresh()
{
    AlbumCommentViewtype_ = 0;
    list_page_ = 1;
    b_more_ = true;
    getListData(1, 0);
}

void AlbumComment_sqViewController::triggerLoadMore()
{
    // Keeps back() below from meeting an empty list, and a second pull from counting the page up
    // while a request runs.
    if (tablist_.empty() || !b_more_ || load_.isBusy())
        return;
    AlbumCommentViewtype_ = 1;
    ++list_page_;
    if (auto spinner = loadMoreIndicator_.lock())
        spinner->startAnimating();
    getListData(list_page_, albumCommentCursor(tablist_.back().m_strCommentId));
}

int AlbumComment_sqViewController::numberOfRowsInSection(TableView&, int section)
{
    if (section != 0)
        return 0;
    return static_cast<int>(tablist_.size()) + (b_more_ ? 1 : 0);
}

// Called both to measure a row and to fill it, so the height comes from the same layout that is
// shown.
std::shared_ptr<FamilySchoolCell> AlbumComment_sqViewController::commentBody(
    const AlbumCommentInfo_sq& comment, int row)
{
    return FamilySchoolCell::comment(Rect(0, 0, 320, 60), row, self_.as<FamilySchoolCellDelegate>(this),
        comment.m_strName, comment.m_strTime, comment.m_strContent);
}

double AlbumComment_sqViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    if (path.row < 0 || path.row >= static_cast<int>(tablist_.size()))
        return kAlbumCommentMoreHeight;
    return commentBody(tablist_[static_cast<size_t>(path.row)], path.row)->frame().height() + 10;
}

TableViewCell::Ptr AlbumComment_sqViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    if (path.row >= 0 && path.row < static_cast<int>(tablist_.size())) {
        auto cell = table.dequeueReusableCellWithIdentifier(kAlbumCommentRowId);
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, kAlbumCommentRowId);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        // A reused cell still carries the body of its former row; left in place, it would lie
        // under the new one.
        for (const auto& child : cell->contentView()->subviews())
            if (std::dynamic_pointer_cast<FamilySchoolCell>(child))
                child->removeFromSuperview();
        auto body = commentBody(tablist_[static_cast<size_t>(path.row)], path.row);
        cell->contentView()->addSubview(body);
        return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier(kAlbumCommentMoreId);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kAlbumCommentMoreId);
        auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
        spinner->setHidesWhenStopped(true);
        cell->setAccessoryView(spinner);
    }
    // Held weakly, since the cell owns its spinner; set again on each pass because the table may
    // hand out another cell.
    loadMoreIndicator_ = std::dynamic_pointer_cast<ActivityIndicatorView>(cell->accessoryView());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->textLabel().setFont(Font::systemFont(15));
    cell->textLabel().setTextAlignment(TextAlignment::Center);
    cell->textLabel().setText(b_more_ ? kLoadMore : "");
    return cell;
}

void AlbumComment_sqViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    if (path.row != static_cast<int>(tablist_.size()))
        return;
    // Without comments there is no last id to continue from, so no request is sent: an empty page
    // goes through the append branch, which removes the row and shows the end message.
    if (tablist_.empty()) {
        AlbumCommentViewtype_ = 1;
        gotoShowList({});
        return;
    }
    triggerLoadMore();
}

std::string AlbumComment_sqViewController::OnCommentId(int tag)
{
    // The tag is an index into the current list, which a reload may have made shorter since the
    // row was built; outside it the id is empty.
    if (tag < 0 || tag >= static_cast<int>(tablist_.size()))
        return "";
    return "photoComment:" + tablist_[static_cast<size_t>(tag)].m_strCommentId;
}

void AlbumComment_sqViewController::OnReportRet(bool ok)
{
    tell(ok ? "举报成功" : "举报失败");
}

void AlbumComment_sqViewController::viewDidAppear(bool animated)
{
    DragReloadTableViewController::viewDidAppear(animated);
    // Ended by disappearing() in viewWillDisappear, so the two calls must stay paired.
    chatBanner_.appeared(bindWeak(this, &AlbumComment_sqViewController::ShowNotifitionPage));
}

void AlbumComment_sqViewController::viewWillDisappear(bool animated)
{
    chatBanner_.disappearing();
    DragReloadTableViewController::viewWillDisappear(animated);
}

void AlbumComment_sqViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
