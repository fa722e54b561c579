/*
 * Builds a search form above a results table and turns the form into service calls. viewDidLoad
 * lays out the fields, subscribes to the notifications and starts the request for the places. A
 * place picked on the sheet comes back as a notification, which changes the shown name and the id
 * that the next search sends. The search button and the pull-down header both end in doSearch,
 * which reads the text fields at that moment. Focus and keyboard events are passed on to lift_.
 */
#include "activity/SearchVC.h"

#include "activity/TouPiaoZuoPingDetailVC.h"
#include "activity/WorkChoice.h"
#include "activity/WorkFormRow.h"
#include "clients/activity/HuoDongClient_sq.h"
#include "core/ColorHelper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "widgets/TSPickerView.h"

namespace hs {

using platform::Rect;

namespace {

// Six rows, one for the place, four for the texts and one for the button, plus 12 of margin. The
// button starts at 5 rows + 8 and is 32 high, so it ends at 5 rows + 40 and stays inside the form
// while a row is at least 28 high.
constexpr double kSearchFormHeight = 6 * WorkFormRow::kHeight + 12;

} // namespace

SearchVC::SearchVC()
{
    setTitle(kTitle);
}

SearchVC::~SearchVC() = default;

void SearchVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    // The search starts without a place filter, in step with the "全部" text given to dishiLabel_
    // below.
    cityId_ = WorkChoice::kAllId;
    view()->setBackgroundColor(ColorHelper::colorWithHex(0xE5E5E5));

    scrollView_ = std::make_shared<platform::ScrollView>(Rect(0, 0, viewWidth, kSearchFormHeight));
    scrollView_->setBackgroundColor(platform::Color::white());
    contentView_ = std::make_shared<platform::View>(Rect(0, 0, viewWidth, kSearchFormHeight));
    scrollView_->addSubview(contentView_);
    // The content is exactly as large as the scroll view's frame, so at rest the form has nothing
    // to scroll.
    scrollView_->setContentSize(contentView_->frame().size);
    view()->addSubview(scrollView_);

    // A touch on the form between its fields closes the keyboard.
    auto background = std::make_shared<platform::Button>(contentView_->bounds());
    background->setAccessibilityIdentifier("works-search-form");
    background->addTarget(this, &SearchVC::closeTextField, platform::ControlEvent::TouchUpInside);
    // Added before the fields, so it lies beneath them and gets the touches they do not take.
    contentView_->addSubview(background);

    // Weak, because the screen owns the fields: a strong pointer back would form a cycle and keep
    // both alive.
    const auto delegate = std::weak_ptr<platform::TextFieldDelegate>(sharedAs<SearchVC>());
    placeButton_ = std::make_shared<platform::Button>(WorkFormRow::addCaption(*contentView_, 4, "地市："));
    placeButton_->layer().borderWidth = 0.5;
    placeButton_->layer().borderColor = platform::Color::lightGray();
    placeButton_->layer().cornerRadius = 4;
    dishiLabel_ = std::make_shared<platform::Label>(Rect(8, 0, placeButton_->frame().width() - 16, placeButton_->frame().height()));
    dishiLabel_->setFont(platform::Font::systemFont(14));
    dishiLabel_->setText(WorkChoice::kAll);
    // The label covers most of the button, so it must let touches through for selectPlace to run.
    dishiLabel_->setUserInteractionEnabled(false);
    placeButton_->addSubview(dishiLabel_);
    placeButton_->addTarget(this, &SearchVC::selectPlace, platform::ControlEvent::TouchUpInside);
    contentView_->addSubview(placeButton_);
    xuexiaoTF_ = WorkFormRow::addField(*contentView_, 4 + WorkFormRow::kHeight, "学校：", "学校名称", delegate);
    banjiTF_ = WorkFormRow::addField(*contentView_, 4 + 2 * WorkFormRow::kHeight, "班级：", "班级名称", delegate);
    zuozheTF_ = WorkFormRow::addField(*contentView_, 4 + 3 * WorkFormRow::kHeight, "作者：", "作者姓名", delegate);
    zuopingTF_ = WorkFormRow::addField(*contentView_, 4 + 4 * WorkFormRow::kHeight, "作品：", "作品名称", delegate);
    searchButton_ = std::make_shared<platform::Button>(Rect(10, 8 + 5 * WorkFormRow::kHeight, viewWidth - 20, 32));
    searchButton_->setTitle(kTitle);
    searchButton_->setTitleColor(platform::Color::white());
    searchButton_->setBackgroundColor(ColorHelper::colorWithHex(0x3FA9F5));
    searchButton_->layer().cornerRadius = 4;
    searchButton_->addTarget(this, &SearchVC::doSearch, platform::ControlEvent::TouchUpInside);
    searchButton_->setAccessibilityIdentifier("works-search");
    xuexiaoTF_->setAccessibilityIdentifier("works-search-school");
    zuopingTF_->setAccessibilityIdentifier("works-search-title");
    contentView_->addSubview(searchButton_);

