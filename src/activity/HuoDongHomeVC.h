#pragma once
// The activities tab ("活动"), the first screen a signed-in user sees: one
// scrolling page with the poster carousel, the entrance picture of the
// activity page, six entry buttons, the three newest notices and a button for
// more; the offers button with its red point in the navigation bar; the daily
// lucky draw (page "101"). Posters and notices load with the view, on
// "KEY_NOTIVICATION_REFRESH" and on a pull-down; the offers count at every
// appearance.
#include "clients/activity/HaiBaoCommentInfo_sq.h"
#include "clients/activity/NoticesInfo_sq.h"
#include "screenkit/BadgeTabScreen.h"
#include "screenkit/HuoDongBaseVC.h"
#include "core/RequestSlot.h"
#include "platform/ui/TableView.h"
#include "widgets/EScrollerView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Control;
class GestureRecognizer;
class HttpRequestOperation;
class ImageView;
class Label;
class ScrollView;
} // namespace platform

namespace hs {

class DailyDrawHook;

class HuoDongHomeVC : public HuoDongBaseVC,
                      public BadgeTabScreen,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate,
                      public EScrollerViewDelegate {
public:
    static constexpr const char* kTabTitle = "活动";
    static constexpr const char* kTabImageName = "main_tab_home_act_nor.png";
    static constexpr const char* kDrawPageCode = "101";
    static constexpr const char* kRefreshNotification = "KEY_NOTIVICATION_REFRESH";
    static constexpr const char* kNoticeType = "1";
    static constexpr long long kNoticeCount = 3;
    static constexpr const char* kDefaultImage = "default_image.png";
    static constexpr const char* kEntrancePath = "/educloud_yl/activities/act_list_entrance.png";
    static constexpr const char* kOffersPath = "/cms/client/gettopicinfolist/";
    static constexpr const char* kOffersQuery = "topic_id=1114240&pages=1&page_size=25&site_id=1002901";
    static constexpr const char* kOffersButtonImage = "QQ图片20150615105927.png";
    static constexpr double kCarouselHeight = 186;
    static constexpr double kEntranceHeight = 80;
    static constexpr double kRowHeight = 78;
    // The page's layout: the notices table (room for one row) ends the content.
    // Both entry rows show above the root tab bar on a 568-point screen.
    static constexpr double kButtonRowsTop = 272;
    static constexpr double kButtonRowPitch = 86;
    static constexpr double kButtonHeight = 80;
    static constexpr double kNoticesHeaderTop = 444;
    static constexpr double kTableTop = 474;
    static constexpr double kContentHeight = kTableTop + kRowHeight;

    HuoDongHomeVC();
    ~HuoDongHomeVC() override;

    void setTabbarIndex(long long index) { tabbarIndex_ = index; }
    long long tabbarIndex() const { return tabbarIndex_; }
    std::string tabTitle() const override { return kTabTitle; }
    std::string tabImageName() const override { return kTabImageName; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Posters and notices.
    void loadNetWork();
    // The offers count.
    void makeData();
    void reloadHomePage();
    void creatRightButton();
    void middleBtnDown(platform::Control& sender);
    void moreBtnClick();
    void imageViewTap(platform::GestureRecognizer& recognizer);
    void leftBarButtonItemClicked();
    void EScrollerViewDidClicked(unsigned index) override;
    void headerRereshing() override;

    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

    // The offers count of a news server reply body: the entries of its "msglist".
    static long long offersCount(const std::string& body);
    static std::string offersURL();
    static std::string entranceURL();

    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

    std::shared_ptr<platform::ScrollView> scrollView;
    platform::View::Ptr contentView;
    std::shared_ptr<platform::TableView> tableView;
    platform::View::Ptr m_con1, m_con2, m_con3, m_con4, m_con5, m_con6;
    std::shared_ptr<platform::ImageView> entranceImageView;
    std::shared_ptr<platform::Button> moreButton;
    std::vector<std::string> buttonArray;
    std::vector<HaiBaoCommentInfo_sq> actposterArray;
    std::vector<NoticesInfo_sq> noticeArray;
    std::shared_ptr<EScrollerView> scroller;
    // The red point of the offers button and its count (null in review mode).
    std::shared_ptr<platform::ImageView> offersPoint;
    std::shared_ptr<platform::Label> offersLabel;

private:
    void buildEntryButtons(bool review);
    void keepBoxOnCarousel();
    // The table and the page fit the notices (at least one row's room).
    void resizeForNotices();

    long long tabbarIndex_ = 0;
    std::shared_ptr<DailyDrawHook> draw_;
    std::shared_ptr<platform::HttpRequestOperation> offersRequest_;
    RequestSlot postersSlot_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot noticesSlot_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
