// "我的业务" and a service's detail as a person uses them, against the fake user
// centre: the list by the phone number, its badges and reused table, the
// detail of a row, and unsubscribing through the order details, with an
// accepted cancellation, a refusal and the details' own failures.
#include "AccountScreenFixture.h"

#include "account/DetailOfMyOrderViewController.h"
#include "account/DtailOfMyOrderTableViewCell.h"
#include "account/MyOrderTableViewCell.h"
#include "account/MyOrderViewController.h"

#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;
using testsupport::ServiceCommand;

namespace {

// One entry of the list reply. The fee is always 5, so every row reads "5元/月", while appId,
// appName and state tell the entries apart. The nested extra object puts a value that is not a
// string among the strings, so the list has to load with it present.
Json service(const std::string& id, const std::string& name, const std::string& state)
{
    return {{"appId", id}, {"appName", name}, {"appLogoUrl", "/files/avatars/default.png"}, {"state", state},
        {"boss_fee", "5"}, {"extra", {{"ignored", true}}}};
}

// Gives each case a list of three services and replies that let a cancellation through; a case
// that needs another outcome calls userCenter.on again for that command before it opens the page.
class SubscribedServicesTest : public AccountScreenTest {
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        // The three states differ in what the rows and details show: "B" has no badge and can be
        // cancelled, "a" carries Ordering and "g" BackOrdering, and neither of those two can be
        // cancelled.
        userCenter.on("queryMyAppsIndex",
            Json{{"ret", 1},
                {"data", Json::array({service("601", "亲子阅读", "B"), service("602", "口算练习", "a"),
                             service("603", "英语听说", "g")})}});
        // The boss_code given here comes back as the funcode of addPayOrder, which is how a case
        // knows the order was built from these details.
        userCenter.on("getAppDesOrders",
            Json{{"ret", 1}, {"data", Json::array({{{"appName", "亲子阅读"}, {"boss_code", "FN601"}}})}});
        userCenter.on("addPayOrder", Json{{"ret", 1}, {"msg", "办理成功"}});
    }

    // Makes a new page on each call and replaces the one held in list. The requests are settled
    // before the layout, so the rows of the reply are in place when the caller looks for them.
    UiDriver open()
    {
        list = std::make_shared<MyOrderViewController>();
        UiDriver ui = push(list);
        settle();
        ui.layout();
        return ui;
    }

    // Null when the table has no cell at that index or the cell is of another type.
    std::shared_ptr<MyOrderTableViewCell> row(int index) const
    {
        return std::dynamic_pointer_cast<MyOrderTableViewCell>(
            list->tableView()->cellForRowAtIndexPath(platform::IndexPath{0, index}));
    }

    // Finds the row by the service's name, so the list must be the screen in front. The tap is
    // checked with EXPECT because gtest's ASSERT macros cannot be used in a function that returns
    // a value; callers assert the returned screen instead.
    std::shared_ptr<DetailOfMyOrderViewController> openDetail(UiDriver& ui, const std::string& name)
    {
        EXPECT_TRUE(ui.tap(name)) << ui.dump();
        ui.finishAnimations();
        ui.layout();
        return ui.topScreenAs<DetailOfMyOrderViewController>();
    }

    std::shared_ptr<MyOrderViewController> list;
};

