/*
 * Runs the page of one feed item and its comments: it fetches them, shows them under the item and
 * sends new ones. refresh asks for a photo's or a mood's comments, turns both kinds into the same
 * Comment and hands them to loaded, which ends the pull and redraws the table. A text sent from
 * the bar goes through messageInputViewSend to commentSent, which on success starts another load
 * that scrolls to the newest row. The item record is shared with the opener, so a count raised
 * here changes it there too.
 */
#include "classspace/CommentListViewController.h"

#include "classspace/FeedInput.h"
#include "widgets/KeyboardMotion.h"
#include "clients/community/CommunityClient.h"
#include "widgets/BGPhoViewController.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/WeakBind.h"

#include <utility>

namespace hs {

using namespace platform;

namespace {

// Avatars of 40 points; texts measured as they stand.
const CommentRows::Layout kMoodCommentRows{.avatarSize = 40, .textLeft = 60, .emotionStandIn = "", .textPadding = 5};

} // namespace

CommentListViewController::CommentListViewController() = default;
CommentListViewController::~CommentListViewController() = default;

void CommentListViewController::viewDidLoad()
{
    DragReloadTableViewController::viewDidLoad();
    // Rows are measured by laying their texts out: only those that come on
    // screen are. The others stand at a height above most rows', so a scroll
    // to where the estimates end does not stop short of the rows' end.
    tableView()->setEstimatedRowHeight(150);
    setTitle(kTitle);
    observe(Keyboard::kWillShowNotification, &CommentListViewController::keyboardShow);
    observe(Keyboard::kWillHideNotification, &CommentListViewController::keyboardHide);
    observe(kChangeCount, &CommentListViewController::mytongzhi);
    const Rect bounds = view()->bounds();
    // The table gives up the bar's 40 points: in a view 568 high it ends at 528, where the bar
    // begins. Separators stay off until loaded has comments to divide.
    tableView()->setFrame(Rect(0, 0, bounds.width(), bounds.height() - kBarHeight));
    tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView()->setTableFooterView(std::make_shared<View>(Rect()));

    // Nothing else here sets faceBoard_, so the board used when the input is switched comes from
    // this call. The page is the delegate that receives the bar's texts.
    inputView_ = FeedInput::bottomBar(*view(), Rect(0, bounds.height() - kBarHeight, bounds.width(), kBarHeight),
        faceBoard_, self_.as<CommentListViewController>(this));
    // The bar's first height is the base that textChanged and commentSent go on from; each of them
    // stores the new height for the next call.
    previousTextViewContentHeight_ = FeedInput::fitNewBar(inputView_);
    startLoading();
}

void CommentListViewController::viewWillAppear(bool animated)
{
    DragReloadTableViewController::viewWillAppear(animated);
    // Watches this bar's own text view only, so typing in another one does not resize the bar.
    // viewWillDisappear drops the token, and each appearance makes a new one.
    textWatch_ = NotificationCenter::defaultCenter().addObserver(TextView::kTextDidChangeNotification,
        bindWeak(this, &CommentListViewController::textChanged), static_cast<TextView*>(inputView_->textView.get()));
}

void CommentListViewController::textChanged()
{
    previousTextViewContentHeight_ = FeedInput::followTextHeight(inputView_, previousTextViewContentHeight_);
}

void CommentListViewController::viewWillDisappear(bool animated)
{
    textWatch_ = {};
    DragReloadTableViewController::viewWillDisappear(animated);
    if (inputView_)
        inputView_->textView->resignFirstResponder();
}

bool CommentListViewController::isPhotoItem() const
{
    // A link on the item marks it as a photo. Loading and sending both ask this, so a comment is
    // sent to the same kind of thing the list is read from.
    return entity_ && !entity_->href.empty();
}

void CommentListViewController::refresh()
{
    if (!entity_) {
        // Without an item there is no request whose end would stop the loading display, so it is
        // stopped here.
        stopLoading();
        return;
    }
    auto& client = CommunityClient::sharedClient();
    if (isPhotoItem()) {
        if (entity_->attachment.empty()) {
            // A photo item without a picture has no id to ask for and ends like a failed request.
            loaded(std::nullopt);
            return;
        }
        const int photoId = entity_->attachment.front().media_id;
        // The first lambda borrows photoId by reference, so it is good only while start runs. A
        // new load takes the place of one still running.
        load_.start([&](auto done) { return client.getPhotoComment(photoId, done); },
            [this](ServiceResult<std::vector<PhotoCommentModel>> result) {
                if (!result)
                    return loaded(std::nullopt);
                std::vector<Comment> comments;
                for (const PhotoCommentModel& c : result.value())
                    comments.push_back({c.user.name, c.user.profile_url, c.time, c.text});
                loaded(std::move(comments));
            });
        return;
    }
    const std::string moodId = entity_->source_id;
    load_.start([&](auto done) { return client.getMoodComment(moodId, done); },
        [this](ServiceResult<std::vector<MoodCommentModel>> result) {
            if (!result)
                return loaded(std::nullopt);
            std::vector<Comment> comments;
            for (const MoodCommentModel& c : result.value())
                comments.push_back({c.user.name, c.user.profile_url, c.time, c.text});
            loaded(std::move(comments));
        });
}

void CommentListViewController::loaded(std::optional<std::vector<Comment>> comments)
{
    // Every outcome for an item passes here. No value means failure and keeps the comments already
    // listed, while an empty list is a good answer and replaces them.
    stopLoading();
    // The wish to scroll is used up even when the load fails, so a later pull does not jump to the
    // end.
    const bool showNewest = std::exchange(showNewest_, false);
    if (!comments) {
        OverlayHudHelper::showMsg("通讯失败", *view());
        return;
    }
    arrayList_ = std::move(comments);
    tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    // The table has to know the new rows before it can scroll to one. Row 0 is the item, so with 3
    // comments the newest is row 3, which equals the list's size.
    tableView()->reloadData();
    // The server lists the oldest first: the newest is the last row.
    if (showNewest && !arrayList_->empty())
        tableView()->scrollToRowAtIndexPath(
            IndexPath::forRow(static_cast<int>(arrayList_->size()), 0), TableViewScrollPosition::Bottom, true);
}

int CommentListViewController::numberOfRowsInSection(TableView&, int section)
{
    if (section != 0 || !entity_)
        return 0;
    // The item's row stands alone until the first good load; 3 comments then make 4 rows.
    return 1 + (arrayList_ ? static_cast<int>(arrayList_->size()) : 0);
}

double CommentListViewController::commentRowHeight(const std::string& text)
{
    // CommentRows gives 60 points plus the larger of two heights: the text at 14 points with codes
    // as "...", and the text as drawn with pictures. The text view starts at 40 and is 5 higher
    // than its text, so at least 15 points stay free below it.
    return CommentRows::rowHeight(text, "...");
}

double CommentListViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    if (path.row == 0)
        return entity_ ? ClassDiscussionCell::rowHeight(*entity_) : 0;
    // Comment i stands in row i + 1. A row beyond the list, or any comment row before the first
    // load, has no height.
    const size_t index = static_cast<size_t>(path.row - 1);
    if (!arrayList_ || path.row < 1 || index >= arrayList_->size())
        return 0;
    return commentRowHeight((*arrayList_)[index].text);
}

