/*
 * Shows a list of events narrowed by two date filters. Each filter button opens the one shared
 * date sheet, whose answer comes back as a notification to monthChanged; a changed filter then
 * starts a header refresh. locateViewId_ remembers which filter the sheet was opened for, and
 * awaitingDate_ says whether an answer is due. Replies go into actListArray_, which the table
 * callbacks read by row, so the table has to exist before the first load is started.
 */
#include "activity/JingCaiShunJian.h"

#include "activity/JingCaiCell.h"
#include "activity/JingCaiShunJianDetailVC.h"
#include "clients/activity/HuoDongClient_sq.h"
#include "core/ColorHelper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "widgets/TSLocateView.h"
#include "widgets/TSPickerView.h"

namespace hs {

using platform::Rect;

namespace {

constexpr double kJingCaiFilterHeight = 40;

} // namespace

JingCaiShunJian::JingCaiShunJian()
{
    setTitle(kTitle);
}

JingCaiShunJian::~JingCaiShunJian() = default;

// Builds one half of the filter bar and adds it to the view. The caller supplies the value label
// and keeps it, because monthChanged rewrites its text later. It starts as "全部", which matches the
// empty filter values set in viewDidLoad.
std::shared_ptr<platform::Button> JingCaiShunJian::filterButton(
    const Rect& frame, const std::string& caption, const std::shared_ptr<platform::Label>& label)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setBackgroundColor(platform::Color::white());
    auto captionLabel = std::make_shared<platform::Label>(Rect(8, 0, 40, frame.height()));
    captionLabel->setFont(platform::Font::systemFont(13));
    captionLabel->setTextColor(platform::Color::gray());
    captionLabel->setText(caption);
    // The caption, the value and the arrow take no touches themselves, so a tap on them goes to
    // the button.
    captionLabel->setUserInteractionEnabled(false);
    button->addSubview(captionLabel);
    // The value ends at width - 24, two points before the arrow at width - 22. A button 159.5 wide
    // gives a label 89.5 wide.
    label->setFrame(Rect(46, 0, frame.width() - 70, frame.height()));
    label->setFont(platform::Font::systemFont(14));
    label->setTextColor(ColorHelper::colorWithHex(0x333333));
    label->setText(kAll);
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    auto arrow = std::make_shared<platform::ImageView>(Rect(frame.width() - 22, 14, 12, 12));
    arrow->setImage(platform::Image::named("blackdown.png"));
    arrow->setUserInteractionEnabled(false);
    button->addSubview(arrow);
    view()->addSubview(button);
    return button;
}

void JingCaiShunJian::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    timeValue_.clear();
    startTimeValue_.clear();
    cityId_ = "0";
    actListArray_.clear();
    observe(TSLocateView::kMonthChangedNotification, &JingCaiShunJian::monthChanged);

    view()->setBackgroundColor(ColorHelper::colorWithHex(0xE5E5E5));
    const double half = viewWidth / 2.0;
    // spaceLabel_ and startTimeValue_ belong to the start filter, timeLabel_ and timeValue_ to the
    // end filter.
    spaceLabel_ = std::make_shared<platform::Label>();
    timeLabel_ = std::make_shared<platform::Label>();
    // Each button gives up half a point in the middle, so the grey background shows as a thin
    // divider: at a width of 320 they cover 0 to 159.5 and 160.5 to 320.
    startButton_ = filterButton(Rect(0, 0, half - 0.5, kJingCaiFilterHeight), "开始：", spaceLabel_);
    endButton_ = filterButton(Rect(half + 0.5, 0, half - 0.5, kJingCaiFilterHeight), "结束：", timeLabel_);
    startButton_->addTarget(this, &JingCaiShunJian::selectPlace, platform::ControlEvent::TouchUpInside);
    endButton_->addTarget(this, &JingCaiShunJian::selectDate, platform::ControlEvent::TouchUpInside);

    tableView_ = std::make_shared<platform::TableView>(
        Rect(0, kJingCaiFilterHeight + 1, viewWidth, viewHeight - kJingCaiFilterHeight - 1));
    tableView_->registerCell(JingCaiCell::kReuseIdentifier, [] { return std::make_shared<JingCaiCell>(); });
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    tableView_->setDataSource(sharedAs<JingCaiShunJian>());
    tableView_->setDelegate(sharedAs<JingCaiShunJian>());
    view()->addSubview(tableView_);
    setupHeaderRefreshWithTableView(*tableView_);
    loadJSCJList();
}

void JingCaiShunJian::viewWillDisappear(bool animated)
{
    HuoDongBaseVC::viewWillDisappear(animated);
    // Gives up the claim on the sheet's answer, so a date picked for another screen while this one
    // is away changes nothing here.
    awaitingDate_ = false;
    TSLocateView::getInstance()->hidden();
    TSPickerView::getInstance()->hidden();
}

