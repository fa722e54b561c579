/*
 * Shows a room's conversation, with a bar for posting text, and records and plays voice clips.
 * loadNetWork stores the received messages in chatListArray_, and initwithData turns them into
 * cellFrames_, each of which fills two table rows: a time, then a bubble. A successful post loads
 * the conversation again instead of adding a bubble. Clips take another path: beginRecord opens a
 * file, finishRecord appends a frame and notes the name in localClips_, and chartCell plays only
 * names found there. Received messages come first in cellFrames_, at the same index as in
 * chatListArray_; clip frames follow them.
 */
#include "activity/HuDongDetailVC.h"

#include "clients/activity/HuoDongClient_sq.h"
#include "clients/chat/RecorderManager.h"
#include "core/DocumentPath.h"
#include "core/Global.h"
#include "core/SentText.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/ProximitySensor.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "widgets/TimeCell.h"

#include <algorithm>
#include <random>

namespace hs {

using platform::Rect;

namespace {

double roomKeyboardDuration(const platform::Notification& notification)
{
    // A notification without a duration gets the keyboard's standard one; a stored 0 is still
    // taken as given.
    if (!platform::jsonFind(notification.userInfo, platform::Keyboard::kAnimationDurationKey))
        return platform::Keyboard::kAnimationDuration;
    return platform::jsonDouble(notification.userInfo, platform::Keyboard::kAnimationDurationKey);
}

} // namespace

HuDongDetailVC::HuDongDetailVC(InteractivesInfo_sq rInfo)
    : rInfo_(std::move(rInfo))
{
    setTitle(kTitle);
}

HuDongDetailVC::~HuDongDetailVC()
{
    // A clip still being recorded when the page goes (the program ends, or the
    // page is left) was never released: it is thrown away, not kept unsent.
    if (recorder_) {
        recorder_->stop();
        recorder_.reset();
        if (recording_)
            platform::FileSystem::remove(DocumentPath::documentPathWith(fileName_));
    }
    // The proximity sensor is shared by the whole program, so monitoring that chartCell switched
    // on would otherwise outlast the page.
    if (player_) {
        player_->stop();
        platform::ProximitySensor::shared().setMonitoringEnabled(false);
    }
}

std::string HuDongDetailVC::clipName(double time)
{
    // The pattern yields 14 digits, the count that isClipName checks for; the two have to change
    // together.
    return "rec_" + platform::DateFormat::format(time, "yyyyMMddHHmmss") + ".wav";
}

std::string HuDongDetailVC::freshClipName(double time, const std::set<std::string>& shown)
{
    // Two clips recorded within one second would share the stamp: the second
    // takes the next free number after it, so neither overwrites the other.
    auto free = [&shown](const std::string& name) {
        // A name has to be unused both in the page's set and on disk, since a clip already shown
        // may have lost its file and a file may come from an earlier visit.
        return !shown.count(name) && !platform::FileSystem::exists(DocumentPath::documentPathWith(name));
    };
    const std::string first = clipName(time);
    if (free(first))
        return first;
    // Drops the four characters of ".wav", so the number goes before the extension:
    // "rec_<stamp>.wav" is followed by "rec_<stamp>_2.wav", then "rec_<stamp>_3.wav".
    const std::string stem = first.substr(0, first.size() - 4);
    for (int n = 2;; ++n) {
        std::string name = stem + "_" + std::to_string(n) + ".wav";
        if (free(name))
            return name;
    }
}

bool HuDongDetailVC::isClipName(const std::string& name)
{
    const std::string prefix = "rec_", suffix = ".wav";
    constexpr size_t kDigits = 14;
    auto digits = [](auto from, auto to) {
        // An empty range is refused, so "rec_<stamp>_.wav", with no number after the underscore,
        // is not a clip name.
        return from != to && std::all_of(from, to, [](char c) { return c >= '0' && c <= '9'; });
    };
    // The shortest name has 4 + 14 + 4 = 22 characters. The length is tested first, which keeps
    // the iterator steps below inside the string.
    if (name.size() < prefix.size() + kDigits + suffix.size() || name.rfind(prefix, 0) != 0
        || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const auto stamp = name.begin() + static_cast<long>(prefix.size());
    const auto stampEnd = stamp + static_cast<long>(kDigits);
    const auto end = name.end() - static_cast<long>(suffix.size());
    if (!digits(stamp, stampEnd))
        return false;
    // "rec_<stamp>.wav" or "rec_<stamp>_<n>.wav".
    return stampEnd == end || (*stampEnd == '_' && digits(stampEnd + 1, end));
}

void HuDongDetailVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(platform::Color::white());
    chatListArray_.clear();

    // The table ends where the input bar begins. Its flexible height and the bar's flexible top
    // margin keep the two joined when the view is resized.
    tableView_ = std::make_shared<platform::TableView>(Rect(0, 0, viewWidth, viewHeight - kBarHeight));
    // Both cell kinds are registered here because cellForRowAtIndexPath dequeues them by these
    // identifiers.
    tableView_->registerCell(ChartCell::kReuseIdentifier, [] { return std::make_shared<ChartCell>(); });
    tableView_->registerCell(TimeCell::kReuseIdentifier, [] { return std::make_shared<TimeCell>(); });
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setAllowsSelection(false);
    // A bubble is measured as its row comes on screen: a room of many long
    // messages costs the rows shown.
    tableView_->setEstimatedRowHeight(kEstimatedBubbleHeight);
    auto background = std::make_shared<platform::ImageView>();
    background->setImage(platform::Image::named("chat_bg_default.jpg"));
    tableView_->setBackgroundView(background);
    tableView_->setDataSource(sharedAs<HuDongDetailVC>());
    tableView_->setDelegate(sharedAs<HuDongDetailVC>());
    tableView_->setAutoresizingMask(platform::Autoresizing::FlexibleHeight | platform::Autoresizing::FlexibleWidth);
    view()->addSubview(tableView_);

    keyBordBGView_ = std::make_shared<platform::View>(Rect(0, viewHeight - kBarHeight, viewWidth, kBarHeight));
    keyBordView_ = std::make_shared<KeyBordVIew>(Rect(0, 0, viewWidth, kBarHeight));
    keyBordView_->setDelegate(sharedAs<HuDongDetailVC>());
    keyBordView_->textField()->setAccessibilityIdentifier("room-text");
    keyBordBGView_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin | platform::Autoresizing::FlexibleWidth);
    keyBordBGView_->addSubview(keyBordView_);
    view()->addSubview(keyBordBGView_);
    // Comes last, since the answer reloads tableView_ and may scroll it.
    loadNetWork();
}

