/*
 * Runs the two-tab screen of one event: the moments list, the works tiles and a panel for sending
 * a new moment. viewDidLoad builds all the views and then calls loadNetWork, which fetches
 * activities and moments; the works are fetched when their tab is tapped or pulled. Answers
 * replace the arrays that the row methods and the activity sheet read, and selectIndex_ decides
 * which table a pull refreshes. The panel's path runs from showUploadView through the activity
 * sheet and the photo picker to doUpload, upLoadWithData and uploaded.
 */
#include "activity/JingCaiShunJianDetailVC.h"

#include "activity/JCSJDetailVC.h"
#include "activity/WorkChoice.h"
#include "activity/ZuoPingDetailVC.h"
#include "clients/activity/HuoDongClient_sq.h"
#include "core/ColorHelper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Toast.h"
#include "widgets/BorderBtn.h"
#include "widgets/PhotoPreView.h"
#include "widgets/PlaceholderTextView.h"
#include "widgets/TSPickerView.h"

#include <cmath>

namespace hs {

using platform::Rect;

namespace {

constexpr double kHighlightTabHeight = 50;
constexpr int kUploadBoxTag = 100;

// Leaves the title colour unset, since showTab colours both tabs on each switch.
std::shared_ptr<platform::Button> highlightTab(const Rect& frame, const char* title)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setBackgroundColor(platform::Color::white());
    button->setTitle(title);
    button->titleLabel()->setFont(platform::Font::systemFont(15));
    return button;
}

// The prompt is the button's title while layoutIfNeeded and awakeFromNib run and is cleared only
// after them, so this order has to stay. Later changes go through setTitleText, and
// huoDongTypeBtnDown reads the shown text back from textLabel().
std::shared_ptr<BorderBtn> highlightChoice(const Rect& frame, const std::string& title)
{
    auto button = std::make_shared<BorderBtn>(frame);
    button->setTitle(title);
    button->titleLabel()->setFont(platform::Font::systemFont(14));
    button->layoutIfNeeded();
    button->awakeFromNib();
    button->setTitle(""); // the choice shows in the button's own label
    return button;
}

std::shared_ptr<platform::Button> highlightPanelButton(const Rect& frame, const char* title, unsigned colour)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(platform::Color::white());
    button->setBackgroundColor(ColorHelper::colorWithHex(colour));
    button->layer().cornerRadius = 4;
    return button;
}

} // namespace

// Keeps the event and builds only the works' source. The views are made in viewDidLoad, so their
// pointers are null until then.
JingCaiShunJianDetailVC::JingCaiShunJianDetailVC(ActInfo_sq actInfo)
    : actInfo_(std::move(actInfo)), works_(std::make_shared<ZuoPingTableSource>())
{
    setTitle(kTitle);
    // The screen owns the works' source, so a tile's tap never outlives it.
    works_->onOpen = [this](const WorkInfo_sq& work) {
        // Without a navigation controller there is nowhere to push, and the tap does nothing.
        if (auto* navigation = navigationController())
            navigation->pushViewController(std::make_shared<ZuoPingDetailVC>(work), true);
    };
}

JingCaiShunJianDetailVC::~JingCaiShunJianDetailVC() = default;

// A transport failure carries its text in netError, other failures in desc, so the kind is tested
// first.
void JingCaiShunJianDetailVC::logError(const CallError& error)
{
    platform::Log::line(error.isTransport() ? error.netError.localizedDescription() : error.desc);
}

