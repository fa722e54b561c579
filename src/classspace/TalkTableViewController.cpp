#include "classspace/TalkTableViewController.h"

#include "classspace/CommentListViewController.h"
#include "classspace/FeedInput.h"
#include "clients/community/CommunityClient.h"
#include "widgets/DailyDrawHook.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/WeakBind.h"

namespace hs {

using namespace platform;

TalkTableViewController::TalkTableViewController() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
}

TalkTableViewController::~TalkTableViewController() = default;

void TalkTableViewController::viewDidLoad()
{
    FeedListVC::viewDidLoad();
    setTitle(kTitle);
    setEmptyText("还没有人发表说说");
    draw_->setUp(*this);

    auto write = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    write->setImage(Image::named("title_btn_write"));
    write->setAccessibilityIdentifier("write");
    write->addTarget(this, &TalkTableViewController::onWrite, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(write));

    const Rect bounds = view()->bounds();
    tableView()->setFrame(Rect(0, 0, bounds.width(), bounds.height() - kBarHeight));
    hideKeyBoardBtn_ = std::make_shared<Button>(tableView()->bounds(), ButtonType::Custom);
    hideKeyBoardBtn_->setHidden(true);
    hideKeyBoardBtn_->addTarget(this, &TalkTableViewController::hideKeyboard, ControlEvent::TouchUpInside);
    view()->addSubview(hideKeyBoardBtn_);
    view()->bringSubviewToFront(inputView().get());
    observe(CommentListViewController::kGetData, &TalkTableViewController::getData);
}

void TalkTableViewController::viewWillAppear(bool animated)
{
    FeedListVC::viewWillAppear(animated);
    draw_->viewWillAppear();
}

HttpRequestOperation::Ptr TalkTableViewController::requestPage(int page, PageDone done)
{
    // A page without moods says so (a further page adds none to the rows shown).
    auto told = [tell = bindWeakCall(this, [this] { showToast(kNoData); }), done = std::move(done)](
                    ServiceResult<Page> result) mutable {
        if (result && result.value().empty())
            tell();
        done(std::move(result));
    };
    return CommunityClient::sharedClient().fetchFriendDynamicWithType(
        "2", 2, std::to_string(page), std::to_string(kPageCount), feedPageDone(std::move(told)));
}

bool TalkTableViewController::hasMoreAfter(int page, int count)
{
    // Page 1 decides whether the row shows; after a further page it stays, and
    // a tap past the last page answers "没有数据".
    return page > kFirstPage || count >= kPageThreshold;
}

void TalkTableViewController::pageFailed(int, const CallError&)
{
    showToast(kNoData);
}

bool TalkTableViewController::isBlank(const std::string& text) const
{
    // Only spaces count as blank here: a line break alone is a mood.
    return FeedInput::isBlank(text, " ");
}

void TalkTableViewController::itemCommented()
{
    // The comments page raised the item's count in the record this list shows.
    tableView()->reloadData();
}

void TalkTableViewController::getData()
{
    reloadFirstPage();
}

void TalkTableViewController::onWrite()
{
    // The bar holds only what was not sent (a send empties it, a refusal keeps
    // the words for another try): it stays, and the caret goes after it, at the
    // start of an empty bar.
    auto& text = *inputView()->textView;
    text.becomeFirstResponder();
    text.setSelectedRange({Utf16::length(text.text()), 0});
}

void TalkTableViewController::keyboardShow(const Notification& notification)
{
    hideKeyBoardBtn_->setFrame(tableView()->frame());
    hideKeyBoardBtn_->setHidden(false);
    FeedListVC::keyboardShow(notification);
}

void TalkTableViewController::keyboardHide(const Notification& notification)
{
    hideKeyBoardBtn_->setHidden(true);
    FeedListVC::keyboardHide(notification);
}

void TalkTableViewController::scrollViewWillBeginDragging(ScrollView& scrollView)
{
    FeedListVC::scrollViewWillBeginDragging(scrollView);
    closeKeyboard();
}

} // namespace hs