    // Subscribed after the widgets exist, because placeChanged writes to dishiLabel_ and the
    // keyboard handlers work on the laid out view.
    observe(WorkChoice::kPlaceNotification, &SearchVC::placeChanged);
    observe(platform::Keyboard::kWillShowNotification, &SearchVC::keyboardShow);
    observe(platform::Keyboard::kWillHideNotification, &SearchVC::keyboardHide);
    // The table takes what the form leaves, less a gap of 1 where the grey background shows as a
    // line. With a form 252 high in a view of 500 it starts at 253 and is 247 high.
    makeTableView(Rect(0, kSearchFormHeight + 1, viewWidth, viewHeight - kSearchFormHeight - 1));
    loadNetWork();
}

// Fetches the places for the sheet. On failure the error is logged and placeArray_ stays unset,
// which keeps selectPlace and placeChanged idle, while doSearch still works with the id it has.
void SearchVC::loadNetWork()
{
    cities_.start([&](auto done) { return HuoDongClient_sq::sharedClient().getactcities(done); },
        [this](ServiceResult<ActCitiesList_sq> result) {
            if (!result) {
                const auto& error = result.error();
                platform::Log::line(
                    "error=" + (error.isTransport() ? error.netError.localizedDescription() : error.desc));
                return;
            }
            // The "all" entry goes first and the cities follow in the service's order: three
            // cities give four rows, with row 0 meaning no filter. The list is built aside and
            // stored whole, so placeArray_ is either unset or complete.
            std::vector<ActCitiesInfo_sq> places{WorkChoice::allPlaces()};
            places.insert(places.end(), result.value().cityList.begin(), result.value().cityList.end());
            placeArray_ = std::move(places);
        });
}

void SearchVC::selectPlace()
{
    if (!placeArray_)
        return;
    // The names are in the order of placeArray_, so a picked row can index that list directly.
    // Each opening makes a new sheet with the current place passed in, and the member keeps it
    // alive.
    picker_ = std::make_shared<TSPickerView>(
        WorkChoice::kPlaceTitle, WorkChoice::names(*placeArray_), dishiLabel_->text(), weak_from_this());
    picker_->showInView(*view(), 0);
}

// Takes the picked row if it lies within the list, else changes nothing. Name and id come from the
// same entry so that the form shows what will be sent; no search starts until the user asks for
// one.
void SearchVC::placeChanged(const platform::Notification& notification)
{
    if (!placeArray_)
        return;
    const auto row = WorkChoice::row(notification, placeArray_->size());
    if (!row)
        return;
    dishiLabel_->setText((*placeArray_)[*row].m_strCityName.text());
    cityId_ = (*placeArray_)[*row].m_strCityId;
}

void SearchVC::headerRereshing()
{
    doSearch();
}

// Asks for page 1 with the form as it is now. A failed call leaves the shown works alone and gives
// no message.
void SearchVC::doSearch()
{
    search_.start(
        [&](auto done) {
            return HuoDongClient_sq::sharedClient().searchworksWithCityId(cityId_, xuexiaoTF_->text(),
                banjiTF_->text(), zuozheTF_->text(), zuopingTF_->text(), 1, kPageSize, done);
        },
        [this](ServiceResult<WorkList_sq> result) {
            if (result) {
                auto& reply = result.value();
                // A refusal shows the service's text and keeps the works of the previous search.
                if (reply.responseStatus != 1) {
                    showToast(reply.m_strDesc.text());
                } else {
                    // Holds the limit even if the service sends more: of 30 works the first 25
                    // stay.
                    if (reply.workList.size() > static_cast<size_t>(kPageSize))
                        reply.workList.resize(static_cast<size_t>(kPageSize));
                    // Must be read before the move below, after which the list's content can no
                    // longer be relied on.
                    const bool empty = reply.workList.empty();
                    // An empty result is set too, so tiles of an earlier search do not stay beside
                    // the "no data" toast.
                    setWorks(std::move(reply.workList));
                    if (empty)
                        showToast(kNoData);
                }
            }
            // Runs for success, refusal and failure alike, or a pulled-down header would keep
            // spinning.
            stopRefreshing();
        });
}

// Ends editing through the window, so it need not know which field is active; a view outside a
// window has nothing to close.
void SearchVC::closeTextField()
{
    if (auto* window = view()->window())
        window->endEditing(true);
}

// Runs before the field becomes active, so lift_ already knows the field when the keyboard's
// notification reaches keyboardShow. Returning true lets the editing begin.
bool SearchVC::textFieldShouldBeginEditing(platform::TextField& field)
{
    lift_.fieldWillEdit(field, *scrollView_);
    lift_.keyboardStaysUp(*view());
    return true;
}

// The return key just closes the keyboard; it does not start a search.
bool SearchVC::textFieldShouldReturn(platform::TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void SearchVC::keyboardShow(const platform::Notification& notification)
{
    lift_.keyboardShow(*view(), notification);
}

void SearchVC::keyboardHide(const platform::Notification& notification)
{
    lift_.keyboardHide(*view(), notification);
}

// The detail screen is built from the tapped work itself. Without a navigation controller the tap
// does nothing.
void SearchVC::openWork(const WorkInfo_sq& work)
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<TouPiaoZuoPingDetailVC>(work), true);
}

} // namespace hs