// The order matters. showTab needs the tab buttons, the red line and both tables, and the answers
// started by loadNetWork write to huoBtn_, which initUploadView creates, so the load comes last.
void JingCaiShunJianDetailVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    setRightNavItem();
    selectIndex_ = 0;
    observe(WorkChoice::kActivityNotification, &JingCaiShunJianDetailVC::huodongChanged);
    observe(platform::Keyboard::kWillShowNotification, &JingCaiShunJianDetailVC::keyboardShow);
    observe(platform::Keyboard::kWillHideNotification, &JingCaiShunJianDetailVC::keyboardHide);
    view()->setBackgroundColor(ColorHelper::colorWithHex(0xE5E5E5));

    // The right tab takes what the left one leaves: a width of 375 gives two tabs of 187.5, the
    // second starting at x 187.5.
    const double half = viewWidth / 2.0;
    jingcaiBtn_ = highlightTab(Rect(0, 0, half, kHighlightTabHeight), "精彩瞬间");
    zuoPingBtn_ = highlightTab(Rect(half, 0, viewWidth - half, kHighlightTabHeight), "作品");
    jingcaiBtn_->addTarget(this, &JingCaiShunJianDetailVC::jingcaiBtnDown, platform::ControlEvent::TouchUpInside);
    zuoPingBtn_->addTarget(this, &JingCaiShunJianDetailVC::zuoPingBtnDown, platform::ControlEvent::TouchUpInside);
    // Lies over the bottom two points of the left tab, y 48 to 50; showTab moves it sideways.
    redLineView_ = std::make_shared<platform::View>(Rect(0, kHighlightTabHeight - 2, half, 2));
    redLineView_->setBackgroundColor(platform::Color::redColor());
    view()->addSubview(jingcaiBtn_);
    view()->addSubview(zuoPingBtn_);
    view()->addSubview(redLineView_);

    // The lists start one point below the tabs, at y 51, and lose the same 51 in height: a view
    // 600 high leaves 549.
    const Rect listFrame(0, kHighlightTabHeight + 1, viewWidth, viewHeight - kHighlightTabHeight - 1);
    jingCaiTableView_ = std::make_shared<platform::TableView>(listFrame);
    // cellForRowAtIndexPath dequeues under this identifier, so the registration has to precede the
    // first reload in showTab.
    jingCaiTableView_->registerCell(
        JingCaiShunJianCell::kReuseIdentifier, [] { return std::make_shared<JingCaiShunJianCell>(); });
    jingCaiTableView_->setTableFooterView(std::make_shared<platform::View>());
    jingCaiTableView_->setDataSource(sharedAs<JingCaiShunJianDetailVC>());
    jingCaiTableView_->setDelegate(sharedAs<JingCaiShunJianDetailVC>());
    zuoPingTableView_ = std::make_shared<platform::TableView>(listFrame);
    zuoPingTableView_->setBackgroundColor(platform::Color::clear());
    zuoPingTableView_->setTableFooterView(std::make_shared<platform::View>());
    // This table is served by works_, not by the controller, whose own row methods deal with the
    // moments alone.
    works_->attach(*zuoPingTableView_);
    zuoPingTableView_->setHidden(true);
    view()->addSubview(jingCaiTableView_);
    view()->addSubview(zuoPingTableView_);
    setupHeaderRefreshWithTableView(*jingCaiTableView_);
    setupHeaderRefreshWithTableView(*zuoPingTableView_);
    showTab(0);
    initUploadView();
    loadNetWork();
}

void JingCaiShunJianDetailVC::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    // The style belongs to the whole application, not to this screen, so it is set again at each
    // appearance in case another screen changed it.
    platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::LightContent);
}

// Makes a new button on each call, because zuoPingBtnDown drops the bar item and jingcaiBtnDown
// has to bring one back.
void JingCaiShunJianDetailVC::setRightNavItem()
{
    auto button = std::make_shared<platform::Button>(Rect(0, 0, 45, 25));
    button->setBackgroundImage(platform::Image::named("rightIconBg.png"));
    button->setTitle(kUploadTitle);
    button->titleLabel()->setFont(platform::Font::systemFont(14));
    button->addTarget(this, &JingCaiShunJianDetailVC::showUploadView, platform::ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(button));
}

// Index 0 is the moments, any other value the works. Only the table coming into view is reloaded;
// the hidden one catches up when its own tab is shown. selectIndex_ is stored first, as
// headerRereshing and didSelectRowAtIndexPath go by it.
void JingCaiShunJianDetailVC::showTab(int index)
{
    selectIndex_ = index;
    const bool moments = index == 0;
    jingCaiTableView_->setHidden(!moments);
    zuoPingTableView_->setHidden(moments);
    (moments ? jingCaiTableView_ : zuoPingTableView_)->reloadData();
    jingcaiBtn_->setTitleColor(moments ? platform::Color::redColor() : platform::Color::lightGray());
    zuoPingBtn_->setTitleColor(moments ? platform::Color::lightGray() : platform::Color::redColor());
    const double half = viewWidth / 2.0;
    redLineView_->setFrame(Rect(moments ? 0 : half, kHighlightTabHeight - 2, half, 2));
}

