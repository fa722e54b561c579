/*
 * Lists ticket events filtered by date and city, and lets the user grab a ticket from a row. Both
 * filters live in timeValue_ and cityId_: a picker's notification changes one of them and
 * reloadForFilter asks for the list again. Each load also refreshes the city choices and the
 * user's own tickets, in separate request slots whose replies may come in any order.
 * grabbedEvents_ joins those tickets with grabs made here, and cellForRowAtIndexPath uses it to
 * override the state the service gave.
 */
#include "activity/QiangPiaoVC.h"

#include "activity/HuiChangDetailVC.h"
#include "clients/activity/HuoDongClient_sq.h"
#include "activity/TicketGrabAnswer.h"
#include "core/ColorHelper.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PullRefreshView.h"
#include "widgets/TSLocateView.h"
#include "widgets/TSPickerView.h"

#include <charconv>

namespace hs {

using platform::Rect;

namespace {

constexpr double kQiangPiaoFilterHeight = 40;

// A transport failure carries its text in netError, any other failure in desc.
std::string qiangPiaoErrorText(const CallError& error)
{
    return error.isTransport() ? error.netError.localizedDescription() : error.desc;
}

} // namespace

QiangPiaoVC::QiangPiaoVC()
{
    setTitle(kTitle);
}

QiangPiaoVC::~QiangPiaoVC() = default;

// Builds a filter button around a label the caller keeps, so the chosen value can be written to it
// later. The text starts as "全部", matching the unfiltered values set in viewDidLoad.
std::shared_ptr<platform::Button> QiangPiaoVC::filterButton(
    const Rect& frame, std::shared_ptr<platform::Label> label)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setBackgroundColor(platform::Color::white());
    label->setFrame(Rect(0, 0, frame.width() - 20, frame.height()));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::systemFont(14));
    label->setTextColor(ColorHelper::colorWithHex(0x333333));
    label->setText(kAll);
    // The label and the arrow cover parts of the button; with interaction off, taps on them reach
    // the button.
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    auto arrow = std::make_shared<platform::ImageView>(Rect(frame.width() - 24, 14, 12, 12));
    arrow->setImage(platform::Image::named("blackdown.png"));
    arrow->setUserInteractionEnabled(false);
    button->addSubview(arrow);
    return button;
}

void QiangPiaoVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    // "0" is also the id that loadNetWork gives the "全部" entry, so the first request asks for all
    // cities.
    cityId_ = "0";
    timeValue_.clear();
    actListArray_.clear();
    observe(TSLocateView::kMonthChangedNotification, &QiangPiaoVC::monthChanged);
    observe(TSPickerView::kPlaceChangedNotification, &QiangPiaoVC::placeChanged);

    // On a width of 320 the buttons cover 0 to 159.5 and 160.5 to 320; the gap of 1 lets the grey
    // background show as a divider. The table starts 1 below them for the same effect.
    const double half = viewWidth / 2.0;
    timeLabel_ = std::make_shared<platform::Label>();
    spaceLabel_ = std::make_shared<platform::Label>();
    dateButton_ = filterButton(Rect(0, 0, half - 0.5, kQiangPiaoFilterHeight), timeLabel_);
    placeButton_ = filterButton(Rect(half + 0.5, 0, half - 0.5, kQiangPiaoFilterHeight), spaceLabel_);
    dateButton_->addTarget(this, &QiangPiaoVC::selectDate, platform::ControlEvent::TouchUpInside);
    placeButton_->addTarget(this, &QiangPiaoVC::selectPlace, platform::ControlEvent::TouchUpInside);
    view()->setBackgroundColor(ColorHelper::colorWithHex(0xE5E5E5));
    view()->addSubview(dateButton_);
    view()->addSubview(placeButton_);

    tableView_ = std::make_shared<platform::TableView>(
        Rect(0, kQiangPiaoFilterHeight + 1, viewWidth, viewHeight - kQiangPiaoFilterHeight - 1));
    tableView_->registerCell(
        QiangPiaoCell::kReuseIdentifier, [] { return std::make_shared<QiangPiaoCell>(); });
    tableView_->setTableFooterView(std::make_shared<platform::View>());
    tableView_->setDataSource(sharedAs<QiangPiaoVC>());
    tableView_->setDelegate(sharedAs<QiangPiaoVC>());
    view()->addSubview(tableView_);
    // The header is attached before the first load because the reply stops it on this table.
    setupHeaderRefreshWithTableView(*tableView_);
    loadNetWork();
}