void HuDongDetailVC::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    observe(platform::Keyboard::kWillShowNotification, &HuDongDetailVC::keyboardShow);
    observe(platform::Keyboard::kWillHideNotification, &HuDongDetailVC::keyboardHide);
}

void HuDongDetailVC::viewWillDisappear(bool animated)
{
    HuoDongBaseVC::viewWillDisappear(animated);
    // Leaving while the button is held ends the clip.
    if (recording_)
        finishRecord();
}

// The keyboard takes the bottom of the page: the bar rises above it and the
// conversation ends at the bar, so its top stays under the navigation bar and
// a short conversation (the message just posted among it) stays in view.
// Moving the whole view up instead would lift the first messages out of sight.
void HuDongDetailVC::keyboardShow(const platform::Notification& notification)
{
    // The keyboard's frame is the screen's; what it covers of the view is measured in the view.
    const Rect keyboard = view()->convertRectFromView(
        platform::Keyboard::frameFromUserInfo(notification.userInfo, platform::Keyboard::kFrameEndKey), nullptr);
    // In a view 504 points high, a keyboard 216 high with its top at 288 covers 504 - 288 = 216.
    // One whose top is at or below the view's bottom edge gives 0, and the cover never exceeds the
    // keyboard's own height.
    const double covered = std::clamp(view()->bounds().height() - keyboard.y(), 0.0, keyboard.height());
    // The table is shortened before the scroll, so that the last row is brought to the bar and not
    // to a place behind the keyboard.
    liftInputBar(covered, roomKeyboardDuration(notification));
    tableViewScrollCurrentIndexPath();
}