// Shows the moments already held and sends no request. A successful loadNetWork ends here too,
// which is how its new rows reach the table.
void JingCaiShunJianDetailVC::jingcaiBtnDown()
{
    showTab(0);
    setRightNavItem();
}

// Shows the works held so far at once, then fetches them again on each tap, so the tiles may
// change when the answer arrives.
void JingCaiShunJianDetailVC::zuoPingBtnDown()
{
    showTab(1);
    navigationItem().setRightBarButtonItem(nullptr); // no upload from the works
    loadZuoPingList();
}

void JingCaiShunJianDetailVC::headerRereshing()
{
    if (selectIndex_ == 0)
        loadNetWork();
    else
        loadZuoPingList();
}

// Starts two requests in separate slots, so their answers can arrive in either order and one can
// fail without the other. It serves the first load, a pull on the moments tab and the refresh
// after a praise.
void JingCaiShunJianDetailVC::loadNetWork()
{
    acts_.start([&](auto done) { return HuoDongClient_sq::sharedClient().getAllActs(done); },
        [this](ServiceResult<ActsList_sq> result) {
            // The activities fetched earlier stay usable in the sheet; the failure shows only in
            // the log.
            if (!result)
                return logError(result.error());
            huodongArray_ = std::move(result.value().actsList);
            if (!huodongArray_.empty()) {
                huoBtn_->setTitleText(actInfo_.m_strEventTitle.text());
                eventTypeId_ = huodongArray_.front().m_strActId;
            }
        });
    const std::string eventId = actInfo_.m_strEventId.value_or("");
    // The first lambda holds the local eventId by reference, so it is valid only while start()
    // runs. The answer handler runs later and therefore captures nothing but this.
    moments_.start(
        [&](auto done) {
            return HuoDongClient_sq::sharedClient().getMomentsWithEventId(eventId, "0", kMomentsPageSize, done);
        },
        [this](ServiceResult<MomentsList_sq> result) {
            // A failed call is only logged, a status other than 1 shows the server's text, and
            // both leave the old rows in place. Status 1 replaces the rows even with an empty
            // list, which then also raises the no-data alert.
            if (!result) {
                logError(result.error());
            } else if (result.value().responseStatus != 1) {
                showAlert(result.value().m_strDesc.text());
            } else {
                jcsjArray_ = std::move(result.value().momentsList);
                if (jcsjArray_.empty())
                    showAlert(kNoDataAlert);
                jingcaiBtnDown();
            }
            // Stands after all three branches, so the refresh header stops whatever the outcome.
            headerStopRereshing(*jingCaiTableView_);
        });
}

// Asks for a single page of kWorksPageSize works and replaces the whole list with it. If the call
// fails the tiles stay as they are, and the refresh header is stopped either way.
void JingCaiShunJianDetailVC::loadZuoPingList()
{
    const std::string eventId = actInfo_.m_strEventId.value_or("");
    worksLoad_.start(
        [&](auto done) {
            return HuoDongClient_sq::sharedClient().geWorksWithType("2", eventId, "0", 1, kWorksPageSize, done);
        },
        [this](ServiceResult<WorkList_sq> result) {
            if (result) {
                // The source reads this same vector, so the table has to be reloaded after the
                // change.
                works_->works = std::move(result.value().workList);
                if (works_->works.empty())
                    showAlert(kNoDataAlert);
                zuoPingTableView_->reloadData();
            }
            headerStopRereshing(*zuoPingTableView_);
        });
}

// The table argument can be ignored, because this controller is the data source of the moments
// table only.
int JingCaiShunJianDetailVC::numberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(jcsjArray_.size());
}

double JingCaiShunJianDetailVC::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return JingCaiShunJianCell::kHeight;
}

platform::TableViewCell::Ptr JingCaiShunJianDetailVC::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCell(JingCaiShunJianCell::kReuseIdentifier, indexPath);
    const auto row = static_cast<size_t>(indexPath.row);
    // The cast turns a negative row into a huge number, so the one comparison with size() rejects
    // both ends: -1 fails it just as row 5 of 5 does. A reused cell may have shown another moment,
    // hence the data and the row number are set each time.
    if (auto moment = std::dynamic_pointer_cast<JingCaiShunJianCell>(cell); moment && row < jcsjArray_.size()) {
        moment->delegate = sharedAs<JingCaiShunJianDetailVC>();
        moment->configCell(jcsjArray_[row], indexPath.row);
    }
    return cell;
}

