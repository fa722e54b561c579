/*
 * Fetches and shows the comments of a post or, in forward mode, the posts that forwarded it, both
 * brought to one row type so that the table code handles a single shape. The base list asks
 * requestPage for a page; its reply turns the service's list into rows and hands them, or the
 * error, to the done callback. Each row's body is then built once for its height and again for its
 * cell. m_isForward picks the source list, the service call and the prefix of a report's id, so
 * these three have to change together.
 */
#include "discussion/TalkCommentViewController.h"
#include "platform/ui/WeakBind.h"

#include "clients/discussion/TalkClient_sq.h"
#include "core/ViewUtil.h"
#include "discussion/DiscussionCommentRows.h"
#include "discussion/TalkAddCommentVC.h"
#include "discussion/TalkText.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "widgets/OverlayHudHelper.h"

namespace hs {

using namespace platform;

namespace {

// Copies only the list the mode asks for and does not look at the other one. An empty list gives
// no rows, which requestPage reads as the end when it had asked for a further page.
std::vector<TalkCommentRow> talkCommentRows(const TalkCommentList& list, bool forwards)
{
    std::vector<TalkCommentRow> rows;
    if (forwards) {
        for (const auto& item : list.forwards)
            rows.push_back({item.m_strId, item.m_strUserName, item.m_strTime, item.m_strContent});
    } else {
        for (const auto& item : list.comments)
            rows.push_back({item.comment_id, item.userName, item.time, item.text});
    }
    return rows;
}

} // namespace

TalkCommentViewController::TalkCommentViewController(long long postId, bool isForward)
    : m_topicId(postId), m_isForward(isForward)
{
    setTitle(kTitle);
}

TalkCommentViewController::~TalkCommentViewController() = default;

void TalkCommentViewController::viewDidLoad()
{
    RecordListVC<TalkCommentRow>::viewDidLoad();
    // Rows are measured by laying their texts out: only those that come on
    // screen are. The others stand at a height above most rows', so a scroll
    // to where the estimates end does not stop short of the rows' end.
    tableView()->setEstimatedRowHeight(150);
    setBackPageItem();
    setTitle(kTitle);
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        "新建", this, &TalkCommentViewController::newCommit, Rect(0, 0, 52, 30)));
    tableView()->setSeparatorColor(Color::clear());
    observe(TalkAddCommentVC::kTalkAddCommentSuccess, &TalkCommentViewController::reloadFirstPage);
}

HttpRequestOperation::Ptr TalkCommentViewController::requestPage(int page, PageDone done)
{
    // Without records there is no last id to go on from, so such a request counts as a first page
    // whatever its number; this also keeps back() off an empty list.
    const bool first = page == kFirstPage || records().empty();
    const long long cursor = first ? 0 : TalkText::number(records().back().id);
    // The counter rises before a further page and again when it brings rows.
    list_page = first ? 1 : list_page + 1;
    // A reply with rows moves the counter from 2 to 3, so the next request runs at 4 and asks for
    // 60. A failed or empty page leaves it at 2, and a request after that runs at 3 and asks for
    // 45.
    const int count = first ? kPageSize : list_page * kPageSize;
    ProgressHud::hideAllHUDsForView(*view(), false);
    ProgressHud::showHUDAddedTo(*view(), true)->setLabelText("加载中...");
    auto reply
        = [this, alive = lifeToken(), first, done = std::move(done)](ServiceResult<TalkCommentList> list) {
              // The service may answer after the page is gone, so the token is tested before
              // anything is reached through this.
              if (alive.expired())
                  return;
              ProgressHud::hideAllHUDsForView(*view(), true);
              if (!list)
                  return done(list.error());
              auto rows = talkCommentRows(list.value(), m_isForward);
              // Only a further page says that nothing is left; a first page without rows stays
              // silent. In both cases done still gets the rows, even when there are none.
              if (!first && rows.empty())
                  OverlayHudHelper::showMsg("已没有更多数据", *view());
              else if (!first)
                  ++list_page;
              done(std::move(rows));
          };
    auto& client = TalkClient_sq::sharedClient();
    return m_isForward ? client.forwardTalkCommentlist_sq(m_topicId, cursor, count, std::move(reply))
                       : client.talkCommentlist_sq(m_topicId, cursor, count, std::move(reply));
}

void TalkCommentViewController::pageFailed(int, const CallError&)
{
    OverlayHudHelper::showMsg("通讯失败", *view());
}

std::shared_ptr<FamilySchoolCell> TalkCommentViewController::commentBody(const TalkCommentRow& record, int row)
{
    return DiscussionCommentRows::body(
        {record.userName, record.time, record.text}, row, sharedAs<TalkCommentViewController>());
}

// Builds the whole body just to read its height and adds 10 points: a body 64 high makes a row of
// 74. A row past the records gives 0 instead of reading beyond them.
double TalkCommentViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    if (isLoadMoreRow(path))
        return kLoadMoreRowHeight + 10;
    const auto row = static_cast<size_t>(path.row);
    return row < records().size() ? commentBody(records()[row], path.row)->frame().height() + 10 : 0;
}

TableViewCell::Ptr TalkCommentViewController::cellForRecord(TableView& table, const TalkCommentRow& record, int row)
{
    return DiscussionCommentRows::cell(table, commentBody(record, row));
}

void TalkCommentViewController::newCommit()
{
    auto composer = std::make_shared<TalkAddCommentVC>(std::to_string(m_topicId));
    // The composer holds only a bare pointer and the token, so it neither keeps this list alive
    // nor calls into it once it is gone.
    composer->onSent = [this, alive = lifeToken()] {
        // The list itself reloads on "TalkAddCommentSuccess".
        if (!alive.expired() && onCommentAdded)
            onCommentAdded();
    };
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(composer, true);
    else
        presentViewController(std::make_shared<NavigationController>(composer), true);
}

std::string TalkCommentViewController::OnCommentId(int tag)
{
    // The cast turns a negative tag into a huge number, so the one comparison with the size
    // rejects tags at both ends, and the answer is then an empty id.
    const auto row = static_cast<size_t>(tag);
    if (row >= records().size())
        return "";
    // A forward row is a post of its own.
    return (m_isForward ? "weiboDetail:" : "weiboComment:") + records()[row].id;
}

void TalkCommentViewController::OnReportRet(bool ok)
{
    OverlayHudHelper::showMsg(ok ? "举报成功" : "举报失败", *view());
}

void TalkCommentViewController::viewDidAppear(bool animated)
{
    RecordListVC<TalkCommentRow>::viewDidAppear(animated);
    chatBanner_.appeared(bindWeak(this, &TalkCommentViewController::ShowNotifitionPage));
}

void TalkCommentViewController::viewWillDisappear(bool animated)
{
    // Mirrors viewDidAppear: the banner is stopped before the base class runs here, and started
    // after it there.
    chatBanner_.disappearing();
    RecordListVC<TalkCommentRow>::viewWillDisappear(animated);
}

void TalkCommentViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
