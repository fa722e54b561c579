/*
 * Shows the homework list, plays voices in its rows and lets a teacher delete an entry. Each
 * appearance runs getDataList, which puts up the loading overlay and starts the first page;
 * requestPage's reply takes the overlay down and passes the records on, and cellForRecord turns
 * them into rows. Deleting runs from longPress through clickBtn to deleteHomework, with the id
 * kept in pendingDelete_ and selfView_ marking that a panel is open. Homework is tracked by id
 * rather than by cell, since cells are reused for other records.
 */
#include "voicehomework/VoicehomeworkViewController.h"

#include "clients/familyschool/MessageUnreadCounts.h"
#include "clients/familyschool/SMSClinet.h"
#include "clients/voicehomework/HomeworkClient.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"
#include "voicehomework/VoiceHomeworkCommentViewController.h"
#include "voicehomework/VoiceHomeworkPublishViewController.h"
#include "widgets/DailyDrawHook.h"

#include <tuple>

namespace hs {

using namespace platform;

// The player gets a lookup by homework id instead of a cell, because the row of a playing voice
// can scroll away or be refilled. The lookup gives null while there is no table or the row is off
// screen.
VoicehomeworkViewController::VoicehomeworkViewController()
    : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    voice_ = std::make_shared<HomeworkVoicePlayer>([this](const std::string& msgId) {
        return tableView() ? VoiceHomeworkTableViewCell::shownRow(*tableView(), msgId) : nullptr;
    });
    setTitle(kTitle);
}

VoicehomeworkViewController::~VoicehomeworkViewController() = default;

// The base class goes first, as the table is used right after it. The teacher flag is read here
// once, so a changed "type" has no effect until the view is loaded again.
void VoicehomeworkViewController::viewDidLoad()
{
    RecordListVC<HomeworkEntity>::viewDidLoad();
    // Rows are measured by laying their texts out: only those that come on screen are.
    tableView()->setEstimatedRowHeight(300);
    setTitle(kTitle);
    draw_->setUp(*this);
    teacher_ = UserDefaults::standard().stringForKey("type") == "1";
    if (teacher_) {
        auto write = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
        write->setImage(Image::named("title_btn_write"));
        write->setAccessibilityIdentifier("writeHomework");
        write->addTarget(this, &VoicehomeworkViewController::onWrite, ControlEvent::TouchUpInside);
        navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(write));
    }
    tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    auto footer = std::make_shared<View>(Rect(0, 0, 0, 0));
    footer->setBackgroundColor(Color::clear());
    tableView()->setTableFooterView(footer);
}

// Loading belongs here because loadsFirstPageOnLoad is false. It also refreshes the list, comment
// counts included, on the way back from the comment or publish screen.
void VoicehomeworkViewController::viewWillAppear(bool animated)
{
    draw_->viewWillAppear();
    RecordListVC<HomeworkEntity>::viewWillAppear(animated);
    getDataList();
}

void VoicehomeworkViewController::viewWillDisappear(bool animated)
{
    RecordListVC<HomeworkEntity>::viewWillDisappear(animated);
    // A voice does not play on under the next screen.
    voice_->stop();
}

// Old overlays go first, so repeated calls do not stack them. The new one is taken down by
// requestPage's reply, not here.
void VoicehomeworkViewController::getDataList()
{
    ProgressHud::hideAllHUDsForView(*view(), false);
    ProgressHud::showHUDAddedTo(*view(), true)->setLabelText(kLoadingText);
    reloadFirstPage();
}

// The page number is ignored: every call asks from "0" for up to kPageSize entries. The view is
// held weakly, so a slow request does not keep a closed screen's view alive.
HttpRequestOperation::Ptr VoicehomeworkViewController::requestPage(int, PageDone done)
{
    std::weak_ptr<View> shown = view();
    return HomeworkClient::sharedClient().fetchHomeworkListWithMsgId(
        "0", kPageSize, "", [done = std::move(done), shown](ServiceResult<HomeworkList> list) {
            // The overlay is removed before the result is looked at, so it goes on failure as well
            // as on success, and done is called once either way.
            if (auto view = shown.lock())
                ProgressHud::hideAllHUDsForView(*view, true);
            if (!list)
                return done(list.error());
            done(std::move(list.value().homeworkList));
        });
}

// Every failure gets the same message; the page and the error's details are not shown.
void VoicehomeworkViewController::pageFailed(int, const CallError&)
{
    AlertView::show("提示", kLoadFailed, "确定");
}

// Works from the record alone, so no cell is needed. A row outside the records gives 0; a negative
// one becomes a huge size_t and fails the same test.
double VoicehomeworkViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path)
{
    const auto row = static_cast<size_t>(path.row);
    return row < records().size() ? VoiceHomeworkTableViewCell::heightFor(records()[row]) : 0;
}

TableViewCell::Ptr VoicehomeworkViewController::cellForRecord(
    TableView& table, const HomeworkEntity& record, int)
{
    auto cell = std::dynamic_pointer_cast<VoiceHomeworkTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = std::make_shared<VoiceHomeworkTableViewCell>(kCellIdentifier, true);
    cell->setEntity(record);
    // A reused cell comes back with its animation stopped, so a voice that plays on while its row
    // scrolls away and back gets its mark again here.
    cell->setPlaying(voice_->isPlaying(record.msgid));
    cell->setDelegate(sharedAs<VoicehomeworkViewController>());
    return cell;
}