void JingCaiShunJianDetailVC::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath)
{
    // Comes before the checks, so the highlight fades even when nothing is opened.
    table.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<size_t>(indexPath.row);
    if (selectIndex_ != 0 || row >= jcsjArray_.size())
        return;
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<JCSJDetailVC>(jcsjArray_[row]), true);
}

// Praises are tracked by moment id, not by row, because a reload can put another moment in the
// same row while the request runs.
void JingCaiShunJianDetailVC::dianBtnDown(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= jcsjArray_.size())
        return;
    const std::string momentId = jcsjArray_[static_cast<size_t>(row)].m_strmomentId;
    // operator[] adds a null pointer on the first praise of a moment, and the check below fills
    // it. The slot then stays in the map for later presses, which the policy turns away while one
    // is running.
    auto& slot = praises_[momentId];
    if (!slot)
        slot = std::make_unique<RequestSlot>(RequestSlot::Policy::RefuseWhileBusy);
    slot->start(
        [&](auto done) { return HuoDongClient_sq::sharedClient().postworkpraiseWithMomentId(momentId, done); },
        [this](ServiceResult<HuoDongUsual_sq> result) { praiseAnswered(result); });
}

// Status 1 means the praise was accepted. The list is then fetched again instead of the row being
// changed here, so the cell shows what the server holds.
void JingCaiShunJianDetailVC::praiseAnswered(const ServiceResult<HuoDongUsual_sq>& result)
{
    if (!result)
        return logError(result.error());
    if (result.value().responseStatus != 1)
        return showAlert(result.value().m_strDesc.text());
    showToast(result.value().m_strDesc.text());
    loadNetWork();
}

// Opens the same detail screen as a tap on the row, but with the comment option set before the
// push.
void JingCaiShunJianDetailVC::pingLunBtnDown(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= jcsjArray_.size())
        return;
    auto detail = std::make_shared<JCSJDetailVC>(jcsjArray_[static_cast<size_t>(row)]);
    detail->setIsDefaultShowComment(true);
    if (auto* navigation = navigationController())
        navigation->pushViewController(detail, true);
}

void JingCaiShunJianDetailVC::capBtnDown(const platform::ImagePtr& image)
{
    // The cell can report a tap without a picture; the preview is then not opened.
    if (!image)
        return;
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<PhotoPreView>(image), true);
}

// --- the upload panel