void HuDongDetailVC::keyboardHide(const platform::Notification& notification)
{
    liftInputBar(0, roomKeyboardDuration(notification));
}

void HuDongDetailVC::liftInputBar(double keyboardHeight, double duration)
{
    // Worked out from the view's bounds and not from the bar's present place, so several keyboard
    // notifications in a row do not add up. A height of 0 puts the bar back at the bottom.
    const double barTop = view()->bounds().height() - kBarHeight - keyboardHeight;
    // The animation holds its own shared pointers to the two views and so does not depend on the
    // page still being there.
    auto table = tableView_;
    auto bar = keyBordBGView_;
    platform::View::animate(duration, [table, bar, barTop] {
        table->setFrame(Rect(0, 0, table->frame().width(), barTop));
        bar->setFrame(Rect(0, barTop, bar->frame().width(), kBarHeight));
    });
}

void HuDongDetailVC::loadNetWork()
{
    const std::string roomId = rInfo_.m_strRoomId.text();
    messages_.start(
        [&](auto done) { return HuoDongClient_sq::sharedClient().getInteractionsWithEventId(roomId, done); },
        [this](ServiceResult<InteractionsList_sq> result) {
            // A failed load is logged without an alert, and the conversation on screen stays as it
            // was.
            if (!result) {
                const auto& error = result.error();
                platform::Log::line(error.isTransport() ? error.netError.localizedDescription() : error.desc);
                return;
            }
            chatListArray_ = std::move(result.value().list);
            // The frames are rebuilt right after the list is replaced, because the row methods
            // read both by the same index. The first successful load then only clears
            // isFirstEnter_; later ones scroll to the newest message.
            initwithData();
            if (isFirstEnter_)
                isFirstEnter_ = false;
            else
                tableViewScrollCurrentIndexPath();
        });
}

void HuDongDetailVC::initwithData()
{
    cellFrames_.clear();
    const std::string ownHead = Global::shareInstance().userHeadImageStr;
    for (const auto& message : chatListArray_) {
        platform::Json dict = platform::Json::object();
        // Null fields are left out of the dictionary instead of being put in as empty text.
        if (!message.m_strcontent.isNull())
            dict["content"] = message.m_strcontent.text();
        if (!message.m_strTime.isNull())
            dict["time"] = message.m_strTime.text();
        if (message.m_strType.hasText())
            dict["type"] = message.m_strType.text();
        // A null or missing type is the other side's, like type "1".
        const bool other = !message.m_strType.hasText() || message.m_strType.text() == "1";
        dict["icon"] = other ? kOtherIcon : ownHead;
        ChartCellFrame frame;
        frame.setChartMessage(ChartMessage::fromDict(dict));
        cellFrames_.push_back(std::move(frame));
    }
    tableView_->reloadData();
}

void HuDongDetailVC::tableViewScrollCurrentIndexPath()
{
    if (cellFrames_.empty())
        return; // an empty room has no last row
    // Each frame has two rows, so three frames fill rows 0 to 5 and the last bubble is row 3 * 2 -
    // 1 = 5.
    const int last = static_cast<int>(cellFrames_.size()) * 2 - 1;
    tableView_->scrollToRowAtIndexPath(
        platform::IndexPath::forRow(last, 0), platform::TableViewScrollPosition::Bottom, true);
}

int HuDongDetailVC::numberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(cellFrames_.size()) * 2;
}

double HuDongDetailVC::estimatedHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    // Time rows have a fixed height that can be given exactly; only the bubbles on odd rows need a
    // guess.
    return indexPath.row % 2 == 0 ? TimeCell::kRowHeight : kEstimatedBubbleHeight;
}

