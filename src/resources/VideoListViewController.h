#pragma once
// "视频分享": the video server's whole list (no paging), one VideoCell a video;
// a tap plays the video's MP4 copy in the full-screen player, a pull-down reads
// the list again. A fetched list reaches the table through
// "ListDataChangedNotification", which the screen hears from its view load
// until it first goes out of sight and again whenever it is back (a list that
// comes while the player covers it is dropped), and only
// when its object is a list of videos (other screens post the same name).
#include "resources/VideoCell.h"
#include "clients/resources/VideoInfo.h"
#include "core/RequestSlot.h"
#include "screenkit/DragReloadTableViewController.h"

#include "platform/foundation/ObserverToken.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ProgressHud;
}

namespace hs {

class VideoListViewController : public DragReloadTableViewController, public VideoCellDelegate {
public:
    static constexpr const char* kTitle = "视频分享";
    static constexpr const char* kLoading = "加载中...";
    static constexpr const char* kFailed = "通讯失败";
    static constexpr const char* kListChangedNotification = "ListDataChangedNotification";
    static constexpr const char* kMonthChangedNotification = "MonthChangedNotification";
    static constexpr const char* kChatBannerNotification = "ShowNotifition";

    VideoListViewController();
    ~VideoListViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void onBack() override { backPage(); }
    void backPage();

    void refresh() override;
    // The month and page size are not sent: the server lists every video at once.
    void getListData(const std::string& month, const std::string& pageSize);
    const std::vector<VideoInfo>& videos() const { return list_; }

    int numberOfRowsInSection(platform::TableView&, int) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    void observeList();
    void gotoShowList(const platform::Notification& note);
    void monthChanged(const platform::Notification& note);
    void showNotifitionPage();

    std::vector<VideoInfo> list_;
    // Row heights of list_ once measured; below 0 until then.
    std::vector<double> heights_;
    std::string month_;
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
    std::shared_ptr<platform::ProgressHud> hud_;
    platform::ObserverToken listToken_;
    platform::ObserverToken bannerToken_;
};

} // namespace hs
