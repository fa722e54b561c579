#pragma once
// The base of most feature screens: the skinned navigation bar (following
// "kChangeSkin"), the back button, the layout below the bars, the screen size
// in whole points, requests to show or hide the root tab bar, a one-button
// alert and a short bottom toast.
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Label;
struct Notification;
class ScrollView;
} // namespace platform

namespace hs {

class HuoDongBaseVC : public platform::ViewController {
public:
    static constexpr const char* kShowTabbarNotification = "showTabbar";
    static constexpr const char* kHiddeTabbarNotification = "hiddeTabbar";
    static constexpr const char* kAlertButtonTitle = "确认";
    static constexpr double kToastDuration = 2;
    static constexpr const char* kHeaderPullText = "下拉可以刷新了";
    static constexpr const char* kHeaderReleaseText = "松开马上刷新了";
    static constexpr const char* kHeaderBusyText = "正在刷新中";
    static constexpr const char* kFooterPullText = "上拉可以加载更多数据了";
    static constexpr const char* kFooterReleaseText = "松开马上加载更多数据了";
    static constexpr const char* kFooterBusyText = "正在加载中";

    // The view's size when it loaded, truncated to whole points.
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    // A back-reference a creator may set (the sign-in screen on the me tab).
    std::weak_ptr<platform::ViewController> m_delegete;
    // Slots for a subclass's own title bar and title label; not created here.
    platform::View::Ptr titleBar;
    std::shared_ptr<platform::Label> labelTitle;

    void viewDidLoad() override;

    // The left button becomes a 25 by 25 button with the image, sending onBack.
    void setLeftNavItem(const std::string& imageName);
    // The older pages' own back button: "back.png" in a 52 by 30 button, its
    // content 13 points to the left on system 7 and later, sending onBack.
    void setBackPageItem();
    void showTabbar();
    void hiddenTabbar();
    // An alert with an empty title, the message and one button "确认".
    void showAlert(const std::string& message);
    // The platform's text toast at the bottom of this screen's view for 2 seconds.
    void showToast(const std::string& message);

    // Pull-down refresh header and pull-up load-more footer of a table (or any
    // scroll view), running headerRereshing / footerRereshing.
    void setupHeaderRefreshWithTableView(platform::ScrollView& tableView);
    void setupFooterRefreshWithTableView(platform::ScrollView& tableView);
    void headerStartRereshing(platform::ScrollView& tableView);
    void headerStopRereshing(platform::ScrollView& tableView);
    void footerStartRereshing(platform::ScrollView& tableView);
    void footerStopRereshing(platform::ScrollView& tableView);

    // Back button target: pops this screen, animated. Modal screens dismiss instead.
    virtual void onBack();
    virtual void headerRereshing() { }
    virtual void footerRereshing() { }

protected:
    virtual void onChangeSkin(const platform::Notification& notification);
};

} // namespace hs