double HuDongDetailVC::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    if (indexPath.row % 2 == 0)
        return TimeCell::kRowHeight;
    // Rows 4 and 5 both belong to entry 2. An entry past the end gets height 0 instead of a read
    // outside cellFrames_.
    const auto entry = static_cast<size_t>(indexPath.row / 2);
    return entry < cellFrames_.size() ? cellFrames_[entry].cellHeight() : 0;
}

platform::TableViewCell::Ptr HuDongDetailVC::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath)
{
    const auto entry = static_cast<size_t>(indexPath.row / 2);
    if (indexPath.row % 2 == 0) {
        auto cell = table.dequeueReusableCell(TimeCell::kReuseIdentifier, indexPath);
        if (auto time = std::dynamic_pointer_cast<TimeCell>(cell)) {
            // A local clip has no received message behind it, and no time.
            if (entry < chatListArray_.size()) {
                // A null time is passed on as a JSON null, which keeps it distinct from the empty
                // string given to a clip.
                const auto& value = chatListArray_[entry].m_strTime;
                time->configCell(value.isNull() ? platform::Json(nullptr) : platform::Json(value.text()));
            } else {
                time->configCell(platform::Json(""));
            }
        }
        return cell;
    }
    auto cell = table.dequeueReusableCell(ChartCell::kReuseIdentifier, indexPath);
    if (auto bubble = std::dynamic_pointer_cast<ChartCell>(cell); bubble && entry < cellFrames_.size()) {
        // The page is made the bubble's delegate so that chartCell is called with the bubble's
        // content, which for a clip is its file name.
        bubble->setDelegate(sharedAs<HuDongDetailVC>());
        bubble->setCellFrame(cellFrames_[entry]);
    }
    return cell;
}

void HuDongDetailVC::KeyBordViewTextFiledReturn(KeyBordVIew&, platform::TextField& field)
{
    // Copied now and captured by value in the callback, because the field may hold other text by
    // the time the answer comes and posted has to know what was sent.
    const std::string text = field.text();
    if (text.empty())
        return;
    const std::string roomId = rInfo_.m_strRoomId.text();
    post_.start(
        [&](auto done) {
            return HuoDongClient_sq::sharedClient().getPostInteractionWithEventId(roomId, text, done);
        },
        [this, text](ServiceResult<HuoDongUsual_sq> result) { posted(result, text); });
}

void HuDongDetailVC::posted(const ServiceResult<HuoDongUsual_sq>& result, const std::string& sent)
{
    if (!result) {
        const auto& error = result.error();
        platform::Log::line(error.isTransport() ? error.netError.localizedDescription() : error.desc);
        // The text stays in the field to be sent again.
        return showAlert(kPostFailed);
    }
    // The request went through but the service refused the message: its own description is shown.
    // The text stays in the field, as it does after a failure.
    if (result.value().responseStatus != 1)
        return showAlert(result.value().m_strDesc.text());
    // The new message reaches the screen through this load; nothing is added to cellFrames_ here.
    loadNetWork();
    // Only the text that went is taken out: what was typed while it went stays.
    auto& field = *keyBordView_->textField();
    field.setText(textLeftAfterSending(field.text(), sent));
}

void HuDongDetailVC::KeyBordViewTextFiledBegin(KeyBordVIew&, platform::TextField&)
{
    tableViewScrollCurrentIndexPath();
}

void HuDongDetailVC::scrollViewWillBeginDragging(platform::ScrollView&)
{
    // Ending the edit makes the keyboard hide, and keyboardHide then lowers the bar and gives the
    // table its height back.
    view()->endEditing(true);
}

