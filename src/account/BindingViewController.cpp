/*
 * Lets the user choose which interfaces a partner application may use, then grants them and opens
 * the partner's page. dataArr_ holds the ticks: the service's reply fills it, cells are drawn from
 * it, a tap changes it and reloads the table, and finalApiIds reads it for the grant. The list and
 * the grant run in separate slots with different policies for overlapping requests, but both use
 * the one progress overlay.
 */
#include "account/BindingViewController.h"

#include "account/AccountForm.h"
#include "account/BindingTableViewCell.h"
#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/UserCentreReply.h"
#include "screenkit/ScreenRegistry.h"

#include "platform/foundation/Json.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

namespace {

// Added to the row to make a check button's tag, and taken off with a remainder in selectAction:
// row 7 gives tag 107, and 107 % 100 is 7. This holds for rows 0 to 99.
constexpr int kBindingButtonTagBase = 100;

std::shared_ptr<Label> bindingHeaderLabel(const Rect& frame, const std::string& text)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(15));
    label->setText(text);
    return label;
}

} // namespace

BindingViewController::BindingViewController(long long appId) : curType_(appId)
{
    setTitle(kTitle);
}

BindingViewController::~BindingViewController() = default;

std::string BindingViewController::appName(long long appId)
{
    return appId == kGrowthHelper ? "成长帮手" : appId == kQuanKeTong ? "全课通" : "";
}

void BindingViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    initUI();
}

void BindingViewController::initUI()
{
    auto back = std::make_shared<Button>(Rect(10, 10, 26, 26), ButtonType::Custom);
    back->setImage(Image::named(kBackImage));
    back->addTarget(this, &BindingViewController::doBack, ControlEvent::TouchUpInside);
    navigationItem().setLeftBarButtonItem(BarButtonItem::withCustomView(back));
    setTitle(kTitle);
    const double width = view()->bounds().width();
    table_ = std::make_shared<TableView>(Rect(0, 0, width, 180), TableViewStyle::Plain);
    table_->setDataSource(self_.as<TableViewDataSource>(this));
    table_->setDelegate(self_.as<TableViewDelegate>(this));
    table_->setScrollEnabled(false);
    view()->addSubview(table_);
    confirmBtn_ = AccountForm::button(Rect(17, 190, width - 34, 40), kTitle, Color::rgb255(45, 179, 106));
    confirmBtn_->addTarget(this, &BindingViewController::toWeb, ControlEvent::TouchUpInside);
    view()->addSubview(confirmBtn_);
}

void BindingViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    getBindingInfo();
}

void BindingViewController::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    table_->reloadData();
}

void BindingViewController::doBack()
{
    if (NavigationController* nav = navigationController())
        nav->popViewController(false);
}

void BindingViewController::showBusy()
{
    // An overlay still up is hidden first; overlay_ would otherwise point at the new one and the
    // old could no longer be taken down from here.
    hideBusy();
    overlay_ = ProgressHud::showHUDAddedTo(*view(), true);
}

void BindingViewController::hideBusy()
{
    if (overlay_) {
        overlay_->setRemoveFromSuperViewOnHide(true);
        overlay_->hide(true);
        overlay_.reset();
    }
}

void BindingViewController::getBindingInfo()
{
    showBusy();
    list_.start([&](auto done) { return OAuthClient_yunling::sharedClient().getEmpower(curType_, done); },
        [this](ServiceResult<Json> reply) {
            hideBusy();
            if (!reply.ok() || jsonInt(reply.value(), "ret") != 0)
                return;
            const Json* rows = UserCentreReply::entries(reply.value());
            if (!rows)
                return;
            // Reached only with usable entries, so a failed reply leaves the earlier rows in
            // place. The new models replace the old ones, along with any ticks the user had
            // changed.
            dataArr_.clear();
            for (const Json& row : *rows)
                dataArr_.push_back(BindingModel::fromDict(row));
            table_->reloadData();
        });
}

