/*
 * Shows one subscription in three fixed rows and cancels it on request. A tap on the button leads
 * through a confirmation, a details request and the cancelling request, each started by the
 * outcome of the one before. appName_, price_ and state_ are set from outside and feed the rows,
 * while model_ holds the details reply and supplies the service code. The button follows
 * isSelected_ only when styleButton runs, so that flag has to be set before the view loads.
 */
#include "account/DetailOfMyOrderViewController.h"

#include "account/AccountForm.h"
#include "account/DtailOfMyOrderTableViewCell.h"
#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/UserCentreReply.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/WeakBind.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hs {

using namespace platform;

DetailOfMyOrderViewController::DetailOfMyOrderViewController()
{
    setTitle(kTitle);
}

DetailOfMyOrderViewController::~DetailOfMyOrderViewController() = default;

void DetailOfMyOrderViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(AccountForm::kBackground);
    createUI();
}

void DetailOfMyOrderViewController::createUI()
{
    const double width = view()->bounds().width();
    table_ = std::make_shared<TableView>(Rect(0, 0, width, 135), TableViewStyle::Plain);
    table_->setDataSource(self_.as<TableViewDataSource>(this));
    table_->setDelegate(self_.as<TableViewDelegate>(this));
    table_->setScrollEnabled(false);
    table_->setUserInteractionEnabled(false);
    view()->addSubview(table_);
    backOrderBtn_ = AccountForm::button(Rect(20, 145, width - 40, 35), kUnsubscribeTitle, AccountForm::kActionRed);
    backOrderBtn_->layer().cornerRadius = 3;
    // The button's look is a background image, which needs the mask to get rounded corners. White
    // is set for the highlighted state too, since styleButton keeps a resting button highlighted.
    backOrderBtn_->layer().masksToBounds = true;
    backOrderBtn_->setTitleColor(Color::white(), ControlState::Highlighted);
    backOrderBtn_->addTarget(this, &DetailOfMyOrderViewController::backOrder, ControlEvent::TouchUpInside);
    view()->addSubview(backOrderBtn_);
    styleButton();
}

ImagePtr DetailOfMyOrderViewController::imageWithColor(const Color& color)
{
    // Clamping keeps a part outside 0 to 1 from wrapping in eight bits: 1.2 gives 255, where 306
    // would have become 50. Rounding takes 0.4 to 102.
    auto byte = [](double part) { return static_cast<std::uint8_t>(std::lround(std::clamp(part, 0.0, 1.0) * 255)); };
    return Image::fromPixels(
        1, 1, {byte(color.red()), byte(color.green()), byte(color.blue()), byte(color.alpha())});
}

void DetailOfMyOrderViewController::styleButton()
{
    // The fill set by AccountForm::button must go: the resting grey has alpha 0.4, and the red
    // would show through it.
    backOrderBtn_->setBackgroundColor(Color::clear());
    backOrderBtn_->setBackgroundImage(
        imageWithColor(isSelected_ ? AccountForm::kActionRed : Color::rgb255(156, 155, 155, 0.4)));
    // The button's own selected flag is the reverse of isSelected_: it is on while the button
    // rests and takes no taps.
    backOrderBtn_->setHighlighted(!isSelected_);
    backOrderBtn_->setSelected(!isSelected_);
    backOrderBtn_->setUserInteractionEnabled(isSelected_);
}

TableViewCell::Ptr DetailOfMyOrderViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = DtailOfMyOrderTableViewCell::cellWithTableView(table);
    // Set again for each row, because a reused cell may still have the state row's colour.
    cell->rightLabel->setTextColor(Color::lightGray());
    switch (path.row) {
    case 0:
        cell->leftLabel->setText("产品名称");
        cell->rightLabel->setText(appName_);
        break;
    case 1:
        cell->leftLabel->setText("订购价格");
        cell->rightLabel->setText(price_ + "元/月");
        break;
    default:
        cell->leftLabel->setText("订购状态");
        cell->rightLabel->setText(state_ == "g" ? "退订中" : "已订购");
        cell->rightLabel->setTextColor(Color(253.0 / 255, 0.511, 136.0 / 255, 0.7));
        break;
    }
    return cell;
}

void DetailOfMyOrderViewController::backOrder()
{
    if (!isSelected_ || order_.isBusy())
        return;
    // Index 1 is "是", the one title after the cancel title. The call is bound weakly, as the
    // screen may be gone when the answer comes.
    AlertView::show(kUnsubscribeTitle, kConfirmMessage, "否", {"是"}, bindWeakCall(this, [this](AlertView&, int index) {
        if (index == 1)
            getAppDesOrders();
    }));
}

void DetailOfMyOrderViewController::getAppDesOrders()
{
    const std::string phone = UserDefaults::standard().stringForKey("tel");
    order_.start([&](auto done) { return OAuthClient_yunling::sharedClient().sendPhoneNum(phone, appID_, done); },
        [this](ServiceResult<Json> reply) {
            if (!reply.ok()) {
                AlertView::show("提示", kDetailsFailed, "取消", {"确定"},
                    bindWeakCall(this, [this](AlertView&, int index) {
                        if (index == 1)
                            getAppDesOrders();
                    }));
                return;
            }
            detailsCame(reply.value());
        });
}

void DetailOfMyOrderViewController::detailsCame(const Json& reply)
{
    if (const Json* rows = UserCentreReply::entries(reply)) {
        // Only the first entry counts, and front() needs entries to give null rather than an empty
        // list. The name is compared with the text "NULL" before the code is looked at, so such a
        // reply stops the cancellation even if it has a code.
        model_ = DetailOfMyOrderModel::fromDict(rows->front());
        if (model_.appName == "NULL")
            AlertView::show("", kEmptyDetails, "否");
        else if (!model_.boss_code.empty())
            addPayOrder(model_.boss_code);
        else
            AlertView::show("提示", kNoCode, "取消");
    } else {
        OverlayHudHelper::showMsg(kNoFuncode, *view());
    }
    table_->reloadData();
}

void DetailOfMyOrderViewController::addPayOrder(const std::string& funcode)
{
    const std::string phone = UserDefaults::standard().stringForKey("tel");
    // This starts from inside the details reply and on the same slot, which refuses work while
    // busy, so the slot has to be free again by the time it hands over a reply.
    order_.start(
        [&](auto done) {
            return OAuthClient_yunling::sharedClient().backOrderWithPhoneNum(phone, funcode, "0", done);
        },
        [this](ServiceResult<Json> reply) {
            // A failed request gives a passing message, a refusal an alert with the service's own
            // words. Both leave state_ and the button unchanged, so the user can try again.
            if (!reply.ok())
                return OverlayHudHelper::showMsg(kNoNetwork, *view());
            if (!UserCentreReply::succeeded(reply.value())) {
                AlertView::show(kUnsubscribeRefused, UserCentreReply::message(reply.value()), "确定");
                return;
            }
            // The cancellation is under way: the state says so, and it cannot be sent twice.
            state_ = "g";
            isSelected_ = false;
            styleButton();
            table_->reloadData();
            AlertView::show("提示", kUnsubscribed, "是");
        });
}

} // namespace hs
