/*
 * Runs the comment list of a photo and the bar that adds to it. A load fills arrayList_, from
 * which row counts, heights and cells are read; an accepted comment asks for another load, which
 * ends on the last row. Loads and sends have separate request slots: a new load replaces the
 * running one, while a send is ignored as long as another is under way. The bar is built in
 * viewDidLoad, and the text and emoji handlers use it without checking, so they count on that
 * having run.
 */
#include "classspace/PhotoCommentsBase.h"

#include "classspace/FeedInput.h"
#include "widgets/KeyboardMotion.h"
#include "clients/community/CommunityClient.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/WeakBind.h"

#include <utility>

namespace hs {

using namespace platform;

PhotoCommentsBase::PhotoCommentsBase(CommentRows::Layout rows) : rows_(rows) { }

PhotoCommentsBase::~PhotoCommentsBase() = default;

void PhotoCommentsBase::viewDidLoad()
{
    DragReloadTableViewController::viewDidLoad();
    // Rows are measured by laying their texts out: only those that come on
    // screen are. The others stand at a height above most rows', so a scroll
    // to where the estimates end does not stop short of the rows' end.
    tableView()->setEstimatedRowHeight(150);
    observe(Keyboard::kWillShowNotification, &PhotoCommentsBase::keyboardShow);
    observe(Keyboard::kWillHideNotification, &PhotoCommentsBase::keyboardHide);
    const Rect bounds = view()->bounds();
    // The table ends where the bar begins: in a view 600 points high it takes 560 and the bar the
    // last 40.
    tableView()->setFrame(Rect(0, 0, bounds.width(), bounds.height() - kBarHeight));
    // No lines until a load succeeds; refresh then turns them on.
    tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView()->setTableFooterView(std::make_shared<View>(Rect()));
    inputView_
        = FeedInput::bottomBar(*view(), Rect(0, bounds.height() - kBarHeight, bounds.width(), kBarHeight),
            faceBoard_, self_.as<PhotoCommentsBase>(this));
    previousTextViewContentHeight_ = FeedInput::fitNewBar(inputView_);
    inputView_->maxTextCount = static_cast<int64_t>(MessageInputView::kTextLimit);
}

void PhotoCommentsBase::viewWillAppear(bool animated)
{
    DragReloadTableViewController::viewWillAppear(animated);
    // Renewed at each appearance and given up in viewWillDisappear, so text changes are followed
    // only between the two. The last argument limits the watch to this bar's own text view.
    textWatch_ = NotificationCenter::defaultCenter().addObserver(TextView::kTextDidChangeNotification,
        bindWeak(this, &PhotoCommentsBase::textChanged), static_cast<TextView*>(inputView_->textView.get()));
}

void PhotoCommentsBase::viewWillDisappear(bool animated)
{
    textWatch_ = {};
    DragReloadTableViewController::viewWillDisappear(animated);
    closeKeyBoard();
}

void PhotoCommentsBase::textChanged()
{
    // The returned height is the starting point for the next change, so it has to be stored every
    // time.
    previousTextViewContentHeight_ = FeedInput::followTextHeight(inputView_, previousTextViewContentHeight_);
}

void PhotoCommentsBase::keyboardShow(const Notification& notification)
{
    KeyboardMotion::carryBar(inputView_, notification, true);
}

void PhotoCommentsBase::keyboardHide(const Notification& notification)
{
    KeyboardMotion::carryBar(inputView_, notification, false);
}

void PhotoCommentsBase::closeKeyBoard()
{
    // The bar does not exist before viewDidLoad, and this method is public.
    if (inputView_)
        inputView_->textView->resignFirstResponder();
}

void PhotoCommentsBase::touchesBegan(const Touch& touch)
{
    closeKeyBoard();
    DragReloadTableViewController::touchesBegan(touch);
}

void PhotoCommentsBase::tell(const std::string& text)
{
    OverlayHudHelper::showMsg(text, *view());
}

void PhotoCommentsBase::refresh()
{
    const int photo = photoId();
    load_.start([&](auto done) { return CommunityClient::sharedClient().getPhotoComment(photo, done); },
        [this](ServiceResult<std::vector<PhotoCommentModel>> result) {
            stopLoading();
            // Read and reset before the result is examined, so a failed load uses the request up
            // too and a later pull does not jump to the end.
            const bool showNewest = std::exchange(showNewest_, false);
            if (!result) {
                // Leaves before arrayList_ is touched, so comments from an earlier load stay on
                // screen.
                tell(kLoadFailed);
                return;
            }
            arrayList_ = std::move(result.value());
            tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
            tableView()->reloadData();
            // Comes after reloadData, because the target row must already be in the table. With 5
            // comments it is row 4; an empty list would give row -1.
            if (showNewest && !arrayList_->empty())
                tableView()->scrollToRowAtIndexPath(IndexPath::forRow(static_cast<int>(arrayList_->size()) - 1, 0),
                    TableViewScrollPosition::Bottom, true);
            commentsLoaded();
        });
}

double PhotoCommentsBase::commentRowHeight(const std::string& text)
{
    return CommentRows::rowHeight(text, "....");
}

int PhotoCommentsBase::numberOfRowsInSection(TableView&, int section)
{
    return section == 0 && arrayList_ ? static_cast<int>(arrayList_->size()) : 0;
}

double PhotoCommentsBase::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    // A path outside the list gets height 0 instead of reading past the vector.
    if (!arrayList_ || path.row < 0 || path.row >= static_cast<int>(arrayList_->size()))
        return 0;
    return commentRowHeight((*arrayList_)[static_cast<size_t>(path.row)].text);
}

