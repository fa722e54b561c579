/*
 * Shows works narrowed by activity, work type and place. Each filter has a list, a label and an
 * id: its button opens a sheet, the answer comes back as a notification with a row, and the
 * handler sets label and id from that row and reloads. viewDidLoad requests activities and places,
 * and the activities' reply in turn requests the work types. The works are first loaded from
 * viewDidAppear through the pull-down header, which also refreshes them on each return to the
 * screen.
 */
#include "activity/TouPiaoVC.h"

#include "widgets/BorderBtn.h"

#include "activity/SearchVC.h"
#include "activity/TouPiaoZuoPingDetailVC.h"
#include "activity/WorkChoice.h"
#include "clients/activity/HuoDongClient_sq.h"
#include "core/ColorHelper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "widgets/TSPickerView.h"

namespace hs {

using platform::Rect;

namespace {

// Used for the filter buttons and for the table's offset, so the two stay aligned.
constexpr double kTouPiaoFilterHeight = 40;

// A transport error is described by its network error, any other by the text in desc.
void touPiaoLogError(const CallError& error, const std::string& prefix)
{
    platform::Log::line(prefix + (error.isTransport() ? error.netError.localizedDescription() : error.desc));
}

} // namespace

TouPiaoVC::TouPiaoVC()
{
    setTitle(kTitle);
}

TouPiaoVC::~TouPiaoVC() = default;

// Lays out one filter: label, arrow and white background. It takes a ready button when the caller
// needs a special kind and makes a plain one for null. The label belongs to the caller, who
// changes its text later.
std::shared_ptr<platform::Button> TouPiaoVC::filterButton(double x, double width,
    const std::shared_ptr<platform::Label>& label, std::shared_ptr<platform::Button> button)
{
    if (!button)
        button = std::make_shared<platform::Button>();
    button->setFrame(Rect(x, 0, width, kTouPiaoFilterHeight));
    button->setBackgroundColor(platform::Color::white());
    // Label and arrow meet without overlap: in a button 100 wide the label spans 4 to 80 and the
    // arrow 80 to 92.
    label->setFrame(Rect(4, 0, width - 24, kTouPiaoFilterHeight));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::systemFont(14));
    label->setTextColor(ColorHelper::colorWithHex(0x333333));
    // Label and arrow both let touches through, so that the whole area works as the button.
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    auto arrow = std::make_shared<platform::ImageView>(Rect(width - 20, 14, 12, 12));
    arrow->setImage(platform::Image::named("blackdown.png"));
    arrow->setUserInteractionEnabled(false);
    button->addSubview(arrow);
    view()->addSubview(button);
    return button;
}

void TouPiaoVC::setRightNavItem()
{
    auto search = std::make_shared<platform::Button>(Rect(0, 0, 45, 25));
    search->setBackgroundImage(platform::Image::named("rightIconBg.png"));
    search->setTitle(kSearchTitle);
    search->titleLabel()->setFont(platform::Font::systemFont(14));
    search->addTarget(this, &TouPiaoVC::doSearch, platform::ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(search));
}

void TouPiaoVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    setRightNavItem();

    // Starts with just the "all" entry; the cities are appended when they arrive. A list of one
    // therefore means that there are no cities to pick yet.
    placeArray_ = {WorkChoice::allPlaces()};
    zuipingTypeArray_.clear();
    observe(WorkChoice::kActivityNotification, &TouPiaoVC::huodongChanged);
    observe(WorkChoice::kWorkTypeNotification, &TouPiaoVC::zuopingTypeChanged);
    observe(WorkChoice::kPlaceNotification, &TouPiaoVC::placeChanged);

    view()->setBackgroundColor(ColorHelper::colorWithHex(0xE5E5E5));
    // The first two buttons are 0.5 narrower than a third, which leaves thin lines of grey
    // background between the filters. In a view 300 wide they span 0 to 99.5 and 100 to 199.5, and
    // the last one takes 200 to 300.
    const double third = viewWidth / 3.0;
    huoDongLabel_ = std::make_shared<platform::Label>();
    huoDongLabel_->setText("活动");
    zuopingTypeLabel_ = std::make_shared<platform::Label>();
    zuopingTypeLabel_->setText("作品类型");
    dishiLabel_ = std::make_shared<platform::Label>();
    dishiLabel_->setText("地市");
    huoDongButton_ = filterButton(0, third - 0.5, huoDongLabel_);
    zuopingTypeButton_ = filterButton(third, third - 0.5, zuopingTypeLabel_);
    // The place is a bordered choice field; its shown name is the screen's own label.
    auto place = std::make_shared<BorderBtn>();
    placeBtn_ = filterButton(2 * third, viewWidth - 2 * third, dishiLabel_, place);
    // The button is made in code, not loaded from a nib, so this is called by hand, once frame and
    // label are in place.
    place->awakeFromNib();
    huoDongButton_->addTarget(this, &TouPiaoVC::huoDongTypeBtnDown, platform::ControlEvent::TouchUpInside);
    zuopingTypeButton_->addTarget(this, &TouPiaoVC::zuoPingTypeBtnDown, platform::ControlEvent::TouchUpInside);
    placeBtn_->addTarget(this, &TouPiaoVC::selectPlace, platform::ControlEvent::TouchUpInside);

    makeTableView(Rect(0, kTouPiaoFilterHeight + 1, viewWidth, viewHeight - kTouPiaoFilterHeight - 1));
    // Set before any request starts, so the first load of works is unfiltered even if the filter
    // lists are late or fail.
    eventTypeId_ = zuopingTypeId_ = cityId_ = WorkChoice::kAllId;
    loadHuoType();
}

// Runs on each appearance, so coming back from the search or a work's detail also refreshes the
// list with the current filters.
void TouPiaoVC::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    headerStartRereshing(*tableView());
}

void TouPiaoVC::viewWillDisappear(bool animated)
{
    HuoDongBaseVC::viewWillDisappear(animated);
    // The sheet is a shared instance rather than this screen's own, so it has to be closed here or
    // it could outlast the screen.
    TSPickerView::getInstance()->hidden();
}

void TouPiaoVC::doSearch()
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<SearchVC>(), true);
}

// Starts two independent requests whose replies may come in either order. The work types hang on
// the first one: if the activities fail, they are not requested and their button stays idle.
void TouPiaoVC::loadHuoType()
{
    acts_.start([&](auto done) { return HuoDongClient_sq::sharedClient().getAllActs(done); },
        [this](ServiceResult<ActsList_sq> result) {
            if (!result)
                return touPiaoLogError(result.error(), "");
            std::vector<ActsInfo_sq> acts{WorkChoice::allActivities()};
            acts.insert(acts.end(), result.value().actsList.begin(), result.value().actsList.end());
            // Stored whole with "all" at row 0. Resetting label and id to that row loses no
            // choice, as huoDongTypeBtnDown opens nothing while the list is unset.
            huodongArray_ = std::move(acts);
            huoDongLabel_->setText(huodongArray_->front().m_strActName.text());
            eventTypeId_ = huodongArray_->front().m_strActId;
            loadZuoPingType();
        });
    cities_.start([&](auto done) { return HuoDongClient_sq::sharedClient().getactcities(done); },
        [this](ServiceResult<ActCitiesList_sq> result) {
            if (!result)
                return touPiaoLogError(result.error(), "error=");
            // Appends behind the "all" entry, so this relies on running once per view load: a
            // second reply would list the cities twice.
            placeArray_.insert(placeArray_.end(), result.value().cityList.begin(), result.value().cityList.end());
        });
}

// Fills the work type filter and selects its first entry, "all". Until then the list is empty and
// zuoPingTypeBtnDown does nothing.
void TouPiaoVC::loadZuoPingType()
{
    types_.start([&](auto done) { return HuoDongClient_sq::sharedClient().getworktypes(done); },
        [this](ServiceResult<ActtypesList_sq> result) {
            if (!result)
                return touPiaoLogError(result.error(), "");
            std::vector<ActtypesInfo_sq> types{WorkChoice::allWorkTypes()};
            types.insert(types.end(), result.value().actTypesList.begin(), result.value().actTypesList.end());
            zuipingTypeArray_ = std::move(types);
            zuopingTypeLabel_->setText(zuipingTypeArray_.front().m_strTypeName.text());
            zuopingTypeId_ = zuipingTypeArray_.front().m_strTypeId;
        });
}

void TouPiaoVC::headerRereshing()
{
    loadZuoPingList();
}

