/*
 * Shows a homework in row 0 and its comments below it, with an input bar that follows the keyboard
 * and grows with its text. Loading replaces comments_ as a whole; a successful send clears the
 * sent text and loads again, with showNewest_ asking that load to scroll to the end. Unsent text
 * is kept per homework when the screen disappears and put back when it is next loaded. Keyboard
 * and text changes each update one stored height, and placeInputBar works out the frames of both
 * the bar and the table from the two.
 */
#include "voicehomework/VoiceHomeworkCommentViewController.h"

#include "clients/voicehomework/HomeworkClient.h"
#include "core/SentText.h"
#include "core/UserScoped.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "voicehomework/VoiceCaodanTableViewCell.h"
#include "widgets/KeyboardMotion.h"
#include "widgets/OverlayHudHelper.h"

#include <algorithm>
#include <map>

#include <utility>

namespace hs {

using namespace platform;

namespace {

// Text typed under a homework and not sent yet, by homework id: it comes back
// when the homework's comments open again, for the user who typed it only.
UserScoped<std::map<std::string, std::string>>& commentDraftsOfUsers()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static UserScoped<std::map<std::string, std::string>>& drafts
        = *new UserScoped<std::map<std::string, std::string>>;
    return drafts;
}

// Looks the map up anew on each call, so it belongs to the user of that moment. A callback that
// may run after a switch of user goes through ifOwnedBy instead.
std::map<std::string, std::string>& commentDrafts()
{
    return commentDraftsOfUsers().get();
}

} // namespace

VoiceHomeworkCommentViewController::VoiceHomeworkCommentViewController()
{
    setTitle(kTitle);
    // The row is searched for at each call and not remembered, since a reload may put another cell
    // in its place.
    voice_ = std::make_shared<HomeworkVoicePlayer>([this](const std::string& msgId) {
        return tableView() ? VoiceHomeworkTableViewCell::shownRow(*tableView(), msgId) : nullptr;
    });
}

VoiceHomeworkCommentViewController::~VoiceHomeworkCommentViewController() = default;

void VoiceHomeworkCommentViewController::viewDidLoad()
{
    DragReloadTableViewController::viewDidLoad();
    // Rows are measured by laying their texts out: only those that come on screen are.
    tableView()->setEstimatedRowHeight(150);
    setTitle(kTitle);
    const Rect bounds = view()->bounds();
    auto& table = *tableView();
    table.setFrame(Rect(0, 0, bounds.width(), bounds.height() - kInputHeight));
    auto footer = std::make_shared<View>(Rect(0, 0, 0, 0));
    footer->setBackgroundColor(Color::clear());
    table.setTableFooterView(footer);

    inputView_ = std::make_shared<MessageInputView>(Rect(0, bounds.height() - kInputHeight, bounds.width(), kInputHeight));
    inputView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    inputView_->delegate = sharedAs<VoiceHomeworkCommentViewController>();
    inputView_->maxTextCount = 140;
    view()->addSubview(inputView_);
    inputView_->layoutIfNeeded(); // measures the empty text: one line
    // The base height has to be taken before the draft is put in. Otherwise a draft of three lines
    // would count as the one-line height, and the bar would neither grow for it nor shrink below
    // it.
    textBaseHeight_ = inputView_->textView->contentSize().height;
    previousTextViewContentHeight_ = textBaseHeight_;
    if (auto draft = commentDrafts().find(msgId_); draft != commentDrafts().end())
        inputView_->textView->setText(draft->second);

    faceBoard_ = std::make_shared<FaceBoard>();
    faceBoard_->delegate = sharedAs<VoiceHomeworkCommentViewController>();
    faceBoard_->inputRichTextView = inputView_->textView;

    // Registered after the draft is set, so the draft's own height is left to the textChanged call
    // in viewWillAppear.
    observe(TextView::kTextDidChangeNotification, &VoiceHomeworkCommentViewController::textChanged,
        inputView_->textView.get());
    observe(Keyboard::kWillShowNotification, &VoiceHomeworkCommentViewController::keyboardWillShow);
    observe(Keyboard::kWillHideNotification, &VoiceHomeworkCommentViewController::keyboardWillHide);
    startLoading();
}

void VoiceHomeworkCommentViewController::viewWillAppear(bool animated)
{
    DragReloadTableViewController::viewWillAppear(animated);
    textChanged();
}