void JingCaiShunJianDetailVC::initUploadView()
{
    // Measured on the navigation controller's view when there is one, so that the dimmed panel
    // covers the navigation bar as well. showUploadView picks its host by the same rule.
    const Rect screen = navigationController() ? navigationController()->view()->bounds() : view()->bounds();
    uploadView_ = std::make_shared<platform::View>(screen);
    uploadView_->setBackgroundColor(platform::Color::black().withAlpha(0.5));
    // With a screen 375 wide the box is 335 wide, the fields 305 and each button 147.5. 发送 runs
    // from 15 to 162.5 and 取消 from 172.5 to 320, which leaves a gap of 10 and a margin of 15.
    const double width = screen.width() - 40;
    uploadBox_ = std::make_shared<platform::View>(Rect(20, 100, width, 290));
    uploadBox_->setTag(kUploadBoxTag);
    uploadBox_->setBackgroundColor(platform::Color::white());
    uploadBox_->layer().cornerRadius = 5;
    uploadView_->addSubview(uploadBox_);
    // A touch on the box between its controls closes the keyboard.
    auto background = std::make_shared<platform::Button>(uploadBox_->bounds());
    background->setAccessibilityIdentifier("highlight-panel");
    background->addTarget(this, &JingCaiShunJianDetailVC::closeKeyBoard, platform::ControlEvent::TouchUpInside);
    // Added before the other controls so that it lies beneath them; added later it would take
    // their touches.
    uploadBox_->addSubview(background);

    auto title = std::make_shared<platform::Label>(Rect(0, 10, width, 24));
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setFont(platform::Font::boldSystemFont(16));
    title->setText("上传精彩瞬间");
    uploadBox_->addSubview(title);
    huoBtn_ = highlightChoice(Rect(15, 46, width - 30, 32), "请选择活动");
    huoBtn_->addTarget(this, &JingCaiShunJianDetailVC::huoDongTypeBtnDown, platform::ControlEvent::TouchUpInside);
    zuopingDescription_ = std::make_shared<PlaceholderTextView>(Rect(15, 88, width - 30, 90));
    zuopingDescription_->setPlaceholder("说说这一刻吧");
    zuopingDescription_->setFont(platform::Font::systemFont(14));
    zuopingDescription_->layer().borderWidth = 0.5;
    zuopingDescription_->layer().borderColor = platform::Color::lightGray();
    zuopingDescription_->layer().cornerRadius = 3;
    zuopingDescription_->setAccessibilityIdentifier("highlight-description");
    fileNameBtn_ = highlightChoice(Rect(15, 188, width - 30, 32), "选择图片或视频");
    fileNameBtn_->addTarget(
        this, &JingCaiShunJianDetailVC::showImageChoicePhotoLibrary, platform::ControlEvent::TouchUpInside);
    sendButton_ = highlightPanelButton(Rect(15, 236, (width - 40) / 2, 36), "发送", 0x3FA9F5);
    sendButton_->addTarget(this, &JingCaiShunJianDetailVC::doUpload, platform::ControlEvent::TouchUpInside);
    auto close = highlightPanelButton(Rect(width / 2 + 5, 236, (width - 40) / 2, 36), "取消", 0x9AA0A8);
    close->addTarget(this, &JingCaiShunJianDetailVC::hiddenUploadView, platform::ControlEvent::TouchUpInside);
    for (const platform::View::Ptr& control : {platform::View::Ptr(huoBtn_), platform::View::Ptr(zuopingDescription_),
             platform::View::Ptr(fileNameBtn_), platform::View::Ptr(sendButton_), platform::View::Ptr(close)})
        uploadBox_->addSubview(control);
}

// The frame is set on each opening, so the panel fits the host's present bounds and not those at
// load time.
void JingCaiShunJianDetailVC::showUploadView()
{
    auto* navigation = navigationController();
    platform::View& host = navigation ? *navigation->view() : *view();
    uploadView_->setFrame(host.bounds());
    host.addSubview(uploadView_);
}

// The keyboard goes first, while the panel still has a superview, because keyboardHide ignores a
// panel that has been taken down. Clearing the flag drops a late answer from the sheet, and the
// shared picker is hidden so that it does not outlast the panel.
void JingCaiShunJianDetailVC::hiddenUploadView()
{
    zuopingDescription_->resignFirstResponder();
    awaitingActivity_ = false;
    TSPickerView::getInstance()->hidden();
    uploadView_->removeFromSuperview();
}

void JingCaiShunJianDetailVC::huoDongTypeBtnDown()
{
    // Set before the sheet opens, since huodongChanged discards an answer nobody waits for.
    awaitingActivity_ = true;
    WorkChoice::showSharedSheet(WorkChoice::kActivityTitle, WorkChoice::names(huodongArray_),
        huoBtn_->textLabel()->text(), weak_from_this(), WorkChoice::kActivityNotification, *uploadView_);
}

void JingCaiShunJianDetailVC::huodongChanged(const platform::Notification& notification)
{
    // Other screens' sheets post the same name: only this panel's own answer counts.
    if (!awaitingActivity_)
        return;
    // Cleared before the row is read, so an answer without a row also ends the wait and leaves the
    // present choice alone.
    awaitingActivity_ = false;
    if (const auto row = WorkChoice::row(notification, huodongArray_.size())) {
        // The label and the id change together, from the same row; the id is what upLoadWithData
        // sends.
        huoBtn_->setTitleText(huodongArray_[*row].m_strActName.text());
        eventTypeId_ = huodongArray_[*row].m_strActId;
    }
}

void JingCaiShunJianDetailVC::showImageChoicePhotoLibrary()
{
    auto picker = std::make_shared<platform::ImagePickerController>();
    picker->setSourceType(platform::ImagePickerSourceType::PhotoLibrary);
    picker->setMediaTypes({platform::PickedMedia::kImage, platform::PickedMedia::kMovie});
    picker->setDelegate(sharedAs<JingCaiShunJianDetailVC>());
    presentViewController(picker, true);
}

