/*
 * Runs a feed screen whose single input bar serves both comments and new moods. A send goes
 * through messageInputViewSend, which looks at commentTarget_ to choose between sendComment and
 * sendMood; both use the one request slot, so a second send is ignored while the first is under
 * way. After a success the sent text is taken out of the bar and the first page is loaded again.
 * The bar's place comes from two sources: keyboard notifications move it up and down, and text
 * changes alter its height, with previousTextViewContentHeight_ as the link between one change and
 * the next.
 */
#include "classspace/FeedListVC.h"

#include "classspace/CommentListViewController.h"
#include "classspace/FeedInput.h"
#include "widgets/KeyboardMotion.h"
#include "clients/community/CommunityClient.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/WeakBind.h"
#include "widgets/BGPhoViewController.h"

namespace hs {

using namespace platform;

FeedListVC::FeedListVC() = default;
FeedListVC::~FeedListVC() = default;

// Adapts a feed reply to the list's page callback, calling `done` once on either path. The items
// are moved out of the reply into shared pointers, so that a row, the comment target and an opened
// comments page can hold the same object. A reply without a list becomes an empty page, not an
// error.
FeedListVC::FeedDone FeedListVC::feedPageDone(PageDone done)
{
    return [done = std::move(done)](ServiceResult<std::optional<std::vector<FDModel>>> result) {
        if (!result) {
            done(result.error());
            return;
        }
        Page page;
        if (result.value())
            for (FDModel& item : *result.value())
                page.push_back(std::make_shared<FDModel>(std::move(item)));
        done(std::move(page));
    };
}

void FeedListVC::viewDidLoad()
{
    RecordListVC::viewDidLoad();
    // Rows are measured by laying their texts out: only those that come on
    // screen are. The others stand at a height above most rows', so a scroll
    // to where the estimates end does not stop short of the rows' end.
    tableView()->setEstimatedRowHeight(300);
    tableView()->setTableFooterView(std::make_shared<View>(Rect()));
    inputView_ = FeedInput::bottomBar(*view(), restingBarFrame(), faceBoard_, self_.as<FeedListVC>(this));
    previousTextViewContentHeight_ = FeedInput::fitNewBar(inputView_);
    // Fitting grows the bar upward, which would lift a bar resting out of sight into view. With a
    // view 500 high and a bar resting at 500, growth of 6 would put its top at 494; barAtRest sets
    // it back to 500.
    inputView_->setFrame(barAtRest(inputView_->frame()));
    observe(Keyboard::kWillShowNotification, &FeedListVC::keyboardShow);
    observe(Keyboard::kWillHideNotification, &FeedListVC::keyboardHide);
}

void FeedListVC::viewWillAppear(bool animated)
{
    RecordListVC::viewWillAppear(animated);
    // Watches this bar's text view alone. The token is replaced on the next appearance and emptied
    // in viewWillDisappear, while the followed height is kept, so a text left in the bar is not
    // measured from the start height again.
    textWatch_ = NotificationCenter::defaultCenter().addObserver(TextView::kTextDidChangeNotification,
        bindWeak(this, &FeedListVC::textChanged), static_cast<TextView*>(inputView_->textView.get()));
}

void FeedListVC::textChanged()
{
    previousTextViewContentHeight_ = FeedInput::followTextHeight(inputView_, previousTextViewContentHeight_);
}

void FeedListVC::viewWillDisappear(bool animated)
{
    textWatch_ = {};
    RecordListVC::viewWillDisappear(animated);
    closeKeyboard();
}

Rect FeedListVC::restingBarFrame()
{
    const Rect bounds = view()->bounds();
    return Rect(0, bounds.height() - kBarHeight, bounds.width(), kBarHeight);
}

void FeedListVC::keyboardShow(const Notification& notification)
{
    const Rect keyboard = KeyboardMotion::endFrame(notification, *view());
    View::animate(KeyboardMotion::duration(notification), [bar = inputView_, top = keyboard.y()] {
        Rect frame = bar->frame();
        // The bar's foot meets the keyboard's top at whatever height the bar has grown to: a
        // keyboard at 300 and a bar 60 high put its top at 240.
        frame.origin.y = top - frame.height();
        bar->setFrame(frame);
    });
}

void FeedListVC::keyboardHide(const Notification& notification)
{
    // The resting frame is worked out from the bar's present frame, so a bar grown by a long text
    // goes down without losing its height.
    View::animate(KeyboardMotion::duration(notification),
        [bar = inputView_, rest = barAtRest(inputView_->frame())] { bar->setFrame(rest); });
}

Rect FeedListVC::barAtRest(Rect frame)
{
    // A bar resting in sight keeps its foot on the view's as it grows with its
    // text; one resting out of sight stays wholly out of it.
    const Rect rest = restingBarFrame();
    // In a view 500 high, the usual rest ends at 500, so a bar grown to 60 starts at 440. A
    // resting frame that starts at 500 or lower is taken as out of sight, and its top is used as
    // it is.
    frame.origin.y = rest.y() >= view()->bounds().height() ? rest.y() : rest.maxY() - frame.height();
    return frame;
}

void FeedListVC::closeKeyboard()
{
    if (inputView_)
        inputView_->textView->resignFirstResponder();
}

void FeedListVC::showToast(const std::string& text)
{
    OverlayHudHelper::showMsg(text, *view());
}

TableViewCell::Ptr FeedListVC::cellForRecord(TableView& table, const Item& item, int row)
{
    auto cell = std::dynamic_pointer_cast<ClassDiscussionCell>(
        table.dequeueReusableCellWithIdentifier(ClassDiscussionCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<ClassDiscussionCell>();
    // Reused cells pass here too, so the delegate and the model are set on both paths, and the
    // cell reports taps with the row it has now.
    cell->setDelegate(self_.as<ClassDiscussionCellDelegate>(this));
    cell->configCellWithModel(*item, IndexPath::forRow(row, 0));
    return cell;
}

double FeedListVC::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    // The load-more row is settled before the range check, which gives height 0 to paths outside
    // the records.
    if (isLoadMoreRow(path))
        return kLoadMoreRowHeight;
    if (path.section != 0 || path.row < 0 || path.row >= static_cast<int>(records().size()))
        return 0;
    return ClassDiscussionCell::rowHeight(*records()[static_cast<size_t>(path.row)]);
}

void FeedListVC::didSelectRecord(const Item& item, int row)
{
    // Opening an item ends comment mode, so a text sent after coming back is published as a mood
    // unless a comment button is tapped again.
    commentTarget_ = nullptr;
    closeKeyboard();
    tableView()->deselectRowAtIndexPath(IndexPath::forRow(row, 0), true);
    auto comments = std::make_shared<CommentListViewController>();
    comments->setEntity(item);
    // The comments page holds this feed weakly: its update action does not keep the feed alive,
    // and does nothing once the feed is gone.
    std::weak_ptr<FeedListVC> weak = sharedAs<FeedListVC>();
    comments->setUpdateblock([weak] {
        if (auto feed = weak.lock())
            feed->itemCommented();
    });
    if (NavigationController* nav = navigationController())
        nav->pushViewController(comments, true);
}

void FeedListVC::clickcommentButton(const IndexPath& indexPath)
{
    // The button works as a switch. While an item is the target, a tap on any row's comment button
    // only leaves comment mode; a further tap is needed to choose another item.
    if (commentTarget_) {
        closeKeyboard();
        commentTarget_ = nullptr;
        return;
    }
    // The row as it is now; the item is kept, not its row.
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= static_cast<int>(records().size()))
        return;
    commentTarget_ = records()[static_cast<size_t>(indexPath.row)];
    inputView_->textView->becomeFirstResponder();
    tableView()->scrollToRowAtIndexPath(indexPath, TableViewScrollPosition::Top, true);
}

void FeedListVC::tapClick(const std::string& imageUrl)
{
    auto picture = std::make_shared<BGPhoViewController>();
    picture->setImageUrl(imageUrl);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(picture, false);
}

void FeedListVC::messageInputViewSend(MessageInputView&, const std::string& text)
{
    // Checked before the keyboard is closed, so a send during a running request changes nothing on
    // the screen.
    if (send_.isBusy())
        return;
    closeKeyboard();
    if (isBlank(text)) {
        showToast(kEmptyText);
        return;
    }
    if (commentTarget_)
        sendComment(commentTarget_, text);
    else
        sendMood(text);
}

void FeedListVC::sendComment(Item item, const std::string& text)
{
    auto& client = CommunityClient::sharedClient();
    auto ended = [this, text](ServiceResult<Json> reply) {
        // A refusal says why; the text stays in the bar.
        if (const auto refused = CommunityClient::refusal(reply, kSendFailed)) {
            showToast(*refused);
            return;
        }
        previousTextViewContentHeight_ = FeedInput::takeSent(inputView_, text, previousTextViewContentHeight_);
        showToast(kSendDone);
        reloadFirstPage();
    };
    if (!item->href.empty()) {
        // A photo item: the comment belongs to its first picture; comment mode stays.
        if (item->attachment.empty()) {
            showToast(kSendFailed);
            return;
        }
        const int photoId = item->attachment.front().media_id;
        send_.start([&](auto done) { return client.addPhotoComment(photoId, text, done); }, ended);
        return;
    }
    // `item` was taken by value, so the object stays alive here after the member lets go of it,
    // and its ids can still be read for the request.
    commentTarget_ = nullptr;
    send_.start([&](auto done) { return client.addComment(item->source_id, text, item->user.id, done); }, ended);
}

void FeedListVC::sendMood(const std::string& text)
{
    const std::string content = FeedInput::withoutSixPerEmSpaces(text);
    const std::optional<std::string> classId = moodClassId();
    send_.start([&](auto done) { return CommunityClient::sharedClient().addMood(content, classId, done); },
        [this, text](ServiceResult<Json> reply) {
            // Two kinds of failure are told apart: no reply at all shows the network message,
            // while a reply that refuses shows the reason found in it, with kMoodRefused passed
            // along for the refusal.
            if (!reply) {
                showToast(kMoodFailed);
                return;
            }
            // A refusal (blank, too long, not the person's class) keeps the text.
            if (const auto refused = CommunityClient::refusal(reply.value(), kMoodRefused)) {
                showToast(*refused);
                return;
            }
            // The bar's own text left, not the content sent without its spacers.
            previousTextViewContentHeight_ = FeedInput::takeSent(inputView_, text, previousTextViewContentHeight_);
            OverlayHudHelper::showMsg(kMoodDone, *view());
            // Page 1 again once the message has gone.
            afterDelay(kMessageSeconds, [this] { reloadFirstPage(); });
        });
}

void FeedListVC::messageInputViewChangeType(MessageInputView&, uint64_t inputType)
{
    FeedInput::switchInput(*inputView_, faceBoard_, inputType);
}

void FeedListVC::didSelectedEmonji(FaceBoard&, const std::string& code)
{
    inputView_->textView->insertText(code);
}

void FeedListVC::faceBoardDidTapBackSpace(FaceBoard&)
{
    inputView_->textView->deleteBackward();
}

} // namespace hs