void VoiceHomeworkCommentViewController::viewWillDisappear(bool animated)
{
    DragReloadTableViewController::viewWillDisappear(animated);
    voice_->stop();
    if (!inputView_)
        return;
    // Runs with whatever the bar holds, including a text still being sent. An emptied bar erases
    // the entry, so an older draft does not come back.
    if (const std::string text = inputView_->textView->text(); !text.empty())
        commentDrafts()[msgId_] = text;
    else
        commentDrafts().erase(msgId_);
}

// --- comments

void VoiceHomeworkCommentViewController::refresh()
{
    load_.start(
        [&](auto done) { return HomeworkClient::sharedClient().fetchCommentReply(msgId_, "0", kPageSize, done); },
        [this](ServiceResult<HomeworkCommentList> list) {
            // Taken whether or not the load succeeded, so one send asks for one scroll and a later
            // reload leaves the position alone.
            const bool showNewest = std::exchange(showNewest_, false);
            // A failed load keeps the rows shown, without a message.
            if (list) {
                comments_ = std::move(list.value().homeworkCommentList);
                // The list arrives newest first, and the screen reads from oldest to newest.
                std::reverse(comments_.begin(), comments_.end());
                // Has to come before the scroll, which names a row the table knows only after
                // reloading. With three comments the rows are 0 to 3, and the newest is row 3.
                tableView()->reloadData();
                // The newest is the last row, below the homework's.
                if (showNewest && !comments_.empty())
                    tableView()->scrollToRowAtIndexPath(IndexPath::forRow(static_cast<int>(comments_.size()), 0),
                        TableViewScrollPosition::Bottom, true);
            }
            // Reached after a failure too, or the loading state would stay on.
            stopLoading();
        });
}

int VoiceHomeworkCommentViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(comments_.size()) + 1;
}

double VoiceHomeworkCommentViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    if (path.row == 0)
        return VoiceHomeworkTableViewCell::heightFor(entity_);
    // Row 0 is the homework, so row 3 shows comments_[2]. An index past the end gets height 0 here
    // and an empty cell in cellForRowAtIndexPath, not a read outside the list.
    const auto index = static_cast<size_t>(path.row - 1);
    return index < comments_.size() ? VoiceCaodanTableViewCell::heightFor(comments_[index]) : 0;
}

TableViewCell::Ptr VoiceHomeworkCommentViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    if (path.row == 0) {
        auto cell = std::dynamic_pointer_cast<VoiceHomeworkTableViewCell>(table.dequeueReusableCellWithIdentifier("0"));
        if (!cell)
            cell = std::make_shared<VoiceHomeworkTableViewCell>("0", false);
        cell->setEntity(entity_);
        // A reused or new cell does not know what is playing, so the mark is set again from the
        // player each time. While the voice is still being fetched this gives false.
        cell->setPlaying(voice_->isPlaying(entity_.msgid));
        cell->setDelegate(sharedAs<VoiceHomeworkCommentViewController>());
        return cell;
    }
    // Comment cells are built afresh for each row and not dequeued, so no text or height from
    // another comment can be left in them.
    auto cell = std::make_shared<VoiceCaodanTableViewCell>();
    const auto index = static_cast<size_t>(path.row - 1);
    if (index < comments_.size())
        cell->setComment(comments_[index]);
    return cell;
}

void VoiceHomeworkCommentViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
}

void VoiceHomeworkCommentViewController::playVoice(VoiceHomeworkTableViewCell& cell)
{
    voice_->play(cell);
}

// --- sending

void VoiceHomeworkCommentViewController::messageInputViewSend(MessageInputView& bar, const std::string& text)
{
    // The copy serves only the test. A text of spaces alone is refused, while " a " passes and is
    // sent with its spaces.
    std::string withoutBlanks = text;
    withoutBlanks.erase(std::remove(withoutBlanks.begin(), withoutBlanks.end(), ' '), withoutBlanks.end());
    if (withoutBlanks.empty()) {
        AlertView::show(kBlankAlertTitle, kBlankMessage, "OK");
        return;
    }
    // One send at a time: a second tap meanwhile does nothing and leaves the text in the bar.
    if (send_.isBusy())
        return;
    bar.textView->resignFirstResponder();
    send_.start(
        [&](auto done) {
            // The draft goes once the service took the text, also when the
            // screen was left while it was sent (its own callback is dropped then).
            // Only its writer's drafts: after a sign-out or a switch they are not there.
            auto forgetSent = [done, msgId = msgId_, text, owner = UserScope::owner()](
                                  ServiceResult<Json> sent) mutable {
                // Leaving during a send stores the text as a draft, since the bar is cleared only
                // on success; this takes it out again. The texts must match: if "ok" was sent and
                // the draft now reads "ok then", the draft stays.
                if (auto* drafts = commentDraftsOfUsers().ifOwnedBy(owner)) {
                    if (const auto draft = drafts->find(msgId);
                        sent.ok() && draft != drafts->end() && draft->second == text)
                        drafts->erase(draft);
                }
                // Comes last because it moves the result away, which the check above still reads.
                done(std::move(sent));
            };
            return HomeworkClient::sharedClient().sendHomeworkComment(msgId_, text, forgetSent);
        },
        [this, text](ServiceResult<Json> sent) {
            if (!sent) {
                // The text stays in the bar for another try.
                OverlayHudHelper::showMsg("发送失败", *view());
                return;
            }
            // Only the sent text leaves the bar; anything typed meanwhile stays.
            auto& field = *inputView_->textView;
            field.setText(textLeftAfterSending(field.text(), text));
            // Brings the bar back to the height of what is left, one line when nothing is.
            textChanged();
            // Set before loading starts, as the load's callback is what takes it.
            showNewest_ = true;
            startLoading();
            OverlayHudHelper::showMsg("发送成功", *view());
        });
}