TableViewCell::Ptr PhotoCommentsBase::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = CommentRows::cell(table, rows_);
    if (arrayList_ && path.row >= 0 && path.row < static_cast<int>(arrayList_->size())) {
        const PhotoCommentModel& comment = (*arrayList_)[static_cast<size_t>(path.row)];
        CommentRows::fill(*cell, {comment.user.name, comment.user.profile_url, comment.time, comment.text},
            table.bounds().width(), rows_);
    }
    // A path outside the list still gets a cell, just not a filled one.
    return cell;
}

void PhotoCommentsBase::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    closeKeyBoard();
    table.deselectRowAtIndexPath(path, true);
}

void PhotoCommentsBase::messageInputViewSend(MessageInputView&, const std::string& text)
{
    // A send during a running one is dropped here, before the keyboard or the text is touched.
    if (send_.isBusy())
        return;
    closeKeyBoard();
    // Blanks alone are no comment; a line break is.
    if (FeedInput::isBlank(text, " ")) {
        AlertView::show(kEmptyTitle, kEmptyMessage, kEmptyButton);
        return;
    }
    // Stays up until the reply arrives; sent takes it down whether the comment was accepted or
    // not.
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText(kSending);
    const int photo = photoId();
    send_.start([&](auto done) { return CommunityClient::sharedClient().addPhotoComment(photo, text, done); },
        [this, text](ServiceResult<Json> reply) { sent(CommunityClient::refusal(reply, kSendFailed), text); });
}

void PhotoCommentsBase::sent(const std::optional<std::string>& refused, const std::string& text)
{
    ProgressHud::hideHUDForView(*view(), true);
    if (refused) {
        // The text stays in the bar for another try, with the reason it was not taken.
        tell(*refused);
        return;
    }
    // Only an accepted comment gets here. The new height replaces the stored one, as in
    // textChanged.
    previousTextViewContentHeight_ = FeedInput::takeSent(inputView_, text, previousTextViewContentHeight_);
    tell(kSent);
    // Set before the load starts, because the load's result handler reads it to decide whether to
    // scroll.
    showNewest_ = true;
    startLoading();
}

void PhotoCommentsBase::messageInputViewChangeType(MessageInputView&, uint64_t inputType)
{
    FeedInput::switchInput(*inputView_, faceBoard_, inputType);
}

void PhotoCommentsBase::didSelectedEmonji(FaceBoard&, const std::string& code)
{
    // An emoji enters the text as its code, so the code is what gets sent.
    inputView_->textView->insertText(code);
}

void PhotoCommentsBase::faceBoardDidTapBackSpace(FaceBoard&)
{
    inputView_->textView->deleteBackward();
}

} // namespace hs
