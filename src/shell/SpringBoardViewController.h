#pragma once
// The older grid home: one of five menus (activities, micro-campus, space,
// learning resources, me) as a springboard grid, filtered by the user type.
// An icon opens its screen modally by class name, or runs a small action
// (sign-out, version check, avatar or album upload, clearing the cache). The
// drawer button toggles the side drawer that holds this page.
#include "widgets/SpringBoardView.h"

#include "core/RequestSlot.h"
#include "screenkit/BadgeTabScreen.h"
#include "platform/foundation/Json.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class SpringBoardViewController : public platform::ViewController,
                                  public SpringBoardViewDataSource,
                                  public SpringBoardViewDelegate {
public:
    static constexpr const char* kClearingText = "正在清空缓存.";
    static constexpr const char* kClearedText = "缓存已清空";
    static constexpr const char* kUpToDateText = "已经是最新版本";
    static constexpr double kClearingSeconds = 3.0;

    SpringBoardViewController();
    ~SpringBoardViewController() override;

    static const std::array<std::string, 5>& menuList();
    static const std::array<std::string, 5>& menuImage();
    // The items of menu 0 to 4 for a user type; nothing for any other menu.
    static std::vector<platform::Json> itemsFor(int menu, const std::string& userType);

    void setTabbarIndex(long long index) { tabbarIndex_ = index; }
    long long tabbarIndex() const { return tabbarIndex_; }
    std::string tabTitle() const;
    std::string tabImageName() const;

    void reloadByType(int menu);
    void changeTitle(const std::string& title);
    void openDrawer();
    void clearCache();
    void checkVersion();
    // Opens the update address when it is http or https.
    static bool openUpdateAddress(const std::string& url);

    const std::vector<platform::Json>& itemArray() const { return itemArray_; }
    const std::shared_ptr<SpringBoardView>& springView() const { return springView_; }
    const std::shared_ptr<platform::Label>& labelTitle() const { return labelTitle_; }

    long long numberOfRowsInSpringBoardView(SpringBoardView&) override;
    platform::Json detailListContentItem(SpringBoardView&, long long row) override;
    void springBoardDidSelectRowAtAttribute(SpringBoardView&, const platform::Json& attributes) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void present(const platform::ViewController::Ptr& screen, bool hideBar = false);
    void openFamilySchool(const std::string& title);
    void chooseMessages(const std::string& index, const platform::Json& item);
    void confirmLogout();
    void reloadSkin();

    long long tabbarIndex_ = 0;
    int uploadPicType_ = 0;
    std::string updateversionurl_;
    bool forceUpdate_ = false;
    std::vector<platform::Json> itemArray_;
    std::shared_ptr<SpringBoardView> springView_;
    std::shared_ptr<platform::ImageView> titleBar_;
    std::shared_ptr<platform::Label> labelTitle_;
    RequestSlot versionQuery_{RequestSlot::Policy::RefuseWhileBusy};
    platform::SelfDelegate self_;
};

} // namespace hs