// --- keyboard and emoji

void VoiceHomeworkCommentViewController::messageInputViewChangeType(MessageInputView& bar, uint64_t inputType)
{
    // Focus is given up and taken again around the change, so the field comes back with the new
    // input view. A null view stands for the ordinary keyboard.
    bar.textView->resignFirstResponder();
    bar.inputType = inputType;
    bar.textView->setInputView(inputType == MessageInputView::kInputFaces ? faceBoard_ : nullptr);
    bar.textView->becomeFirstResponder();
}

void VoiceHomeworkCommentViewController::didSelectedEmonji(FaceBoard&, const std::string& code)
{
    inputView_->textView->insertText(code);
}

void VoiceHomeworkCommentViewController::faceBoardDidTapBackSpace(FaceBoard&)
{
    inputView_->textView->deleteBackward();
}

void VoiceHomeworkCommentViewController::keyboardWillShow(const Notification& notification)
{
    // The height at the end of the motion is stored and not just used once, because textChanged
    // places the bar again while the keyboard is up.
    keyboardHeight_ = Keyboard::frameFromUserInfo(notification.userInfo, Keyboard::kFrameEndKey).height();
    placeInputBar(jsonDouble(notification.userInfo, Keyboard::kAnimationDurationKey));
}

void VoiceHomeworkCommentViewController::keyboardWillHide(const Notification& notification)
{
    keyboardHeight_ = 0;
    // Uses the keyboard's own duration, so the bar and the table arrive together with it.
    placeInputBar(jsonDouble(notification.userInfo, Keyboard::kAnimationDurationKey));
}

// Keeps the text height between one line and kTextMaxHeight. The inner max matters when one line
// is already higher than that limit, because std::clamp needs an upper bound that is not below the
// lower one.
void VoiceHomeworkCommentViewController::textChanged()
{
    if (!inputView_)
        return;
    // Setting and editing the text measure it again.
    const double height = std::clamp(inputView_->textView->contentSize().height, textBaseHeight_, std::max(textBaseHeight_, kTextMaxHeight));
    if (height == previousTextViewContentHeight_)
        return;
    // The bar takes a difference, not a height: going from 36 to 52 passes 16. The stored height
    // must be updated after this and before placeInputBar, which reads it.
    inputView_->adjustTextViewHeightBy(height - previousTextViewContentHeight_);
    previousTextViewContentHeight_ = height;
    placeInputBar(0.3);
}

void VoiceHomeworkCommentViewController::placeInputBar(double duration)
{
    // The bar sits on the keyboard (on the bottom edge without one); the table fills what is above it.
    const Rect bounds = view()->bounds();
    // The bar grows by what the text has beyond one line: with a base of 36 and a text of 68 it is
    // kInputHeight + 32. In a view 460 high with a keyboard of 216 and a bar of 60, its top is at
    // 184, and the table fills 0 to 184.
    const double barHeight = kInputHeight + previousTextViewContentHeight_ - textBaseHeight_;
    const double top = bounds.height() - keyboardHeight_ - barHeight;
    std::weak_ptr<View> bar = inputView_;
    std::weak_ptr<ScrollView> table = tableView();
    View::animate(duration, [bar, table, top, barHeight, width = bounds.width()] {
        if (auto view = bar.lock())
            view->setFrame(Rect(0, top, width, barHeight));
        if (auto view = table.lock()) {
            view->setFrame(Rect(0, 0, width, top));
            // Needs the new frame in place first, as the table's height has just changed.
            KeyboardMotion::settleWithin(*view);
        }
    });
}

} // namespace hs
