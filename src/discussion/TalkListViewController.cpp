/*
 * Lists the posts of the board and opens the screens that read, write and forward them.
 * requestPage prepares each post's display texts and heights before the base list stores the page,
 * and the row heights and cells are made from those stored records. The detail screen and the
 * composer report back through callbacks: a sent post or forward reloads the first page, while a
 * sent comment only changes the count of its own row. Those callbacks hold a life token, as the
 * screens may outlast the list.
 */
#include "discussion/TalkListViewController.h"
#include "platform/ui/WeakBind.h"

#include "clients/discussion/TalkClient_sq.h"
#include "core/ViewUtil.h"
#include "discussion/TalkAddViewController.h"
#include "discussion/TalkDetailStatusVC.h"
#include "discussion/DiscussionText.h"
#include "discussion/TalkText.h"
#include "core/AttributedStringHelper.h"
#include "discussion/Talk_StatusCell.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "widgets/FaceBoard.h"
#include "widgets/OverlayHudHelper.h"

namespace hs {

using namespace platform;

TalkListViewController::TalkListViewController()
{
    setTitle(kTitle);
}

TalkListViewController::~TalkListViewController() = default;

void TalkListViewController::viewDidLoad()
{
    // The remote-image cache is shared with every other screen: the list leaves it alone.
    TalkText::fillEmotionFolder();
    UserDefaults::standard().setString(FaceBoard::kEmotionFlagKey, "IM");
    RecordListVC<TalkInfo>::viewDidLoad();
    // Rows are measured by laying their texts out: only those that come on
    // screen are. The others stand at a height above most rows', so a scroll
    // to where the estimates end does not stop short of the rows' end.
    tableView()->setEstimatedRowHeight(300);
    setBackPageItem();
    setTitle(kTitle);
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        "发讨论", this, &TalkListViewController::addTalk_sqNotification, Rect(0, 0, 60, 30)));
    tableView()->setSeparatorColor(Color::clear());
    observe(kMonthChangedNotification, &TalkListViewController::monthChanged);
}

void TalkListViewController::monthChanged()
{
    reloadFirstPage();
}

HttpRequestOperation::Ptr TalkListViewController::requestPage(int page, PageDone done)
{
    // The next page starts from the id of the last post held; 0 asks from the top. The test for no
    // records comes first because back() needs at least one.
    const long long cursor = page == kFirstPage || records().empty() ? 0 : TalkText::number(records().back().m_strId);
    // The reply captures only done and not the page, so unlike the callbacks below it needs no
    // life token of its own.
    return TalkClient_sq::sharedClient().talklist_sq(
        cursor, kPageSize, [done = std::move(done)](ServiceResult<TalkList> list) {
            if (!list)
                return done(list.error());
            // Rows are measured from these: fill them before the table sees the page.
            for (TalkInfo& post : list.value().list)
                TalkText::fillDisplay(post);
            done(std::move(list.value().list));
        });
}

void TalkListViewController::pageFailed(int, const CallError& error)
{
    // The service's own words are shown only when it refused the request and said why. A refusal
    // without a description and any other failure get the general message.
    OverlayHudHelper::showMsg(error.isRefused() && !error.desc.empty() ? error.desc : "通讯失败", *view());
}

double TalkListViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    if (isLoadMoreRow(path))
        return kLoadMoreHeight;
    const auto row = static_cast<size_t>(path.row);
    // The height comes from the record and not from a cell, so it depends on the fields
    // requestPage filled. A row beyond the records gets 0.
    return row < records().size() ? Talk_StatusCell::rowHeight(records()[row]) : 0;
}

TableViewCell::Ptr TalkListViewController::cellForRecord(TableView& table, const TalkInfo& record, int)
{
    auto cell = LPBaseCell::cellForTableView<Talk_StatusCell>(table, LPBaseCell::nib<Talk_StatusCell>());
    // The cell may have served another post before, so it is set up anew for each record.
    cell->setupCell(record);
    return cell;
}

// The detail works on a copy of the record, so what changes there reaches the list only through
// the two callbacks. A forward adds a post, which takes a reload to appear; a comment changes one
// number, so the list keeps its place.
void TalkListViewController::didSelectRecord(const TalkInfo& record, int)
{
    auto detail = std::make_shared<TalkDetailStatusVC>();
    detail->setMsg(record);
    detail->onForwarded = [this, alive = lifeToken()] {
        if (!alive.expired())
            reloadFirstPage();
    };
    detail->onCommented = [this, alive = lifeToken()](const TalkInfo& commented) {
        if (alive.expired())
            return;
        // The row is found by the post's id and not by its index, because a reload may have moved
        // or dropped it while the detail was open. If no record matches, nothing is changed.
        updateRecords([&](const TalkInfo& post) { return post.m_strId == commented.m_strId; },
            [&](TalkInfo& post) { post.setCommentCount(commented.commentCount()); });
    };
    push(detail);
}

std::string TalkListViewController::transformString(const std::string& text)
{
    return DiscussionText::transformString(text);
}

// Turns the emoticon codes into picture tags first, as the markup parser works on tags, and then
// sets one font over the full parsed length. The parser is handed back together with the text it
// made.
std::pair<MarkupParser, AttributedString> TalkListViewController::transformString2(const std::string& text)
{
    MarkupParser parser;
    AttributedString parsed = parser.attrStringFromMarkup(transformString(text));
    AttributedStringHelper::addFontAttribute(parsed, Font::systemFont(17), TextRange{0, parsed.length()});
    return {std::move(parser), std::move(parsed)};
}

void TalkListViewController::requestTalkList()
{
    reloadFirstPage();
}

void TalkListViewController::addTalk_sqNotification()
{
    // A sent post reloads the list; "RefreshTalk" would too, were it posted.
    observe(kRefreshTalkNotification, &TalkListViewController::requestTalkList);
    // Clears the text a forward may have left under this key; otherwise a new post would open with
    // that quotation in its editor.
    UserDefaults::standard().setString(TalkAddViewController::kPrefillKey, "");
    // Made without a post id, the composer writes a new post and not a forward.
    auto composer = std::make_shared<TalkAddViewController>();
    composer->onSent = [this, alive = lifeToken()] {
        if (!alive.expired())
            reloadFirstPage();
    };
    push(composer);
}

// Used for both the detail and the composer. Outside a navigation controller the screen gets one
// of its own, so that it still has a bar for its buttons.
void TalkListViewController::push(const ViewController::Ptr& screen)
{
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(screen, true);
    else
        presentViewController(std::make_shared<NavigationController>(screen), true);
}

void TalkListViewController::viewDidAppear(bool animated)
{
    RecordListVC<TalkInfo>::viewDidAppear(animated);
    chatBanner_.appeared(bindWeak(this, &TalkListViewController::ShowNotifitionPage));
}

void TalkListViewController::viewWillDisappear(bool animated)
{
    // Stops the banner first and then lets the base class finish, the opposite order to
    // viewDidAppear.
    chatBanner_.disappearing();
    RecordListVC<TalkInfo>::viewWillDisappear(animated);
}

void TalkListViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