// Opens the shared sheet for one filter. showId is stored for monthChanged, and value is what that
// filter holds now, empty for no limit.
void JingCaiShunJian::openSheet(const char* showId, const std::string& value)
{
    locateViewId_ = showId;
    const auto& sheet = TSLocateView::getInstance();
    sheet->setIsShowAllBtn(true);
    sheet->configDataWithTitle(kDatePickerTitle, value, weak_from_this(), showId);
    // Raised before the sheet appears, so that an answer picked from it finds the flag set.
    awaitingDate_ = true;
    sheet->showInView(*view(), 0);
}

void JingCaiShunJian::selectPlace()
{
    openSheet(kStartId, startTimeValue_);
}

void JingCaiShunJian::selectDate()
{
    openSheet(kEndId, timeValue_);
}

void JingCaiShunJian::monthChanged(const platform::Notification& notification)
{
    const std::string date = notification.objectText();
    // An empty answer leaves the flag set, so the sheet may still send a real one for the same
    // opening.
    if (!awaitingDate_ || date.empty())
        return;
    // Lowered before the text is checked: an answer that is too short or unchanged also uses up
    // this opening.
    awaitingDate_ = false;
    const bool start = locateViewId_ == kStartId;
    std::string& value = start ? startTimeValue_ : timeValue_;
    platform::Label& label = start ? *spaceLabel_ : *timeLabel_;
    // Must be tested before the length: in UTF-8 these two characters take six bytes and would
    // pass below as a year and a month.
    if (date == kAll) {
        value.clear();
        label.setText(kAll);
    } else {
        if (date.size() < 6)
            return; // neither a day nor a month
        // "20300105" splits into 2030, 01 and 05 and is shown as "2030年01月05日". With exactly six
        // characters substr(6) is still valid and gives an empty day, so "203001" is shown as
        // "2030年01月".
        const std::string year = date.substr(0, 4), month = date.substr(4, 2), day = date.substr(6);
        if (year + month + day == value)
            return;
        value = year + month + day;
        label.setText(year + "年" + month + "月" + (day.empty() ? "" : day + "日"));
    }
    headerStartRereshing(*tableView_);
}

void JingCaiShunJian::headerRereshing()
{
    loadJSCJList();
}

// Asks for page 1 with the current filters and replaces the list with the reply. events_ is
// created with ReplaceRunning, so a load for newer filters takes over from one still under way.
void JingCaiShunJian::loadJSCJList()
{
    // A load started while another is running shares the overlay already on screen instead of
    // stacking a second one.
    if (!loadingView_) {
        loadingView_ = platform::ProgressHud::showHUDAddedTo(*view(), true);
        loadingView_->setRemoveFromSuperViewOnHide(true);
        loadingView_->setMode(platform::HudMode::Indeterminate);
        loadingView_->setLabelText(kLoadingText);
    }
    events_.start(
        [&](auto done) {
            return HuoDongClient_sq::sharedClient().getListEventsiViaType(
                kHighlightsType, cityId_, startTimeValue_, timeValue_, 1, kPageSize, done);
        },
        [this](ServiceResult<ActList_sq> result) {
            if (result) {
                auto& reply = result.value();
                if (reply.responseStatus == 1) {
                    actListArray_ = std::move(reply.actList);
                    // Holds the list to one page even when the service sends more: a reply of 40
                    // events is cut to 25.
                    if (actListArray_.size() > static_cast<size_t>(kPageSize))
                        actListArray_.resize(static_cast<size_t>(kPageSize));
                    if (actListArray_.empty())
                        showAlert(kNoDataAlert);
                } else {
                    // A status other than 1 shows the service's own text and empties the list, so
                    // rows found with the earlier filters do not stay under the new ones.
                    showAlert(reply.m_strDesc.text());
                    actListArray_.clear();
                }
            } else {
                const auto& error = result.error();
                platform::Log::line(error.isTransport() ? error.netError.localizedDescription() : error.desc);
            }
            // A failed transfer keeps the list; the overlay and the header go either way.
            removeView();
            tableView_->reloadData();
            headerStopRereshing(*tableView_);
        });
}

void JingCaiShunJian::removeView()
{
    if (loadingView_) {
        loadingView_->hide(false);
        // Without this reset the next loadJSCJList would take the hidden overlay for a live one
        // and show none.
        loadingView_.reset();
    }
}

int JingCaiShunJian::numberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(actListArray_.size());
}

double JingCaiShunJian::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return kRowHeight;
}

platform::TableViewCell::Ptr JingCaiShunJian::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCell(JingCaiCell::kReuseIdentifier, indexPath);
    const auto row = static_cast<size_t>(indexPath.row);
    // A cell of another type, or a row past the end of the list, is returned without being filled.
    if (auto event = std::dynamic_pointer_cast<JingCaiCell>(cell); event && row < actListArray_.size())
        event->configCell(actListArray_[row]);
    return cell;
}

void JingCaiShunJian::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    // The cast turns a negative row into a huge number, so the single comparison below rejects
    // both ends.
    const auto row = static_cast<size_t>(indexPath.row);
    if (row >= actListArray_.size())
        return;
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<JingCaiShunJianDetailVC>(actListArray_[row]), true);
}

} // namespace hs
