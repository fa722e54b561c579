#pragma once
// "讨论", the community page of the older tab era: the user's name, class and
// avatar, a class chooser, and entries that write a discussion post, upload a
// photo into a community album or open the albums. The entries first sign in
// to the partner community service once ("sqLogin_flag" remembers it).
#include "community/CommunityPhotoPicker.h"
#include "screenkit/HuoDongBaseVC.h"

#include "core/RequestSlot.h"
#include "widgets/ClassSwitchPopup.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class TabSQViewController : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "讨论";
    static constexpr const char* kShowView = "TabSQShowView";
    static constexpr const char* kUpdataPic = "updataPic";
    static constexpr const char* kReloadProfile = "reloadProfile";
    // The picked photo is re-encoded as the other community uploads are.
    static constexpr double kUploadJpegQuality = 0.2;
    // This page's messages stand higher than the program's other toasts.
    static constexpr double kToastOffset = 120;

    TabSQViewController();
    ~TabSQViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void onBack() override;

    // The page's controls.
    void addDissus();
    void disscuss();
    void addPhoto();
    void photoList();
    void addChat();
    void changeclass();

    bool signedIn() const { return sqLogin_flag_; }
    const std::shared_ptr<ClassSwitchPopup>& classSwitch() const { return classSwitch_; }

private:
    void entry(const std::string& code);
    void gotoShowList(const platform::Notification& notification);
    void login();
    void addTalk_sqNotification();
    // The discussion list's entry: nothing opens beyond the partner sign-in.
    void talkList_sqNotification() { }
    void addPhoto_sqNotification();
    void albumList_sqNotification();
    void loadProfile();
    void showAvatar(const platform::Notification& notification);
    void tell(const std::string& text);

    // The entries by their code ("0" to "3").
    using Entry = void (TabSQViewController::*)();
    static const Entry seletors[4];

    std::string PostMsg_;
    bool sqLogin_flag_ = false;
    std::shared_ptr<ClassSwitchPopup> classSwitch_;
    std::shared_ptr<platform::Label> userName_;
    std::shared_ptr<platform::Label> className_;
    std::shared_ptr<platform::ImageView> imageView_;
    CommunityPhotoPicker picker_;
    RequestSlot signIn_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
