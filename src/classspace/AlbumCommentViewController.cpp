/*
 * Loads one photo's comments page by page and draws them with a paging row after the last one.
 * Opening, pulling down and tapping that row all go through getListData(), whose reply callback
 * carries the append flag on to gotoShowList(), the one place that changes tablist_. Cell and
 * height both come from commentBody(), so a row is measured from the same layout it shows. Table
 * rows and the tags given to OnCommentId() are indexes into tablist_, with the index equal to its
 * size standing for the paging row.
 */
#include "classspace/AlbumCommentViewController.h"

#include "classspace/TerminalAlbumLook.h"
#include "clients/classspace/AlbumClient.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"

namespace hs {

using namespace platform;

namespace {

constexpr const char* kAlbumCommentRowId = "CellIdentifier";

} // namespace

AlbumCommentViewController::AlbumCommentViewController() = default;
AlbumCommentViewController::~AlbumCommentViewController() = default;

void AlbumCommentViewController::viewDidLoad()
{
    DragReloadTableViewController::viewDidLoad();
    // Rows are measured by laying their texts out: only those that come on screen are.
    tableView()->setEstimatedRowHeight(150);
    TerminalAlbumLook::styleBar(*this, kTitle, bindWeak(this, &AlbumCommentViewController::backPage));
    tableView()->setSeparatorColor(Color::clear());
    getListData("0", false);
}

void AlbumCommentViewController::refresh()
{
    getListData("0", false);
}

void AlbumCommentViewController::getListData(const std::string& cursor, bool append)
{
    // hud_ holds a single overlay, so one left by a load still running is removed before its
    // pointer is overwritten; otherwise nothing could hide it any more.
    if (hud_)
        hud_->hide(false);
    hud_ = ProgressHud::showHUDAddedTo(*view(), true);
    hud_->setLabelText(TerminalAlbumLook::kLoadingText);
    auto& defaults = UserDefaults::standard();
    const std::string aid = defaults.stringForKey("aid");
    const std::string pid = defaults.stringForKey("pid");
    // The first lambda captures aid, pid and cursor by reference, so it may run only while
    // getListData() does. The reply callback outlives this call and therefore copies append.
    list_.start(
        [&](auto done) {
            return AlbumClient::sharedClient().albumcommentlist(aid, pid, cursor, TerminalAlbumLook::kPageSize, done);
        },
        [this, append](ServiceResult<AlbumCommentList> reply) {
            // The overlay and the pull-down end before the outcome is looked at, so each of the
            // returns below leaves the screen ready for another load.
            hud_->hide(true);
            hud_.reset();
            stopLoading();
            // No usable reply shows a passing message, while a refusal from the server shows its
            // own text in an alert. Both leave the comments held as they were.
            if (!reply)
                return OverlayHudHelper::showMsg(TerminalAlbumLook::kFailureText, *view());
            if (!reply.value().succeeded()) {
                AlertView::show(TerminalAlbumLook::kLoadFailureTitle, reply.value().desc, TerminalAlbumLook::kOkTitle);
                return;
            }
            gotoShowList(std::move(reply.value().items), append);
        });
}

void AlbumCommentViewController::gotoShowList(std::vector<AlbumCommentInfo> received, bool append)
{
    // A first page replaces the list even when it is empty, leaving only the paging row. A next
    // page is added at the end: 20 comments and 7 more make 27, drawn as 28 rows.
    if (!append)
        tablist_ = std::move(received);
    else if (received.empty())
        OverlayHudHelper::showMsg(TerminalAlbumLook::kNoMoreText, *view());
    else
        tablist_.insert(tablist_.end(), received.begin(), received.end());
    tableView()->reloadData();
}

void AlbumCommentViewController::backPage()
{
    dismissViewController(true);
}

TableViewCell::Ptr AlbumCommentViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    const auto row = static_cast<size_t>(path.row);
    if (row >= tablist_.size()) {
        // Built anew each time with an empty identifier, apart from the comment cells, so its
        // label and spinner don't turn up in a reused comment row.
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
        cell->textLabel().setText(kMoreText);
        cell->textLabel().setFont(Font::systemFont(15));
        cell->textLabel().setTextAlignment(TextAlignment::Center);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
        // 22 is half of the 44 that heightForRowAtIndexPath() gives this row.
        spinner->setCenter(Point{table.bounds().width() / 2, 22});
        cell->contentView()->addSubview(spinner);
        return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier(kAlbumCommentRowId);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, kAlbumCommentRowId);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // The body left from an earlier use goes.
    for (const auto& child : cell->contentView()->subviews())
        if (std::dynamic_pointer_cast<FamilySchoolCell>(child)) {
            child->removeFromSuperview();
            // A cell holds one body at most, as each use removes the old one before adding the
            // next, so the search can stop here.
            break;
        }
    auto body = commentBody(tablist_[row], path.row);
    cell->contentView()->addSubview(body);
    cell->setFrame(Rect(0, 0, table.bounds().width(), body->frame().height()));
    return cell;
}

std::shared_ptr<FamilySchoolCell> AlbumCommentViewController::commentBody(const AlbumCommentInfo& comment, int row)
{
    // The row goes in with the body, and OnCommentId() turns such an index back into the comment.
    return FamilySchoolCell::comment(Rect(0, 0, 320, 60), row, self_.as<FamilySchoolCellDelegate>(this),
        comment.username, comment.time, comment.text);
}

double AlbumCommentViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    const auto row = static_cast<size_t>(path.row);
    if (row >= tablist_.size())
        return 44;
    // Lays out a body just to measure it and drops it again. The 10 is space below the body: a
    // body 90 high makes a row of 100.
    return commentBody(tablist_[row], path.row)->frame().height() + 10;
}

std::string AlbumCommentViewController::OnCommentId(int tag)
{
    // Negative tags are refused before the cast to size_t, which would make them huge. With 3
    // comments, tags 0 to 2 name a comment, and 3, the paging row, gives an empty text.
    if (tag < 0 || tag >= static_cast<int>(tablist_.size()))
        return "";
    return "photoComment:" + tablist_[static_cast<size_t>(tag)].comment_id;
}

void AlbumCommentViewController::OnReportRet(bool ok)
{
    OverlayHudHelper::showMsg(ok ? "举报成功" : "举报失败", *view());
}

void AlbumCommentViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    // Only the last row pages, and only after a comment.
    if (static_cast<size_t>(path.row) != tablist_.size() || tablist_.empty())
        return;
    // The last comment's id is the cursor: with 20 comments held, tapping row 20 asks for what
    // follows the comment at index 19. It is passed by reference out of tablist_, so the list must
    // not change before the request is made.
    getListData(tablist_.back().comment_id, true);
}

void AlbumCommentViewController::viewDidAppear(bool animated)
{
    DragReloadTableViewController::viewDidAppear(animated);
    chatBanner_.appeared(bindWeak(this, &AlbumCommentViewController::ShowNotifitionPage));
}

void AlbumCommentViewController::viewWillDisappear(bool animated)
{
    // Mirrors viewDidAppear(): the banner is attached after the base class has appeared and let go
    // before the base class disappears.
    chatBanner_.disappearing();
    DragReloadTableViewController::viewWillDisappear(animated);
}

void AlbumCommentViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
