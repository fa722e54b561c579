#pragma once
// "订购详情": one subscribed service as the list handed it over (name, monthly
// price, state) and its unsubscribe button, offered unless a change is
// pending. After a confirmation the order details ("getAppDesOrders") give the
// service code that "addPayOrder" cancels with "isOrder" 0. Only an accepted
// cancellation says "退订成功" (the state then reads "退订中" and the button
// rests); a refusal shows the service's reason. One request runs at a time.
#include "clients/account/DetailOfMyOrderModel.h"
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

namespace platform {
class Button;
} // namespace platform

namespace hs {

class DetailOfMyOrderViewController : public HuoDongBaseVC,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
public:
    // A 1 by 1 point image filled with the colour: the unsubscribe button's background.
    static platform::ImagePtr imageWithColor(const platform::Color& color);
    static constexpr const char* kTitle = "订购详情";
    static constexpr const char* kUnsubscribeTitle = "退订";
    static constexpr const char* kConfirmMessage = "您确定要退订吗?";
    static constexpr const char* kNoFuncode = "请求不到该应用的funcode";
    static constexpr const char* kEmptyDetails = "数据为空无法退订";
    static constexpr const char* kNoCode = "请求数据空";
    static constexpr const char* kDetailsFailed = "请求数据失败";
    static constexpr const char* kUnsubscribed = "退订成功";
    static constexpr const char* kUnsubscribeRefused = "退订失败";
    static constexpr const char* kNoNetwork = "通讯失败";

    DetailOfMyOrderViewController();
    ~DetailOfMyOrderViewController() override;

    void setAppID(const std::string& id) { appID_ = id; }
    const std::string& appID() const { return appID_; }
    void setAppName(const std::string& name) { appName_ = name; }
    const std::string& appName() const { return appName_; }
    void setPrice(const std::string& price) { price_ = price; }
    const std::string& price() const { return price_; }
    void setState(const std::string& state) { state_ = state; }
    const std::string& state() const { return state_; }
    void setIsSelected(bool on) { isSelected_ = on; }
    bool isSelected() const { return isSelected_; }
    const DetailOfMyOrderModel& model() const { return model_; }
    const std::shared_ptr<platform::Button>& backOrderBtn() const { return backOrderBtn_; }

    void viewDidLoad() override;

    void backOrder();

    int numberOfRowsInSection(platform::TableView&, int) override { return 3; }
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 45; }

private:
    void createUI();
    void styleButton();
    void getAppDesOrders();
    void detailsCame(const platform::Json& reply);
    void addPayOrder(const std::string& funcode);

    std::string appID_;
    std::string appName_;
    std::string price_;
    std::string state_;
    bool isSelected_ = true;
    DetailOfMyOrderModel model_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<platform::Button> backOrderBtn_;
    RequestSlot order_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