TEST_F(SubscribedServicesTest, TheListShowsEachServiceWithItsFeeAndBadge)
{
    UiDriver ui = open();
    EXPECT_EQ(userCenter.commands("qryUcenterBindUserInfo")[0].field("qlnUserId"), "13900000001");
    EXPECT_EQ(userCenter.commands("queryMyAppsIndex")[0].field("phone"), "13900000001");
    EXPECT_EQ(stored("currentUserId"), "u-9");
    ASSERT_EQ(list->dataArr().size(), 3u);
    const struct {
        int row;
        const char* name;
        const char* badge; // "" for none
    } rows[] = {{0, "亲子阅读", ""}, {1, "口算练习", "Ordering"}, {2, "英语听说", "BackOrdering"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto cell = row(r.row);
        EXPECT_EQ(cell->titleLabel->text(), r.name);
        EXPECT_EQ(cell->priceLabel->text(), "5元/月");
        auto badge = cell->stateImageView->image();
        // A missing image is read as an empty name, so the row without a badge goes through the
        // same comparison as the others.
        EXPECT_EQ(badge ? badge->name() : std::string(), r.badge);
    }
    // Compares only the last five characters, the length of "/zypt", and leaves the rest of the
    // address open.
    EXPECT_EQ(MyOrderTableViewCell::logoSite().substr(MyOrderTableViewCell::logoSite().size() - 5), "/zypt");
    EXPECT_FALSE(ui.shows("还没有订购的业务"));
    // A reload reuses the one table, as high as its rows.
    auto table = list->tableView();
    list->createUI();
    EXPECT_EQ(list->tableView(), table);
    // Three rows of 63 give 189; rows added a second time by createUI would give 378.
    EXPECT_DOUBLE_EQ(table->frame().height(), 3 * 63.0);
}

TEST_F(SubscribedServicesTest, AnEmptyListSaysSoAndAFailedBindingQueryStopsTheLoading)
{
    // A reply without data, with null data and with an empty array must all end in the same toast
    // and page text.
    for (const Json& reply : {Json{{"ret", 1}}, Json{{"ret", 1}, {"data", nullptr}}, Json{{"ret", 1}, {"data", Json::array()}}}) {
        userCenter.on("queryMyAppsIndex", reply);
        UiDriver ui = open();
        EXPECT_TRUE(ui.showsOverlayText("返回列表为空")) << reply.dump();
        EXPECT_TRUE(list->dataArr().empty());
        ui.advance(2);
        ui.runPending();
        EXPECT_FALSE(ui.showsOverlayText("返回列表为空"));
        EXPECT_TRUE(ui.shows("还没有订购的业务")) << "the page says so after the toast: " << reply.dump();
    }
    saveScreenshot("my-services-empty.png");
    // The loop above has already sent queryMyAppsIndex, so the record is emptied for the check
    // below to count this opening alone.
    userCenter.clear();
    userCenter.on("qryUcenterBindUserInfo", [](const ServiceCommand&) { return LoopbackReply::closeConnection(); });
    UiDriver ui = open();
    // The list is asked for only after the binding query has succeeded, so a closed connection
    // there leaves no second request.
    EXPECT_TRUE(userCenter.commands("queryMyAppsIndex").empty());
    EXPECT_FALSE(ui.shows("还没有订购的业务")) << "no list came";
}

TEST_F(SubscribedServicesTest, AServiceIsUnsubscribedThroughItsOrderDetails)
{
    UiDriver ui = open();
    auto detail = openDetail(ui, "亲子阅读");
    ASSERT_TRUE(detail);
    EXPECT_TRUE(ui.showing("5元/月"));
    EXPECT_TRUE(ui.showing("已订购"));
    // The button's background is a one-point picture of its colour: red while it
    // can be pressed, a faint grey while the unsubscription is under way.
    auto background = [&] {
        // Read anew on each call, so the same lambda serves before and after the cancellation.
        // Without an image it gives an empty vector, which fails the comparison instead of
        // dereferencing null.
        auto image = detail->backOrderBtn()->backgroundImageForState(platform::ControlState::Normal);
        return image ? image->rgba() : std::vector<std::uint8_t>{};
    };
    EXPECT_EQ(background(), (std::vector<std::uint8_t>{229, 55, 63, 255}));
    ASSERT_TRUE(ui.tap(*detail->backOrderBtn()));
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->message(), "您确定要退订吗?");
    ASSERT_TRUE(ui.answerAlert("是"));
    settle();
    const auto details = userCenter.commands("getAppDesOrders");
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].field("appId"), "601");
    const auto orders = userCenter.commands("addPayOrder");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].field("funcode"), "FN601");
    EXPECT_EQ(orders[0].field("isOrder"), "0");
    EXPECT_EQ(orders[0].field("phone"), "13900000001");
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->message(), "退订成功");
    ui.answerAlert(0);
    ui.layout();
    // Under way: the state says so and the button rests.
    EXPECT_TRUE(ui.showing("退订中"));
    EXPECT_FALSE(detail->backOrderBtn()->isUserInteractionEnabled());
    // The last byte is the alpha: 102 of 255 is 0.4.
    EXPECT_EQ(background(), (std::vector<std::uint8_t>{156, 155, 155, 102}));
}