void HuDongDetailVC::beginRecord()
{
    if (recording_)
        return;
    // Set before the recorder is made, so that a second call during a recording returns at the
    // check above and does not replace the running recorder.
    recording_ = true;
    auto& session = platform::AudioSession::sharedInstance();
    // initPlayer leaves the shared session in the Playback category, which does not allow
    // recording, so the category is set again for each clip.
    session.setCategory(platform::AudioSession::Category::PlayAndRecord);
    session.setActive(true);
    // The name stays in fileName_ until the next recording; finishRecord and the destructor use it
    // to find this clip.
    fileName_ = freshClipName(platform::WallClock::now(), localClips_);
    recorder_ = std::make_unique<platform::AudioRecorder>(
        DocumentPath::documentPathWith(fileName_), platform::PcmFormat{8000, 1});
    // Without a microphone (or a file to write) nothing is recorded: the user is
    // told, as the chat screen tells, and the release adds no empty bubble.
    recorder_->setMeteringEnabled(true);
    // On failure the recorder is let go before its file is removed, and clearing recording_ makes
    // the finishRecord that follows return at once.
    if (!recorder_->prepareToRecord() || !recorder_->record()) {
        recorder_.reset();
        platform::FileSystem::remove(DocumentPath::documentPathWith(fileName_));
        recording_ = false;
        platform::AlertView::show("提示", RecorderManager::kFailureMessage, "确定");
    }
}

void HuDongDetailVC::finishRecord()
{
    if (!recording_)
        return;
    // Cleared first, so that a release and the page's disappearance cannot both add a bubble for
    // the same clip.
    recording_ = false;
    if (recorder_) {
        // Stopped before the bubble is added, so the file is finished by the time it can be
        // played.
        recorder_->stop();
        recorder_.reset();
    }
    static std::mt19937 random{std::random_device{}()};
    const int side = static_cast<int>(random() % 2);
    platform::Json dict = platform::Json::object();
    dict["icon"] = side == 0 ? "icon01.jpg" : "icon02.jpg";
    dict["type"] = std::to_string(side);
    dict["content"] = fileName_;
    // Without this entry chartCell would ignore the clip, and freshClipName would know its name
    // only from the file on disk.
    localClips_.insert(fileName_);
    ChartCellFrame frame;
    frame.setChartMessage(ChartMessage::fromDict(dict));
    // Appended to cellFrames_ alone. The entry's index is therefore past the end of
    // chatListArray_, which is how cellForRowAtIndexPath knows to leave its time blank.
    cellFrames_.push_back(std::move(frame));
    tableView_->reloadData();
    tableViewScrollCurrentIndexPath();
}

void HuDongDetailVC::initPlayer()
{
    auto& session = platform::AudioSession::sharedInstance();
    // A change of category drops the port override, so the category comes first.
    session.setCategory(platform::AudioSession::Category::Playback);
    session.overrideOutputAudioPort(platform::AudioSession::PortOverride::Speaker);
    session.setActive(true);
}

void HuDongDetailVC::chartCell(ChartCell&, const std::string& content)
{
    // Comes before the name check, so choosing any bubble, even one with plain text, stops the
    // clip that is playing.
    if (player_ && player_->isPlaying())
        player_->stop();
    // Only a clip this page recorded: other texts are the server's, not file names.
    if (!isClipName(content) || !localClips_.count(content))
        return;
    // The session is switched to playback before the player is made, since a recording may have
    // left it in PlayAndRecord.
    initPlayer();
    // No player comes back when the file cannot be opened; the method then ends before the
    // proximity sensor is switched on.
    player_ = platform::AudioPlayer::withContentsOfFile(DocumentPath::documentPathWith(content));
    if (!player_)
        return;
    player_->setVolume(1.0f);
    player_->prepareToPlay();
    // Set before play, so that the end of even a very short clip reaches
    // audioPlayerDidFinishPlaying.
    player_->setDelegate(sharedAs<HuDongDetailVC>());
    player_->play();
    platform::ProximitySensor::shared().setMonitoringEnabled(true);
}

void HuDongDetailVC::audioPlayerDidFinishPlaying(platform::AudioPlayer&, bool)
{
    // The success flag is ignored: monitoring ends however the playback finished. With player_
    // emptied below, the destructor and the next chartCell find nothing left to stop.
    platform::ProximitySensor::shared().setMonitoringEnabled(false);
    if (player_) {
        player_->stop();
        player_.reset();
    }
}

} // namespace hs