TableViewCell::Ptr CommentListViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    if (path.row == 0 && entity_) {
        auto cell = std::dynamic_pointer_cast<ClassDiscussionCell>(
            table.dequeueReusableCellWithIdentifier(ClassDiscussionCell::kReuseIdentifier));
        if (!cell)
            cell = std::make_shared<ClassDiscussionCell>();
        cell->setDelegate(self_.as<ClassDiscussionCellDelegate>(this));
        // Filling the cell comes first, so that the number set on the label afterwards is the one
        // that stays.
        cell->configCellWithModel(*entity_, path);
        // The comments listed here, not the server's count.
        cell->pingLunLabel()->setText(std::to_string(arrayList_ ? arrayList_->size() : 0));
        return cell;
    }
    auto cell = CommentRows::cell(table, kMoodCommentRows);
    const size_t index = static_cast<size_t>(path.row - 1);
    if (arrayList_ && path.row >= 1 && index < arrayList_->size())
        CommentRows::fill(*cell, (*arrayList_)[index], table.bounds().width(), kMoodCommentRows);
    return cell;
}

void CommentListViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    inputView_->textView->resignFirstResponder();
    table.deselectRowAtIndexPath(path, true);
}

void CommentListViewController::tapClick(const std::string& imageUrl)
{
    auto picture = std::make_shared<BGPhoViewController>();
    picture->setImageUrl(imageUrl);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(picture, true);
}