TEST_F(SubscribedServicesTest, WhatTheOrderDetailsOrTheCancellationAnswerIsShown)
{
    const struct {
        const char* name;
        Json details; // null: the connection closes
        Json order;
        const char* alertTitle; // "" with a toast
        const char* alertMessage;
        const char* toast;
        bool ordered; // "addPayOrder" was sent
    } cases[] = {
        {"refused", Json{{"ret", 1}, {"data", Json::array({{{"appName", "亲子阅读"}, {"boss_code", "FN601"}}})}},
            Json{{"ret", 0}, {"msg", "未订购该业务"}}, "退订失败",
            "未订购该业务", "", true},
        {"no details", Json{{"ret", 1}, {"data", Json::array()}}, Json(), "", "",
            "请求不到该应用的funcode", false},
        {"marked empty", Json{{"ret", 1}, {"data", Json::array({{{"appName", "NULL"}, {"boss_code", "X"}}})}}, Json(),
            "", "数据为空无法退订", "", false},
        {"empty code", Json{{"ret", 1}, {"data", Json::array({{{"appName", "亲子阅读"}, {"boss_code", ""}}})}}, Json(),
            "提示", "请求数据空", "", false},
        {"details failed", Json(), Json(), "提示", "请求数据失败", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the addPayOrder count below to the current case.
        userCenter.clear();
        if (c.details.is_null())
            userCenter.on("getAppDesOrders", [](const ServiceCommand&) { return LoopbackReply::closeConnection(); });
        else
            userCenter.on("getAppDesOrders", c.details);
        // Cases that should send no order still get an accepting reply, so an order sent by
        // mistake would show in the count and in the state.
        userCenter.on("addPayOrder", c.order.is_null() ? Json{{"ret", 1}} : c.order);
        UiDriver ui = open();
        auto detail = openDetail(ui, "亲子阅读");
        ASSERT_TRUE(detail);
        ASSERT_TRUE(ui.tap(*detail->backOrderBtn()));
        ASSERT_TRUE(ui.answerAlert("是"));
        settle();
        EXPECT_EQ(userCenter.commands("addPayOrder").size(), c.ordered ? 1u : 0u);
        // The toast text decides, not the title: "marked empty" has an empty title and still
        // raises an alert.
        if (*c.toast) {
            EXPECT_TRUE(ui.showsOverlayText(c.toast));
        } else {
            auto alert = ui.topAlert();
            ASSERT_TRUE(alert) << ui.dump();
            EXPECT_EQ(alert->title(), c.alertTitle);
            EXPECT_EQ(alert->message(), c.alertMessage);
            ui.answerAlert(0);
        }
        ui.layout();
        EXPECT_TRUE(ui.showing("已订购")) << "nothing was cancelled";
        // The next case pushes its own list from the root, and the time advanced lets this case's
        // toast go first.
        navigation->popToRootViewController(false);
        ui.advance(2);
    }
}

TEST_F(SubscribedServicesTest, APendingServiceCannotBeUnsubscribed)
{
    UiDriver ui = open();
    for (const auto& [name, state] : {std::pair{"口算练习", "已订购"}, std::pair{"英语听说", "退订中"}}) {
        SCOPED_TRACE(name);
        auto detail = openDetail(ui, name);
        ASSERT_TRUE(detail);
        EXPECT_FALSE(detail->isSelected());
        EXPECT_TRUE(ui.showing(state));
        EXPECT_FALSE(detail->backOrderBtn()->isUserInteractionEnabled());
        // Called directly because the button takes no touches; the method itself must refuse,
        // without even asking for confirmation.
        detail->backOrder();
        EXPECT_FALSE(ui.topAlert());
        navigation->popViewController(false);
        ui.finishAnimations();
    }
    // Checked after both services, so neither the disabled button nor the direct call has started
    // a cancellation.
    EXPECT_TRUE(userCenter.commands("getAppDesOrders").empty());
}

} // namespace