void VoicehomeworkViewController::playVoice(VoiceHomeworkTableViewCell& cell)
{
    voice_->play(cell);
}

// --- comments

void VoicehomeworkViewController::openComments(VoiceHomeworkTableViewCell& cell)
{
    // A copy, so the comment screen's data does not depend on the cell, which may be refilled with
    // another homework.
    const HomeworkEntity entity = cell.entity();
    auto comments = std::make_shared<VoiceHomeworkCommentViewController>();
    comments->setEntity(entity);
    comments->setMsgId(entity.msgid);
    MessageUnreadCounts::lowerForVoiceHomework(entity.msgid);
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(comments, true);
}

// Nothing has to be handed back from the publish screen: viewWillAppear reads the list again on
// return.
void VoicehomeworkViewController::onWrite()
{
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(std::make_shared<VoiceHomeworkPublishViewController>(), true);
}

// --- deleting

void VoicehomeworkViewController::longPress(VoiceHomeworkTableViewCell& cell)
{
    // An open panel blocks a second one, which would replace the waiting id and lose hold of the
    // first panel while it is still on screen.
    if (!teacher_ || selfView_)
        return;
    // The id is kept, not the cell, since the row may hold another homework by the time the user
    // answers.
    pendingDelete_ = cell.entity().msgid;
    tableView()->setUserInteractionEnabled(false);
    const Rect screen = Screen::mainScreen().bounds();
    mengban_ = std::make_shared<View>(tableView()->frame());
    mengban_->setBackgroundColor(Color(0, 0, 0, 0.5));
    view()->addSubview(mengban_);

    // Placed from the screen size: on a 320 by 568 screen the panel sits at x 40, y 168 and is 240
    // wide.
    selfView_ = std::make_shared<View>(Rect(40, screen.height() - 400, screen.width() - 80, 100));
    selfView_->setBackgroundColor(Color::black());
    const double width = selfView_->frame().width();
    auto title = std::make_shared<Label>(Rect(8, 5, 50, 20));
    title->setText("提示");
    title->setFont(Font::systemFont(16));
    title->setTextColor(Color::white());
    auto line = std::make_shared<View>(Rect(0, 28, width, 0.7));
    line->setBackgroundColor(Color::white());
    auto question = std::make_shared<Label>(Rect(13, 30, width - 26, 20));
    question->setText(kDeleteQuestion);
    question->setFont(Font::systemFont(13));
    question->setTextColor(Color::white());
    auto strip = std::make_shared<View>(Rect(0, 60, width, 40));
    strip->setBackgroundColor(Color::lightGray());
    for (View::Ptr part : {View::Ptr(title), line, View::Ptr(question), strip})
        selfView_->addSubview(part);
    // Leaves 5 at each side and 5 between the buttons: a panel 240 wide gives buttons of 112.5, at
    // 5 and at 122.5.
    const double buttonWidth = (width - 15) / 2;
    // Both buttons share one handler, and the tag is what tells them apart. They are added after
    // the strip so that they lie on top of it.
    for (auto [tag, text, x] : {std::tuple{kConfirmTag, "确定", 5.0}, std::tuple{kCancelTag, "取消", 10 + buttonWidth}}) {
        auto button = std::make_shared<Button>(Rect(x, 65, buttonWidth, 30), ButtonType::Custom);
        button->setTag(tag);
        button->setTitle(text, ControlState::Normal);
        button->setTitleColor(Color::black(), ControlState::Normal);
        button->titleLabel()->setFont(Font::systemFont(12));
        button->setBackgroundColor(Color::white());
        button->addTarget(this, &VoicehomeworkViewController::clickBtn, ControlEvent::TouchUpInside);
        selfView_->addSubview(button);
    }
    // Added after the mask, so the panel lies above the dimmed area.
    view()->addSubview(selfView_);
}

// Undoes all that longPress set up. Resetting selfView_ allows the next long press, and without
// the last line the table would stay dead to touches.
void VoicehomeworkViewController::closePanel()
{
    if (selfView_)
        selfView_->removeFromSuperview();
    if (mengban_)
        mengban_->removeFromSuperview();
    selfView_.reset();
    mengban_.reset();
    tableView()->setUserInteractionEnabled(true);
}

void VoicehomeworkViewController::clickBtn(Control& button)
{
    // Read before closePanel, which lets go of the panel that holds this button.
    const bool confirmed = button.tag() == kConfirmTag;
    closePanel();
    if (confirmed && !pendingDelete_.empty())
        deleteHomework(pendingDelete_);
    // Cleared only after deleteHomework has returned, because its msgId refers to this very
    // string. Cancelling clears it too, so no old id is left waiting.
    pendingDelete_.clear();
}

// The row is not taken out locally; it disappears when the list read after the reply no longer
// contains it. The slot's policy refuses a second deletion while one is under way.
void VoicehomeworkViewController::deleteHomework(const std::string& msgId)
{
    delete_.start([&](auto done) { return SMSClinet::sharedClient().DeleteHomeWorkMsgid(msgId, done); },
        [this](ServiceResult<SMSMsgList> reply) {
            // Whatever the reply says, the list is read again; a failed request changes nothing.
            if (reply)
                startLoading();
        });
}

} // namespace hs