// Asks for page 1 with the three current filter ids. It is called by the pull-down header and
// directly by the three filter handlers.
void TouPiaoVC::loadZuoPingList()
{
    works_.start(
        [&](auto done) {
            return HuoDongClient_sq::sharedClient().geWorksWithType2(
                "1", eventTypeId_, zuopingTypeId_, cityId_, 1, kPageSize, done);
        },
        [this](ServiceResult<WorkList_sq> result) {
            // A failed transfer keeps the list; the header stops either way.
            if (result) {
                auto& reply = result.value();
                // Read before the move, which leaves the list's content unspecified.
                const bool empty = reply.workList.empty();
                setWorks(std::move(reply.workList));
                // The empty case is tested first, so an empty reply gives the alert whatever its
                // status. A reply that has works but a status other than 1 still shows them and
                // adds the service's text as a toast.
                if (empty)
                    showAlert(kNoDataAlert);
                else if (reply.responseStatus != 1)
                    showToast(reply.m_strDesc.text());
            }
            stopRefreshing();
        });
}

void TouPiaoVC::huoDongTypeBtnDown()
{
    if (!huodongArray_ || huodongArray_->empty())
        return;
    // The names keep the order of the list, so the row in the answer indexes it; the notification
    // name decides which handler gets the answer.
    WorkChoice::showSharedSheet(WorkChoice::kActivityTitle, WorkChoice::names(*huodongArray_),
        huoDongLabel_->text(), weak_from_this(), WorkChoice::kActivityNotification, *view());
}

void TouPiaoVC::zuoPingTypeBtnDown()
{
    if (zuipingTypeArray_.empty())
        return;
    WorkChoice::showSharedSheet(WorkChoice::kWorkTypeTitle, WorkChoice::names(zuipingTypeArray_),
        zuopingTypeLabel_->text(), weak_from_this(), WorkChoice::kWorkTypeNotification, *view());
}

void TouPiaoVC::selectPlace()
{
    // With just the "all" entry there is nothing to choose; one loaded city makes the size 2 and
    // the sheet opens.
    if (placeArray_.size() <= 1)
        return;
    WorkChoice::showSharedSheet(WorkChoice::kPlaceTitle, WorkChoice::names(placeArray_), dishiLabel_->text(),
        weak_from_this(), WorkChoice::kPlaceNotification, *view());
}

// Name and id are read from the same entry: with "all", A and B in the list, row 2 shows B and
// sends B's id. An answer without a usable row leaves filter and works unchanged.
void TouPiaoVC::huodongChanged(const platform::Notification& notification)
{
    if (!huodongArray_)
        return;
    const auto row = WorkChoice::row(notification, huodongArray_->size());
    if (!row)
        return;
    const auto& act = (*huodongArray_)[*row];
    huoDongLabel_->setText(act.m_strActName.text());
    eventTypeId_ = act.m_strActId;
    tableView()->reloadData();
    // Loads directly, without the pull-down header; the works shown now stay until the reply
    // replaces them.
    loadZuoPingList();
}

// Changes the type alone; activity and place keep their ids and go into the same request.
void TouPiaoVC::zuopingTypeChanged(const platform::Notification& notification)
{
    const auto row = WorkChoice::row(notification, zuipingTypeArray_.size());
    if (!row)
        return;
    zuopingTypeLabel_->setText(zuipingTypeArray_[*row].m_strTypeName.text());
    zuopingTypeId_ = zuipingTypeArray_[*row].m_strTypeId;
    loadZuoPingList();
}

void TouPiaoVC::placeChanged(const platform::Notification& notification)
{
    // Also the search screen's answers: the row is taken when it lies in this list.
    const auto row = WorkChoice::row(notification, placeArray_.size());
    if (!row)
        return;
    // Label and id change together before the load, because loadZuoPingList reads cityId_ for its
    // request.
    dishiLabel_->setText(placeArray_[*row].m_strCityName.text());
    cityId_ = placeArray_[*row].m_strCityId;
    loadZuoPingList();
}

// Hands the tapped work to a new detail screen; without a navigation controller nothing opens.
void TouPiaoVC::openWork(const WorkInfo_sq& work)
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<TouPiaoZuoPingDetailVC>(work), true);
}

} // namespace hs