void CommentListViewController::messageInputViewSend(MessageInputView& bar, const std::string& text)
{
    // Tested before anything else: while a comment is on its way, another send leaves the keyboard
    // and the text as they are.
    if (send_.isBusy() || !entity_)
        return;
    bar.textView->resignFirstResponder();
    if (FeedInput::isBlank(text, " \t")) {
        OverlayHudHelper::showMsg("评论不能为空", *view());
        return;
    }
    // The service gets the cleaned text, but commentSent gets the text as typed, because that is
    // what the bar was holding.
    const std::string content = FeedInput::withoutSixPerEmSpaces(text);
    auto& client = CommunityClient::sharedClient();
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    // From here every way out must reach commentSent, which takes this display down again. The
    // missing picture below goes there too, as a refusal.
    hud->setLabelText("发送中...");
    if (isPhotoItem()) {
        if (entity_->attachment.empty()) {
            commentSent(kSendFailed, false, text);
            return;
        }
        const int photoId = entity_->attachment.front().media_id;
        send_.start([&](auto done) { return client.addPhotoComment(photoId, content, done); },
            [this, text](ServiceResult<Json> reply) {
                commentSent(CommunityClient::refusal(reply, kSendFailed), false, text);
            });
        return;
    }
    const std::string moodId = entity_->source_id;
    const std::string author = entity_->user.id;
    // The reply comes after this method has returned, so its lambda holds its own copy of the
    // text. The item's author goes along with a mood comment; a photo comment needs only the
    // picture's id.
    send_.start([&](auto done) { return client.addComment(moodId, content, author, done); },
        [this, text](ServiceResult<Json> reply) {
            commentSent(CommunityClient::refusal(reply, kSendFailed), true, text);
        });
}

void CommentListViewController::commentSent(
    const std::optional<std::string>& refused, bool mood, const std::string& sent)
{
    ProgressHud::hideHUDForView(*view(), true);
    if (refused) {
        // The text stays in the bar for another try, with the reason it was not taken.
        OverlayHudHelper::showMsg(*refused, *view());
        return;
    }
    previousTextViewContentHeight_ = FeedInput::takeSent(inputView_, sent, previousTextViewContentHeight_);
    OverlayHudHelper::showMsg("发送成功", *view());
    if (mood) {
        // The item's record is the feed's too: its count (raised by "changecaoData") shows
        // there until the next reload.
        auto& center = NotificationCenter::defaultCenter();
        center.post(kGetData, std::string("1"));
        // This page observes the notification too, and mytongzhi raises the count there. Raising
        // it here as well would count one comment twice: 4 would become 6. The object must be a
        // shared_ptr<FDModel>, as mytongzhi ignores other types.
        center.post(kChangeCount, entity_);
        if (updateblock_)
            updateblock_();
    }
    // Set before the load starts, because a load can end within the same call, as for a photo item
    // without a picture.
    showNewest_ = true;
    startLoading();
}

void CommentListViewController::mytongzhi(const Notification& notification)
{
    // Only this page's own item: another page's comment leaves this count alone.
    const auto* item = std::any_cast<std::shared_ptr<FDModel>>(&notification.object);
    // Compares the pointers, not the contents: another record of the same item does not match.
    // Past this test entity_ is not null.
    if (!item || !*item || *item != entity_)
        return;
    ++entity_->comments.count;
    tableView()->reloadData();
}

void CommentListViewController::messageInputViewChangeType(MessageInputView&, uint64_t inputType)
{
    FeedInput::switchInput(*inputView_, faceBoard_, inputType);
}

void CommentListViewController::didSelectedEmonji(FaceBoard&, const std::string& code)
{
    // The code goes in as text and is sent that way; CommentRows swaps the codes it knows for
    // pictures when it fills a row.
    inputView_->textView->insertText(code);
}

void CommentListViewController::faceBoardDidTapBackSpace(FaceBoard&)
{
    inputView_->textView->deleteBackward();
}

void CommentListViewController::keyboardShow(const Notification& notification)
{
    // Only the bar is handed over to move with the keyboard; the table's frame is not changed
    // here.
    KeyboardMotion::carryBar(inputView_, notification, true);
}

void CommentListViewController::keyboardHide(const Notification& notification)
{
    KeyboardMotion::carryBar(inputView_, notification, false);
}

} // namespace hs
