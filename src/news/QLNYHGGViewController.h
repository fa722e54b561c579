#pragma once
// "优惠公告": the offers and announcements the service publishes under the
// offers topic of the news server (one page, the list whole), and above them,
// for parents, the banner that orders the free data package for the signed-in
// number ("tel"). The package state is asked again at every appearance; the
// banner shows while it says "isShow" 0 and works while "canClick" is 0. A
// row opens the offer's web page and marks the offer read (the offers
// button's count goes down once per offer).
#include "clients/news/QLNYHGGModel.h"
#include "core/RequestSlot.h"
#include "screenkit/RecordListVC.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
}

namespace hs {

class DailyDrawHook;

class QLNYHGGViewController : public RecordListVC<QLNYHGGModel> {
public:
    static constexpr const char* kTitle = "优惠公告";
    static constexpr const char* kDrawPageCode = "32";
    static constexpr const char* kBannerImage = "ccccc";
    static constexpr double kBannerHeight = 30;
    static constexpr const char* kOrderFailed = "办理失败,请稍后再试";

    QLNYHGGViewController();
    ~QLNYHGGViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The data package's state ("getFreefunInfo").
    void HttpRequest();
    // The same query again; no control of the page sends it.
    void myrequest() { HttpRequest(); }
    // The banner's order ("addPayOrder" with the kept package code).
    void freeButtonClick();
    bool showsBanner() const;

    const std::string& funcode() const { return funcode_; }
    const std::optional<std::string>& isShow() const { return isShow_; }
    const std::optional<std::string>& canClick() const { return canClick_; }
    const std::shared_ptr<platform::Button>& banner() const { return banner_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView&, int) override;
    platform::View::Ptr viewForHeaderInSection(platform::TableView&, int) override;

protected:
    platform::TableViewCell::Ptr cellForRecord(
        platform::TableView& table, const QLNYHGGModel& record, int row) override;
    void didSelectRecord(const QLNYHGGModel& record, int row) override;
    platform::HttpRequestOperation::Ptr requestPage(int page, PageDone done) override;
    int pageSize() const override { return kWholeList; }

private:
    // The offers come as one whole list: no reply is a short page.
    static constexpr int kWholeList = 1 << 30;

    std::shared_ptr<DailyDrawHook> draw_;
    std::string funcode_;
    std::optional<std::string> isShow_;
    std::optional<std::string> canClick_;
    std::shared_ptr<platform::Button> banner_;
    RequestSlot packageSlot_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot orderSlot_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