// The picker sheets are single shared instances, so they are hidden when this screen goes away.
// Clearing the flags makes it ignore choices announced afterwards.
void QiangPiaoVC::viewWillDisappear(bool animated)
{
    HuoDongBaseVC::viewWillDisappear(animated);
    awaitingDate_ = false;
    awaitingPlace_ = false;
    TSLocateView::getInstance()->hidden();
    TSPickerView::getInstance()->hidden();
}

void QiangPiaoVC::headerRereshing()
{
    loadNetWork();
}

// Starts three independent requests. Only the event request reports a problem to the user and
// stops the header; a failed city request is logged, and a failed ticket request is passed over.
void QiangPiaoVC::loadNetWork()
{
    cities_.start([&](auto done) { return HuoDongClient_sq::sharedClient().getactcities(done); },
        [this](ServiceResult<ActCitiesList_sq> result) {
            if (!result) {
                platform::Log::line("error=" + qiangPiaoErrorText(result.error()));
                return;
            }
            // The service's list is preceded by an entry for all cities, so index 0 in the picker
            // removes the city filter and index 1 is the first real city.
            ActCitiesInfo_sq all;
            all.m_strCityId = "0";
            all.m_strCityName = HuoDongValue(kAll);
            std::vector<ActCitiesInfo_sq> places{all};
            places.insert(places.end(), result.value().cityList.begin(), result.value().cityList.end());
            // Assigned only on success, so a failed refresh keeps the earlier choices.
            placeArray_ = std::move(places);
        });
    mine_.start([&](auto done) { return HuoDongClient_sq::sharedClient().getuserticket(done); },
        [this](ServiceResult<ActList_sq> result) {
            if (!result || result.value().responseStatus != 1)
                return;
            // Ids are only added, so an event grabbed on this screen stays marked even if this
            // reply does not list it yet.
            for (const auto& ticket : result.value().actList)
                grabbedEvents_.insert(ticket.m_strEventId.value_or(""));
            // The tickets may arrive after the events, whose rows were then drawn without the
            // grabbed mark.
            tableView_->reloadData();
        });
    events_.start(
        [&](auto done) {
            return HuoDongClient_sq::sharedClient().getListEventsiViaTypeWithRobticket(
                kTicketEventType, cityId_, timeValue_, 1, kPageSize, done);
        },
        [this](ServiceResult<ActList_sq> result) {
            if (result) {
                actListArray_ = std::move(result.value().actList);
                // Caps the list at one page even if the reply holds more events than were asked
                // for.
                if (actListArray_.size() > static_cast<size_t>(kPageSize))
                    actListArray_.resize(static_cast<size_t>(kPageSize));
                // Any status other than 1 shows the service's text and empties the list, unlike a
                // failed transfer. Only actList was moved out above, so the status and text are
                // still there to read.
                if (result.value().responseStatus != 1) {
                    showAlert(result.value().m_strDesc.text());
                    actListArray_.clear();
                }
                tableView_->reloadData();
            }
            // A failed transfer keeps the list; the header stops either way.
            headerStopRereshing(*tableView_);
        });
}

void QiangPiaoVC::selectDate()
{
    const auto& sheet = TSLocateView::getInstance();
    sheet->setIsShowAllBtn(true);
    sheet->configDataWithTitle(kDatePickerTitle, timeValue_, weak_from_this(), kDateShowId);
    // Other screens can open the same sheet, and its notification does not say who asked. This
    // flag marks the next month notification as the answer to this screen.
    awaitingDate_ = true;
    sheet->showInView(*view(), 0);
}

void QiangPiaoVC::selectPlace()
{
    // Until a city reply has arrived there is nothing to offer, and the tap does nothing.
    if (!placeArray_ || placeArray_->empty())
        return;
    std::vector<std::string> names;
    // The names keep the order of placeArray_, because placeChanged receives an index and looks it
    // up there.
    for (const auto& place : *placeArray_)
        names.push_back(place.m_strCityName.text());
    const auto& sheet = TSPickerView::getInstance();
    sheet->configDataWithTitle(kPlacePickerTitle, names, spaceLabel_->text(), weak_from_this(),
        TSPickerView::kPlaceChangedNotification);
    sheet->setNotificationName(TSPickerView::kPlaceChangedNotification);
    awaitingPlace_ = true;
    sheet->showInView(*view(), 0);
}