void JingCaiShunJianDetailVC::didFinishPickingMedia(
    platform::ImagePickerController& picker, const platform::PickedMedia& media)
{
    // take() returns the text of a problem, or an empty string when the file was accepted.
    if (const std::string problem = file_.take(media); !problem.empty())
        platform::Toast::show(problem, *uploadBox_, kToastDuration, platform::ToastPosition::Bottom);
    // Follows what file_ holds now, not the outcome of this pick, so the label agrees with the
    // check in doUpload.
    fileNameBtn_->setTitleText(file_.empty() ? "" : kPickedFileText);
    picker.dismissViewController(true);
}

void JingCaiShunJianDetailVC::imagePickerControllerDidCancel(platform::ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

// Collects at most one problem and stops at it. With no file, problem is kNeedFile and upload
// stays an empty placeholder; with a file, file_.upload fills problem if it fails. Nothing is sent
// unless problem is still empty.
void JingCaiShunJianDetailVC::doUpload()
{
    // Checked before the file is read, so a second press during a send costs nothing.
    if (send_.isBusy())
        return;
    std::string problem = file_.empty() ? kNeedFile : "";
    auto upload = problem.empty() ? file_.upload(problem) : HuoDongClient_sq::UploadFile();
    if (!problem.empty()) {
        platform::Toast::show(problem, *uploadBox_, kToastDuration, platform::ToastPosition::Bottom);
        return;
    }
    upLoadWithData(std::move(upload), file_.type());
}

void JingCaiShunJianDetailVC::upLoadWithData(HuoDongClient_sq::UploadFile upload, PickedWorkFile::Type type)
{
    UserWorkInfo info;
    // Until an activity is known the event's own id stands in, so the work lands with its event.
    info.m_strEventId = eventTypeId_.value_or(actInfo_.m_strEventId.value_or(""));
    info.m_strWorkName = zuopingDescription_->text();
    info.m_strMimeType = PickedWorkFile::mimeType(type);
    info.m_strWorkFile = PickedWorkFile::fileName(type);
    // Disabled before start(), because the answer handler enables it again and must come second.
    sendButton_->setEnabled(false);
    // info and upload are locals held by reference, so the first lambda has to run inside start().
    // It moves the file away and can therefore serve one call only.
    send_.start(
        [&](auto done) {
            return HuoDongClient_sq::sharedClient().postshowtime(info, std::move(upload), done);
        },
        [this](ServiceResult<HuoDongUsual_sq> result) { uploaded(result); });
    // Covers a request that is already over, or never got going, when start() returns; otherwise
    // the button would depend on an answer still to come.
    if (!send_.isBusy())
        sendButton_->setEnabled(true);
}

void JingCaiShunJianDetailVC::closeKeyBoard()
{
    uploadView_->endEditing(true);
}

void JingCaiShunJianDetailVC::uploaded(const ServiceResult<HuoDongUsual_sq>& result)
{
    // Comes first because all three outcomes below need the button back.
    sendButton_->setEnabled(true);
    if (!result) {
        logError(result.error());
        // The panel stays filled: the same button sends it again.
        return showAlert(kUploadFailed);
    }
    // A refusal by the server also leaves the panel open with its contents.
    if (result.value().responseStatus != 1)
        return showAlert(result.value().m_strDesc.text());
    hiddenUploadView();
    showToast(kUploaded);
}

void JingCaiShunJianDetailVC::keyboardShow(const platform::Notification& notification)
{
    // Notifications arrive for any keyboard, so nothing moves unless the panel is on screen.
    if (!uploadView_->superview())
        return;
    // The whole panel, its 发送 and 取消 under the text included, stays above the keys.
    lift_.setFieldBottom(static_cast<int32_t>(std::ceil(uploadBox_->frame().maxY())));
    lift_.keyboardShow(*uploadView_, notification);
}

void JingCaiShunJianDetailVC::keyboardHide(const platform::Notification& notification)
{
    // The same test as in keyboardShow, so the lift is undone only on a panel that is still up.
    if (uploadView_->superview())
        lift_.keyboardHide(*uploadView_, notification);
}

} // namespace hs
