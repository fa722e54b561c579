#pragma once
// The older grid home: one of five menus (activities, micro-campus, space,
// learning resources, me) as a springboard grid, filtered by the user type.
// An icon opens its screen modally by class name, or runs a small action
// (sign-out, version check, avatar or album upload, clearing the cache). The
// drawer button toggles the side drawer that holds this page. An outside tab
// strip may switch it with `tabbarDidClicked` (0 the activities home as the
// drawer's centre, 1 to 4 a menu, 5 the exit sheet); `onReLogin` presents a
// new sign-in screen.
#include "widgets/SpringBoardActions.h"
#include "widgets/SpringBoardView.h"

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
    // A tab of an outside tab strip, by its tag.
    void tabbarDidClicked(int tag);
    // Presents a new sign-in screen in a navigation stack of its own.
    void onReLogin();
    // The chat list made at load (kept for the page's life).
    const platform::ViewController::Ptr& imTableViewController() const { return imTableViewController_; }
    void changeTitle(const std::string& title);
    void openDrawer() { actions_.openDrawer(); }
    void clearCache() { actions_.clearCache(); }
    void checkVersion() { actions_.checkVersion(); }
    // The camera-or-library sheet (SpringBoardActions::uploadpic).
    void uploadpic() { actions_.uploadpic(); }
    void setUploadPicType(int type) { actions_.setUploadPicType(type); }
    int uploadPicType() const { return actions_.uploadPicType(); }
    bool isUploadingAvatar() const { return actions_.isUploadingAvatar(); }

    const std::vector<platform::Json>& itemArray() const { return itemArray_; }
    const std::shared_ptr<SpringBoardView>& springView() const { return springView_; }
    const std::shared_ptr<platform::Label>& labelTitle() const { return labelTitle_; }

    long long numberOfRowsInSpringBoardView(SpringBoardView&) override;
    platform::Json detailListContentItem(SpringBoardView&, long long row) override;
    void springBoardDidSelectRowAtAttribute(SpringBoardView&, const platform::Json& attributes) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void openFamilySchool(const std::string& title);
    void chooseMessages(const std::string& index, const platform::Json& item);
    void reloadSkin();

    long long tabbarIndex_ = 0;
    SpringBoardActions actions_{*this, SpringBoardActions::About::Page};
    std::vector<platform::Json> itemArray_;
    std::shared_ptr<SpringBoardView> springView_;
    std::shared_ptr<platform::ImageView> titleBar_;
    std::shared_ptr<platform::Label> labelTitle_;
    platform::ViewController::Ptr imTableViewController_;
    platform::SelfDelegate self_;
};

} // namespace hs
