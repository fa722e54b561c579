/*
 * Shows the comments of one post as a paged list and opens a composer for a new one. requestPage
 * fetches a page and hands the records or the error to `done`; cells and row heights are then
 * built from records(). A further page starts from the id of the last record held, so the order of
 * records() matters for loading as well as for display. Callbacks that may come late carry a life
 * token and do nothing once it has expired.
 */
#include "discussion/TwitterCommentViewController.h"
#include "platform/ui/WeakBind.h"

#include "clients/discussion/TwiterClient.h"
#include "core/ViewUtil.h"
#include "discussion/AddCommentVC.h"
#include "discussion/DiscussionCommentRows.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "widgets/OverlayHudHelper.h"

namespace hs {

using namespace platform;

TwitterCommentViewController::TwitterCommentViewController(std::string postId) : postId_(std::move(postId))
{
    setTitle(kTitle);
}

TwitterCommentViewController::~TwitterCommentViewController() = default;

void TwitterCommentViewController::viewDidLoad()
{
    RecordListVC<TwitterCommentInfo>::viewDidLoad();
    // Rows are measured by laying their texts out: only those that come on
    // screen are. The others stand at a height above most rows', so a scroll
    // to where the estimates end does not stop short of the rows' end.
    tableView()->setEstimatedRowHeight(150);
    // Its own back button, as the older pages have it.
    setBackPageItem();
    setTitle(kTitle);
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        "新建", this, &TwitterCommentViewController::newCommit, Rect(0, 0, 52, 30)));
    tableView()->setSeparatorColor(Color::clear());
}

HttpRequestOperation::Ptr TwitterCommentViewController::requestPage(int page, PageDone done)
{
    const bool first = page == kFirstPage;
    // The service is asked by comment id, not by page number. With records ending in id "57" a
    // further page sends "57"; the first page, or any page while no record is held, sends "0".
    const std::string cursor = first || records().empty() ? "0" : records().back().comment_id;
    // Huds still on the view go first, so that repeated requests do not stack them.
    ProgressHud::hideAllHUDsForView(*view(), false);
    ProgressHud::showHUDAddedTo(*view(), true)->setLabelText("加载中...");
    // The reply may outlive the screen: only `done` is guarded by the page slot.
    return TwiterClient::sharedClient().twittercommentlist(postId_, cursor, kPageSize,
        [this, alive = lifeToken(), first, done = std::move(done)](ServiceResult<TwitterCommentList> list) {
            // Tested before anything touches `this`, which is gone once the token has expired.
            if (alive.expired())
                return;
            ProgressHud::hideAllHUDsForView(*view(), true);
            if (!list)
                return done(list.error());
            // Only an empty further page is told. `done` still gets the empty list, so the request
            // is completed in either case.
            if (!first && list->twitterCommentList.empty())
                OverlayHudHelper::showMsg("已没有更多数据", *view());
            done(std::move(list.value().twitterCommentList));
        });
}

void TwitterCommentViewController::pageFailed(int, const CallError& error)
{
    if (error.isRefused())
        AlertView::show("获取数据失败", error.desc, "确定");
    else
        OverlayHudHelper::showMsg("通讯失败", *view());
}

std::shared_ptr<FamilySchoolCell> TwitterCommentViewController::commentBody(const TwitterCommentInfo& record, int row)
{
    return DiscussionCommentRows::body(
        {record.username, record.time, record.text}, row, sharedAs<TwitterCommentViewController>());
}

double TwitterCommentViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    // This row has no record behind it, so it is answered before the index is used on records().
    if (isLoadMoreRow(path))
        return kLoadMoreRowHeight + 10;
    const auto row = static_cast<size_t>(path.row);
    // The same body that the cell shows is built to measure it, so height and content agree: a
    // body 84 points high gives a row of 94. A row past the records gets 0; a negative one becomes
    // a huge size_t and fails the same test.
    return row < records().size() ? commentBody(records()[row], path.row)->frame().height() + 10 : 0;
}

TableViewCell::Ptr TwitterCommentViewController::cellForRecord(
    TableView& table, const TwitterCommentInfo& record, int row)
{
    return DiscussionCommentRows::cell(table, commentBody(record, row));
}

void TwitterCommentViewController::newCommit()
{
    auto composer = std::make_shared<AddCommentVC>(postId_);
    composer->onSent = [this, alive = lifeToken()] {
        if (!alive.expired())
            reloadFirstPage();
    };
    presentViewController(std::make_shared<NavigationController>(composer), true);
}

std::string TwitterCommentViewController::OnCommentId(int tag)
{
    const auto row = static_cast<size_t>(tag);
    // The tag is taken as a row index: a row whose comment has id "57" gives "weiboComment:57",
    // and a tag outside the records gives an empty string.
    return row < records().size() ? "weiboComment:" + records()[row].comment_id : "";
}

void TwitterCommentViewController::OnReportRet(bool ok)
{
    OverlayHudHelper::showMsg(ok ? "举报成功" : "举报失败", *view());
}

void TwitterCommentViewController::viewDidAppear(bool animated)
{
    RecordListVC<TwitterCommentInfo>::viewDidAppear(animated);
    chatBanner_.appeared(bindWeak(this, &TwitterCommentViewController::ShowNotifitionPage));
}

void TwitterCommentViewController::viewWillDisappear(bool animated)
{
    chatBanner_.disappearing();
    RecordListVC<TwitterCommentInfo>::viewWillDisappear(animated);
}

void TwitterCommentViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
