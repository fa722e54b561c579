/*
 * Lists the services of the stored phone number, using two requests in a row. loadData sends the
 * binding query and records the user id it finds; its reply starts loadServices, which fills
 * dataArr_ and calls createUI again. The table callbacks read dataArr_ directly, so the table is
 * reloaded whenever createUI runs. A tapped row passes its model's values on to the detail screen.
 */
#include "account/MyOrderViewController.h"

#include "account/AccountForm.h"
#include "account/DetailOfMyOrderViewController.h"
#include "account/MyOrderTableViewCell.h"
#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/UserCentreReply.h"
#include "core/UserScoped.h"
#include "screenkit/EmptyListText.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

MyOrderViewController::MyOrderViewController() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
}

MyOrderViewController::~MyOrderViewController() = default;

void MyOrderViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(AccountForm::kBackground);
    draw_->setUp(*this);
    // createUI right after this shows an empty table while the requests run; the reply calls it
    // again to size the table to its rows.
    loadData();
    createUI();
}

void MyOrderViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    draw_->viewWillAppear();
}

void MyOrderViewController::loadData()
{
    auto& defaults = UserDefaults::standard();
    const std::string phone = defaults.stringForKey("tel");
    const long long userType = textIntValue(defaults.stringForKey("qln_type"));
    // A failed query ends the chain here, and the services are not asked for. A reply whose data
    // is missing or empty leaves "currentUserId" as it was, yet the services are still loaded,
    // because they depend on the phone number alone.
    load_.start(
        [&](auto done) {
            return OAuthClient_yunling::sharedClient().qryUcenterBindSchoolPaper(phone, userType, "1", done);
        },
        [this, owner = UserScope::owner()](ServiceResult<Json> reply) {
            // Answered after its user left: the id found is not the next user's.
            if (!reply.ok() || !owner.current())
                return;
            if (const Json* data = jsonFind(reply.value(), "data"); data && data->is_array() && !data->empty())
                UserDefaults::standard().setString("currentUserId", jsonText(data->front(), "user_id"));
            loadServices();
        });
}

void MyOrderViewController::loadServices()
{
    const std::string phone = UserDefaults::standard().stringForKey("tel");
    load_.start([&](auto done) { return OAuthClient_yunling::sharedClient().sendPhoneNum(phone, done); },
        [this](ServiceResult<Json> reply) {
            if (!reply.ok())
                return;
            // Set before createUI, which needs it to tell an empty list from one still awaited. It
            // is set even when the reply holds no entries, so the lasting text appears along with
            // the toast.
            listCame_ = true;
            if (const Json* rows = UserCentreReply::entries(reply.value()))
                for (const Json& row : *rows)
                    dataArr_.push_back(MyOrderModel::fromDict(row));
            else
                OverlayHudHelper::showMsg(kEmptyList, *view());
            createUI();
        });
}

void MyOrderViewController::createUI()
{
    const Rect bounds = view()->bounds();
    // 63 has to match heightForRowAtIndexPath, or the table is cut short or leaves a gap. In a
    // view 500 high, 5 rows give 315 and no scrolling; 10 rows give 630, so the table stops at 500
    // and scrolls.
    const double rowsHeight = 63.0 * static_cast<double>(dataArr_.size());
    // The views are made on the first call only; later calls just resize, reload and place them.
    if (!table_) {
        table_ = std::make_shared<TableView>(Rect(), TableViewStyle::Plain);
        table_->setDataSource(self_.as<TableViewDataSource>(this));
        table_->setDelegate(self_.as<TableViewDelegate>(this));
        table_->setTableFooterView(std::make_shared<View>(Rect()));
        view()->addSubview(table_);
        emptyText_ = EmptyListText::make(kNoServices, bounds.width());
        view()->addSubview(emptyText_);
    }
    table_->setFrame(Rect(0, 0, bounds.width(), std::min(rowsHeight, bounds.height())));
    table_->setScrollEnabled(rowsHeight > bounds.height());
    table_->reloadData();
    EmptyListText::place(*emptyText_, Rect(0, 0, bounds.width(), 0), listCame_ && dataArr_.empty());
}

TableViewCell::Ptr MyOrderViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = MyOrderTableViewCell::cellWithTableView(table);
    // The table needs a cell in return whatever the row, so one outside the list gets a cell whose
    // model is not set.
    if (path.row >= 0 && static_cast<size_t>(path.row) < dataArr_.size())
        cell->setModel(dataArr_[static_cast<size_t>(path.row)]);
    return cell;
}

void MyOrderViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || static_cast<size_t>(path.row) >= dataArr_.size())
        return;
    // A reference into dataArr_, so its values are handed over before the push.
    const MyOrderModel& model = dataArr_[static_cast<size_t>(path.row)];
    auto detail = std::make_shared<DetailOfMyOrderViewController>();
    detail->setAppID(model.appId);
    detail->setAppName(model.appName);
    detail->setPrice(model.boss_fee);
    detail->setState(model.state);
    // Selected here means that no change is pending for the service.
    detail->setIsSelected(!model.isPending());
    if (NavigationController* nav = navigationController())
        nav->pushViewController(detail, true);
}

} // namespace hs