View::Ptr BindingViewController::viewForHeaderInSection(TableView& table, int)
{
    // The three labels read as one sentence, for 504 "将允许 成长帮手 进行以下操作。". The header is built
    // afresh at each call, so midLab_ points at the label of the latest one.
    auto header = std::make_shared<View>(Rect(0, 0, table.bounds().width(), 55));
    header->setBackgroundColor(Color::rgb255(240, 240, 240));
    header->addSubview(bindingHeaderLabel(Rect(17, 20, 60, 18), "将允许"));
    midLab_ = bindingHeaderLabel(Rect(68, 20, 60, 18), appName(curType_));
    midLab_->setTextAlignment(TextAlignment::Center);
    midLab_->setTextColor(Color::blueColor());
    header->addSubview(midLab_);
    header->addSubview(bindingHeaderLabel(Rect(130, 20, 130, 18), "进行以下操作。"));
    return header;
}

TableViewCell::Ptr BindingViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<BindingTableViewCell>(
        table.dequeueReusableCellWithIdentifier(BindingTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<BindingTableViewCell>();
        // The target is added once, when the cell is made, and a reused cell brings it along. The
        // tag below is set on every pass, because a reused cell may have served another row.
        cell->icon->addTarget(this, &BindingViewController::selectAction, ControlEvent::TouchUpInside);
    }
    if (path.row >= 0 && static_cast<size_t>(path.row) < dataArr_.size())
        cell->reloadData(dataArr_[static_cast<size_t>(path.row)]);
    cell->icon->setTag(path.row + kBindingButtonTagBase);
    return cell;
}

bool BindingViewController::isNull() const
{
    // The result is false for no ticks as well as for two or more; selectAction needs to know only
    // whether the tick about to go is the last.
    int selected = 0;
    for (const BindingModel& model : dataArr_)
        selected += model.isSelected ? 1 : 0;
    return selected == 1;
}

void BindingViewController::setBtnSelectAtIndex(int index, bool on)
{
    if (index >= 0 && static_cast<size_t>(index) < dataArr_.size())
        dataArr_[static_cast<size_t>(index)].isSelected = on;
}

void BindingViewController::selectAction(Control& sender)
{
    const int index = sender.tag() % kBindingButtonTagBase;
    // The button's state was drawn from its model, so it tells which way to flip. Only the model
    // is changed here, and the reload repaints the button. With two rows ticked, unticking the
    // first works and a tap on the second is then ignored.
    if (sender.isSelected()) {
        // At least one interface stays granted.
        if (isNull())
            return;
        setBtnSelectAtIndex(index, false);
    } else {
        setBtnSelectAtIndex(index, true);
    }
    table_->reloadData();
}

std::string BindingViewController::finalApiIds() const
{
    std::string ids;
    // With ids 12 and 15 ticked and 13 not, the result is "12,15"; with nothing ticked it is
    // empty.
    for (const BindingModel& model : dataArr_) {
        if (!model.isSelected)
            continue;
        if (!ids.empty())
            ids += ",";
        ids += std::to_string(textIntValue(model.api_id));
    }
    return ids;
}

void BindingViewController::toWeb()
{
    // Checked before the overlay goes up, so a second tap during a grant changes nothing on
    // screen.
    if (grant_.isBusy())
        return;
    showBusy();
    const std::string ids = finalApiIds();
    // The first lambda captures ids by reference, so it must run inside start, before toWeb
    // returns.
    grant_.start([&](auto done) { return OAuthClient_yunling::sharedClient().getApply(curType_, ids, done); },
        [this](ServiceResult<Json> reply) {
            hideBusy();
            if (!reply.ok() || !UserCentreReply::succeeded(reply.value()))
                return;
            // For an id other than these two the grant is still sent, but no page opens and this
            // screen stays.
            const char* page = curType_ == kGrowthHelper ? "GrowthHelperViewController"
                : curType_ == kQuanKeTong                ? "QuanXiaoTongViewController"
                                                         : nullptr;
            if (!page)
                return;
            auto screen = ScreenRegistry::shared().make(page,
                ScreenParams::of(PartnerPageArgs{jsonText(reply.value(), "openid"), jsonText(reply.value(), "token")}));
            if (NavigationController* nav = navigationController())
                nav->pushViewController(screen, true);
        });
}

} // namespace hs