// Takes "全部", a month or a day. "20240315" splits into 2024, 03 and 15 and is labelled
// "2024年03月15日"; "202403" leaves the day empty and is labelled "2024年03月".
void QiangPiaoVC::monthChanged(const platform::Notification& notification)
{
    if (!awaitingDate_)
        return;
    awaitingDate_ = false;
    const std::string date = notification.objectText();
    // An empty answer keeps the current filter and loads nothing.
    if (date.empty())
        return;
    if (date == kAll) {
        timeValue_.clear();
        timeLabel_->setText(kAll);
    } else {
        // The check also protects substr(6) below, which throws when the text is shorter than 6
        // but returns an empty day at exactly 6.
        if (date.size() < 6)
            return; // neither a month nor a day
        const std::string year = date.substr(0, 4), month = date.substr(4, 2), day = date.substr(6);
        timeValue_ = year + month + day;
        // A sheet opened on "全部" offers no day column: a month alone filters by the month.
        timeLabel_->setText(year + "年" + month + "月" + (day.empty() ? "" : day + "日"));
    }
    reloadForFilter();
}

void QiangPiaoVC::placeChanged(const platform::Notification& notification)
{
    if (!awaitingPlace_)
        return;
    awaitingPlace_ = false;
    const std::string text = notification.objectText();
    // from_chars leaves the index untouched when the text is not a number or overflows, so -1
    // remains and the range check rejects it.
    long long index = -1;
    std::from_chars(text.data(), text.data() + text.size(), index);
    // The list may have been rebuilt meanwhile: a row beyond it is ignored.
    if (!placeArray_ || index < 0 || index >= static_cast<long long>(placeArray_->size()))
        return;
    const auto& place = (*placeArray_)[static_cast<size_t>(index)];
    // Label and id are taken from the same entry, so the text shown matches the filter sent.
    spaceLabel_->setText(place.m_strCityName.text());
    cityId_ = place.m_strCityId;
    reloadForFilter();
}

void QiangPiaoVC::reloadForFilter()
{
    // The header is refreshing already while a load runs: it would not start
    // again, so the changed filter asks at once (the older reply is dropped).
    auto header = platform::PullRefreshView::of(*tableView_, platform::PullRefreshView::Kind::Header);
    if (header && header->isRefreshing())
        loadNetWork();
    else
        headerStartRereshing(*tableView_);
}

// The tag is the row number set in cellForRowAtIndexPath. The list may have become shorter since
// the row was drawn, hence the range check.
void QiangPiaoVC::qpDownWithTag(long long tag)
{
    if (tag < 0 || tag >= static_cast<long long>(actListArray_.size()))
        return;
    // The id is copied now, since the list may be replaced or reordered before the answer comes
    // and the row number would then point to another event.
    const std::string eventId = actListArray_[static_cast<size_t>(tag)].m_strEventId.value_or("");
    grab_.start(
        [&](auto done) { return HuoDongClient_sq::sharedClient().getRobticketWidthEventId(eventId, done); },
        [this, eventId](ServiceResult<HuoDongUsual_sq> result) { grabAnswered(eventId, result); });
}

// Every outcome is shown to the user first. The service reports a ticket won earlier with a status
// other than 1, so that case is recognised by its description text.
void QiangPiaoVC::grabAnswered(const std::string& eventId, const ServiceResult<HuoDongUsual_sq>& result)
{
    showTicketGrabAnswer(*this, result);
    // A ticket won now, or one won before, turns the row to the grabbed state.
    if (result && (result.value().responseStatus == 1 || result.value().m_strDesc.text() == kAlreadyGrabbed)) {
        grabbedEvents_.insert(eventId);
        tableView_->reloadData();
    }
}

int QiangPiaoVC::numberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(actListArray_.size());
}

double QiangPiaoVC::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return kRowHeight;
}

platform::TableViewCell::Ptr QiangPiaoVC::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCell(QiangPiaoCell::kReuseIdentifier, indexPath);
    const auto row = static_cast<size_t>(indexPath.row);
    if (auto event = std::dynamic_pointer_cast<QiangPiaoCell>(cell); event && row < actListArray_.size()) {
        event->delegate = sharedAs<QiangPiaoVC>();
        // qpDownWithTag gets this tag back and uses it as the index, so it must be set each time a
        // cell is given a row.
        event->setTag(indexPath.row);
        event->configCell(actListArray_[row]);
        // Comes after configCell on purpose: the event may still say "抢票中", which would enable the
        // button for a user who already holds a ticket.
        if (grabbedEvents_.count(actListArray_[row].m_strEventId.value_or("")))
            event->showGrabbed();
    }
    return cell;
}

void QiangPiaoVC::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    const auto row = static_cast<size_t>(indexPath.row);
    // Ignores a tap on a row that the current list no longer has.
    if (row >= actListArray_.size())
        return;
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<HuiChangDetailVC>(actListArray_[row]), true);
}

} // namespace hs
