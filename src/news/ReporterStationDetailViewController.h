#pragma once
// One school news item of the reporter station: headline and publication time
// as the station stored them ("news_name", "Insert_time"), then the reporter,
// the picture (none when the service says null) and the body of the item
// "news_id", read once when the view loads. Presented as the root of a
// navigation stack of its own; "ShowNotifition" opens the older chat screen
// while the page is in view.
#include "clients/news/SchoolNewsDetailInfo.h"
#include "core/RequestSlot.h"
#include "platform/foundation/ObserverToken.h"
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
class ProgressHud;
class TextView;
} // namespace platform

namespace hs {

class ReporterStationDetailViewController : public HuoDongBaseVC {
public:
    // A body without a picture starts this much higher and is this much taller.
    static constexpr double kNoPictureRise = 120;
    static constexpr double kNoPictureGrowth = 100;

    ReporterStationDetailViewController();
    ~ReporterStationDetailViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The item's request runs.
    bool isReading() const { return detailSlot_.isBusy(); }

    const std::shared_ptr<platform::Label>& news_title() const { return news_title_; }
    const std::shared_ptr<platform::Label>& news_date() const { return news_date_; }
    const std::shared_ptr<platform::Label>& news_user() const { return news_user_; }
    const std::shared_ptr<platform::ImageView>& news_pic() const { return news_pic_; }
    const std::shared_ptr<platform::TextView>& news_content() const { return news_content_; }

private:
    void getListData(const std::string& newsId);
    void showItem(const SchoolNewsDetailInfo& item);
    void ShowNotifitionPage();

    std::shared_ptr<platform::Label> news_title_;
    std::shared_ptr<platform::Label> news_date_;
    std::shared_ptr<platform::Label> news_user_;
    std::shared_ptr<platform::ImageView> news_pic_;
    std::shared_ptr<platform::TextView> news_content_;
    std::weak_ptr<platform::ProgressHud> loadingHud_;
    platform::ObserverToken chatToken_;
    RequestSlot detailSlot_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
