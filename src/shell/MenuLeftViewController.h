#pragma once
// The left panel of the side drawer around the springboard home: a header
// with the community user's avatar and name, then the menu rows. Row 1 shows
// the chat list in the centre, row 5 offers to close the program or sign out,
// every other row r switches the springboard home to menu r. The avatar is the
// community user's; after "kChangeAvatar" the panel signs in to the community
// platform again and shows the new avatar afresh.
#include "core/RequestSlot.h"
#include "platform/foundation/Json.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class MenuLeftViewController : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
public:
    static constexpr const char* kChangeAvatar = "kChangeAvatar";
    static constexpr const char* kPlaceholderAvatar = "avatar_0";

    // Rows with "name" and "icon".
    explicit MenuLeftViewController(std::vector<platform::Json> menuList);
    ~MenuLeftViewController() override;

    // The community avatar of a community user id, on the community host.
    static std::string avatarAddress(const std::string& communityId);

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    int previousRow() const { return previousRow_; }
    const std::shared_ptr<platform::ImageView>& photo() const { return photo_; }

    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(
        platform::TableView&, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

    void viewDidLoad() override;

private:
    void showExitSheet();
    void onChangeAvatar();

    std::vector<platform::Json> menuList_;
    std::shared_ptr<platform::ImageView> photo_;
    std::shared_ptr<platform::Label> userName_;
    std::shared_ptr<platform::TableView> tableView_;
    int previousRow_ = 0;
    platform::ViewController::Ptr defaultCenterView_;
    platform::ViewController::Ptr imTableViewController_;
    RequestSlot signIn_{RequestSlot::Policy::ReplaceRunning};
    platform::SelfDelegate self_;
};

} // namespace hs
