#pragma once
// The frame of the older shell's family-school and office-message homes: a
// skinned header with the avatar, the user's name, the current class with its
// switch (OlderClassSwitch) and the news button; below it the page's entries,
// some with an unread badge. An entry opens no screen: it may mark its messages
// read first (its badge goes, the counts are recounted), writes the screen
// parameters and posts "TabMainShowViewNotification" with its code, which the
// older shell answers by presenting the screen. A tap on the avatar signs in to
// the partner community service, one sign-in at a time.
#include "core/RequestSlot.h"
#include "widgets/OlderClassSwitch.h"

#include "screenkit/BaseViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Button;
class ImageView;
class Label;
struct Notification;
} // namespace platform

namespace hs {

class OlderFamilyHome : public BaseViewController {
public:
    static constexpr const char* kShowPageNotification = "TabMainShowViewNotification";
    static constexpr const char* kRefreshUnread = "REFRESH_UNREAD_NUM";
    static constexpr const char* kHideNotific = "HideNotific";
    static constexpr const char* kNewsButtonTitle = "资讯";
    // The header reaches under the status bar; what it shows starts below it.
    static constexpr double kStatusBarHeight = 20;
    static constexpr double kHeaderHeight = kStatusBarHeight + 53;

    struct Entry {
        std::string title;
        std::string identifier; // the button's accessibility identifier
        std::string icon;
        std::vector<std::pair<std::string, std::string>> writes; // in order
        int readKind = 0; // marked read first, then recounted ("REFRESH_UNREAD_NUM"); 0 none
        std::string hideNotific; // posted as "HideNotific" before the keys; "" none
        std::string code; // the object of "TabMainShowViewNotification"
        int badgeKind = 0; // the counter kind the entry's badge shows; 0 none
    };
    struct Badge {
        std::shared_ptr<platform::ImageView> image;
        std::shared_ptr<platform::Label> count;
    };

    // Whether unread counts show at all (the inbox refresh setting of the me tab);
    // the shell installs it. Without it no badge shows.
    static void setShowsUnreadCounts(std::function<bool()> setting);
    static bool showsUnreadCounts();

    ~OlderFamilyHome() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Redraws every badge from the counters.
    void showNotific();
    void openEntry(size_t index);
    void changeclass();
    void login_on();
    void loadProfile();

    const std::vector<Entry>& entries() const { return entries_; }
    // The badge of entry `index` (empty views for an entry without one).
    const Badge& badge(size_t index) const { return badges_.at(index); }
    const std::shared_ptr<platform::Label>& userName() const { return userName_; }
    const std::shared_ptr<platform::Label>& className() const { return className_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<OlderClassSwitch>& classSwitch() const { return classSwitch_; }
    // A partner community sign-in runs.
    bool signingIn() const { return upload_flag_; }

protected:
    // `partnerSignIn`: the avatar signs in to the partner community service.
    OlderFamilyHome(std::vector<Entry> entries, bool partnerSignIn);

private:
    void buildHeader();
    void buildEntries();
    void classChosen();
    void showAvatar(const std::string& address);
    void signedIn(const std::string& accessToken);

    std::vector<Entry> entries_;
    std::vector<Badge> badges_;
    bool partnerSignIn_;
    bool upload_flag_ = false;
    std::shared_ptr<platform::ImageView> skin_bg_;
    std::shared_ptr<platform::ImageView> skin_top_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> userName_;
    std::shared_ptr<platform::Label> className_;
    std::shared_ptr<OlderClassSwitch> classSwitch_;
    RequestSlot partnerSlot_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
